/*
 * Reads loose files through the FS layer in two independent ways. The open, read, seek and close
 * calls work on the object's own m_file, while getFileSize, load and loadFile use a temporary
 * record and leave an open m_file undisturbed. A separate pair installs and removes the
 * file-system table, whose memory comes from the application heap.
 */
#include "system/ds/device/file/ds_file.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {
constexpr const char* kSrc = "system/ds/device/ds_file";
// The handheld's file-system table size query reports 1 byte on this platform.
constexpr u32 kTableSize = 1;
}  // namespace

CFile g_File;

CFile::CFile() { FS_InitFileHandle(&m_file); }

CFile::~CFile() { close(); }

bool CFile::open(const char* name)
{
    close();
    FS_InitFileHandle(&m_file);
    return FS_OpenFileByName(&m_file, name) != 0;
}

s32 CFile::read(void* dst, s32 size)
{
    if (!isOpen()) return 0;
    return FS_ReadFileData(&m_file, dst, size);
}

void CFile::seek(u32 offset)
{
    if (isOpen()) FS_SeekFileTo(&m_file, offset);
}

u32 CFile::close()
{
    if (!isOpen()) return 0;
    FS_CloseFileHandle(&m_file);
    return 1;
}

bool CFile::isOpen() const { return FS_IsFileOpened(&m_file); }

u32 CFile::size() const { return isOpen() ? FS_GetFileSize(&m_file) : 0; }

u32 CFile::getFileSize(const char* name)
{
    EmuFile f;
    FS_InitFileHandle(&f);
    // Missing and empty files both give 0, so a caller cannot tell them apart by size.
    if (!FS_OpenFileByName(&f, name)) return 0;
    const u32 size = FS_GetFileSize(&f);
    // Closed at position 0 the file stays cached, so the load that follows reads no disk.
    FS_SeekFileTo(&f, 0);
    FS_CloseFileHandle(&f);
    return size;
}

bool CFile::load(void* dst, const char* name)
{
    if (!dst) ORV_PANIC(kSrc, "destination is null.\n");
    if (getFileSize(name) == 0) ORV_PANIC(kSrc, "file not open. [ %s ]\n", name);
    return loadFile(dst, name);
}

// No size is passed, so dst must already hold the whole file; getFileSize gives the bytes needed.
bool CFile::loadFile(void* dst, const char* name)
{
    FileLog("ds::g_File.load  : %p :  %s\n", dst, name);
    EmuFile f;
    FS_InitFileHandle(&f);
    if (!FS_OpenFileByName(&f, name)) return true;  // kept: a missing file reports success
    const u32 size = FS_GetFileSize(&f);
    bool ok = true;
    // An empty file skips the read and succeeds; an error result differs from size and fails like
    // a short read.
    if (size > 0 && FS_ReadFileData(&f, dst, static_cast<s32>(size)) != static_cast<s32>(size)) {
        FileLog("file reading failed.\n");
        ok = false;
    }
    FS_CloseFileHandle(&f);
    return ok;
}

void* CFile::loadTable()
{
    if (void* table = FS_GetLoadedTable()) return table;
    void* table = CHeap::alloc_app(kTableSize);
    if (FS_LoadTable(table, kTableSize) == 0) ORV_PANIC(kSrc, "Failed FS_LoadTable.\n");
    return table;
}

void CFile::unloadTable()
{
    void* table = FS_GetLoadedTable();
    if (!table) return;
    // Detached before the free, so the file system is not left with a pointer to freed memory.
    FS_LoadTable(nullptr, 0);
    CHeap::free_app(table);
}

}  // namespace ds
