// Whole-file loading from the data tree. The tree is the folder named by the setting
// ORV_DATA_DIR, else EXTRACTED_DATA next to the program. Names are relative to the tree;
// names with a ".." component or a leading '/' are refused (treated as missing), and a
// name whose exact case is not on disk is found when it differs only in case. Links inside
// the tree are followed while they stay in it; one that leads out of the tree's root is
// treated as missing; that is checked again on the opened descriptor, so a link changed after
// the lookup cannot lead a read out of the tree. Only regular files are read: a FIFO, device,
// socket or folder is missing too, and looking at one never blocks.
#pragma once

#include <string>

#include "platform/base/types.h"

// The data tree's folder, ending in '/'.
std::string OS_GetDataRoot();

// Replaces the data tree's folder (tests, tools). Null or "" returns to the default.
void OS_SetDataRoot(const char* path);

// True when `name` is a safe relative name: not empty, no leading '/', no ".." component.
bool OS_IsSafeDataName(const char* name);

// Finds tree-relative `name` on disk (exact case first, then ignoring case component by
// component). Fills `out` with the full path; false when it is missing, unsafe, too long, or
// leads out of the tree through a link.
bool OS_ResolveDataPath(const char* name, std::string& out);

// The whole file tree + name in one OS_Alloc block (release with OS_Free), null when it
// does not open or cannot be read. A file of 0 bytes gives a valid block of size 0.
void* OS_LoadFile(const char* name, u32* size);

// The whole data file `name`, looked up under files/, then sound/, then the language
// folder "<code>.lproj/". When none opens prints "\nWARNING FILE %s NOT FOUND" and returns
// null, leaving *size untouched.
void* OS_LoadDataFile(const char* name, s32* size);

// Opens tree-relative `name` for reading: found as OS_ResolveDataPath finds it, opened without
// blocking, a regular file, and (checked on the descriptor) inside the tree. The descriptor
// (close-on-exec, blocking reads) is the caller's to close; -1 when any of that fails.
int OS_OpenDataFile(const char* name);

// The open step alone, for a path OS_ResolveDataPath gave: -1 when the file it opens now is
// not a regular file inside the tree (whatever the path named at the lookup).
int OS_OpenDataPath(const char* path);

// True when tree + path opens for reading.
bool OS_DataFileExists(const char* path);
