/*
 * Gives file handles over data loaded whole into memory: opening loads, reading copies out and
 * moves the position. A handle closed at position 0 hands its buffers to a one-entry cache, from
 * which the next open of that name takes them back. Each buffer has one owner, so the giving
 * record is cleared after a move.
 */
#include "platform/nitro/fs/emu_file.h"

#include <climits>
#include <cstring>

#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"

namespace {

// A file that was opened and closed unread, kept for the next open of the same name.
EmuFile g_cache = {};
void* g_loadedTable = nullptr;

// Leaves the pointers as they are; callers must overwrite the record afterwards.
void releaseRecord(EmuFile& file)
{
    OS_Free(file.data);
    OS_Free(file.name);
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void FS_InitFileHandle(EmuFile* file) { *file = {}; }

s32 FS_OpenFileByName(EmuFile* file, const char* path)
{
    // Folders are dropped, so paths with the same last part name the same file, in the cache too.
    const char* name = baseName(path ? path : "");
    if (g_cache.data && g_cache.name && std::strcmp(g_cache.name, name) == 0) {
        *file = g_cache;
        file->position = 0;
        g_cache = {};
        return 1;
    }

    *file = {};
    s32 size = 0;
    void* data = OS_LoadDataFile(name, &size);
    if (!data) return 0;
    const std::size_t nameLength = std::strlen(name);
    char* copy = static_cast<char*>(OS_Alloc(static_cast<u32>(nameLength + 1)));
    if (!copy) {
        OS_Free(data);
        return 0;
    }
    std::memcpy(copy, name, nameLength + 1);
    file->name = copy;
    file->data = static_cast<u8*>(data);
    file->size = static_cast<u32>(size);
    return 1;
}

s32 FS_CloseFileHandle(EmuFile* file)
{
    // The position decides, not whether a read took place: seeking back to 0 also makes the file
    // cacheable.
    if (file->position != 0) {
        releaseRecord(*file);
    } else {
        // Unread: probably opened to learn its size; keep it for the open that follows.
        releaseRecord(g_cache);
        g_cache = *file;
    }
    *file = {};
    return 1;
}

s32 FS_ReadFileData(EmuFile* file, void* dst, s32 n)
{
    const s64 remainder = static_cast<s64>(file->size) - static_cast<s64>(file->position);
    // At the end this returns 0; beyond it, a negative distance: size 10 and position 12 give -2.
    if (remainder <= 0) return remainder < INT_MIN ? INT_MIN : static_cast<s32>(remainder);
    if (n <= 0 || !file->data) return 0;
    const u32 count = static_cast<u32>(n < remainder ? n : remainder);
    std::memcpy(dst, file->data + file->position, count);
    file->position += count;
    return static_cast<s32>(count);
}

s32 FS_SeekFileTo(EmuFile* file, u32 position)
{
    // Not checked against the size; FS_ReadFileData handles positions past the end.
    file->position = position;
    return 1;
}

u32 FS_GetFileSize(const EmuFile* file) { return file->size; }

bool FS_IsFileOpened(const EmuFile* file) { return file->data != nullptr; }

s32 FS_LoadTable(void* table, u32 /*size*/)
{
    g_loadedTable = table;
    return 1;
}

void* FS_GetLoadedTable() { return g_loadedTable; }

void FS_ReleaseFileCache()
{
    releaseRecord(g_cache);
    g_cache = {};
}
