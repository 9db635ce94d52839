// The handheld's read-only file system, served from the data tree. A record holds one whole
// file; a one-entry cache keeps a file that was opened, closed unread and is opened again.
#pragma once

#include "platform/base/types.h"

struct EmuFile {
    char* name;    // base name (text after the last '/'), an OS_Alloc copy
    u8* data;      // the whole file, from OS_LoadDataFile
    u32 size;      // file size in bytes
    u32 position;  // read position, 0 after opening
};

// Zeroes the record.
void FS_InitFileHandle(EmuFile* file);

// Opens the file named by the text after the last '/' of path (looked up as
// OS_LoadDataFile does; the folder part is not used). 1 on success, 0 when it is missing.
s32 FS_OpenFileByName(EmuFile* file, const char* path);

// Closes the record: a file that was read is released; an unread one replaces the cached
// file. The record is zeroed. Returns 1.
s32 FS_CloseFileHandle(EmuFile* file);

// Copies min(n, size - position) bytes from the position and advances it; returns the
// number of bytes copied (0 at the end, or for n <= 0). After a seek past the end nothing
// is copied and the negative remainder (size - position) is returned.
s32 FS_ReadFileData(EmuFile* file, void* dst, s32 n);

// Sets the position; any value is accepted. Returns 1.
s32 FS_SeekFileTo(EmuFile* file, u32 position);

u32 FS_GetFileSize(const EmuFile* file);

// True when the record holds data.
bool FS_IsFileOpened(const EmuFile* file);

// Keeps the table pointer (the size is not used). Returns 1.
s32 FS_LoadTable(void* table, u32 size);
void* FS_GetLoadedTable();

// Releases the cached file (shut-down and tests).
void FS_ReleaseFileCache();
