// The per-user data folder and the save path. The folder follows the XDG rules:
// $XDG_DATA_HOME (default ~/.local/share) plus "orvane/"; paths use '/'.
#pragma once

#include <string>

#include "platform/base/types.h"

// Size of the save-path copy handed out by OS_GetSaveFilePath (PATH_MAX).
inline constexpr std::size_t kSavePathCapacity = 4096;

// The per-user data folder, ending in '/', created with its missing parents. When no
// per-user folder is known (no absolute $XDG_DATA_HOME and no $HOME) it is the program's
// own folder. Computed on each call.
std::string OS_GetDataDirectory();

// Creates the folder and its missing parents; true when it exists afterwards.
bool OS_CreateFolder(const char* path);

// Sets the program-wide save path (the frame builds it at start-up: data folder + the
// store user's id + "/SAVE.BIN"). A path that does not fit kSavePathCapacity is refused:
// the save path becomes empty, so every backup access fails cleanly. Returns false then.
bool OS_SetSaveFilePath(const char* path);

// Copies the save path into a program-wide buffer and returns it ("" before it is set).
const char* OS_GetSaveFilePath();

// The folder of one store user's files (the save, the achievement progress): the data folder
// plus the user's id, ending in '/', created with its missing parents. Empty when it cannot
// be created.
std::string OS_GetUserFolder(u64 userId);

// A new OS_Alloc copy of the data folder (without the user id); the caller releases it
// with OS_Free. Null when the copy cannot be allocated.
char* OS_GetAchievementFolder();

// The folder of the running program, ending in '/' ("./" when it cannot be read).
std::string OS_GetProgramDirectory();
