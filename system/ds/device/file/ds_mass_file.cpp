/*
 * Opens a packed archive, finds entries by index or name, and reads them into a caller's buffer or
 * into reference-counted blocks. open checks the whole table once, and later lookups rely on that
 * check and on m_count. In the base class reads end in readArchive, which clips them to the entry;
 * load uses the virtual readByIndex, so CMassFileEx can substitute a loose file. Archive reads
 * share one file handle, so each seeks first. Blocks sit in a list held by the archive object
 * until their count drops below 1 or unloadAll runs.
 */
#include "system/ds/device/file/ds_mass_file.h"

#include <cstring>
#include <new>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"

namespace ds::fs {

namespace {

constexpr const char* kSrc = "system/ds/device/ds_mass_file";

// The text after the last '/' or '\\'; the whole path when there is none or nothing follows.
const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return *base ? base : path;
}

}  // namespace

void MassBlock::release()
{
    if (owner) owner->releaseBlock(this);
}

CMassFile::CMassFile() : m_alloc(&CHeap::alloc_app), m_free(&CHeap::free_app)
{
    FS_InitFileHandle(&m_file);
    // The list is told where the link lies inside MassBlock, so its functions take and return
    // whole blocks.
    FndInitList(&m_blocks, offsetof(MassBlock, link));
}

// A destructor does not dispatch to derived overrides, so CMassFileEx closes its own loose file in
// its own destructor before this runs.
CMassFile::~CMassFile() { CMassFile::close(); }

void CMassFile::open(const char* path)
{
    if (isOpen()) ORV_PANIC(kSrc, "Already open file.\n");
    FS_InitFileHandle(&m_file);
    if (!FS_OpenFileByName(&m_file, path)) ORV_PANIC(kSrc, "File not found. [%s]\n", path);

    u32 count = 0;
    const ByteSpan image(m_file.data, m_file.size);
    // Every table record and entry range is checked here, which is why entryAt and findIndex can
    // ignore the result of MassReadEntry.
    const MassCheck check = MassCheckImage(image, &count);
    if (check == MassCheck::BadSignature) {
        // The panic text below carries no path, so the path is printed first.
        OS_OutputDebugFormat("MASS archive %s: bad signature\n", path);
        ORV_PANIC(kSrc, "Failed assertion mfh_.signature == 'MASS'");
    }
    if (check != MassCheck::Ok) ORV_PANIC(kSrc, "Broken MassFile. [%s]\n", path);

    // The 8-byte head, read through the record as any other read.
    u8 head[MASS_HEAD_SIZE];
    FS_SeekFileTo(&m_file, 0);
    FS_ReadFileData(&m_file, head, sizeof head);
    const ByteSpan headSpan(head, sizeof head);
    headSpan.readU32(0, m_signature);
    headSpan.readU32(4, m_count);

    const char* base = BaseName(path);
    // Names longer than 31 characters are cut; strncpy writes no terminator in that case, so the
    // next line does.
    std::strncpy(m_baseName, base, sizeof m_baseName - 1);
    m_baseName[sizeof m_baseName - 1] = '\0';
}

// May be called on an archive that is not open. With m_count back at 0, entryAt is fatal for any
// index until the next open.
void CMassFile::close()
{
    if (FS_IsFileOpened(&m_file)) FS_CloseFileHandle(&m_file);
    FS_InitFileHandle(&m_file);
    m_count = 0;
    m_signature = 0;
    m_baseName[0] = '\0';
}

bool CMassFile::isOpen() const { return FS_IsFileOpened(&m_file); }

u32 CMassFile::getEntryCount() const
{
    if (!isOpen()) ORV_PANIC(kSrc, "Not Opend File.");
    return m_count;
}

void CMassFile::entryAt(int index, MassEntry* out) const
{
    // An unknown name reaches this point as -1 and stops here.
    ORV_ASSERT_INDEX(kSrc, index >= 0 && static_cast<u32>(index) < m_count);
    MassReadEntry(ByteSpan(m_file.data, m_file.size), static_cast<u32>(index), out);
}

void CMassFile::getEntry(int index, MassEntry* out) const { entryAt(index, out); }

u32 CMassFile::getEntrySize(int index) const
{
    MassEntry e;
    entryAt(index, &e);
    return e.size;
}

int CMassFile::getIndex(const char* name) const { return findIndex(name, 0); }

// Linear search, so the lowest matching index wins among duplicate names. To continue after a hit,
// pass hit + 1, but compare it with the entry count first: with 5 entries, start 5 returns 5, not
// -1.
int CMassFile::findIndex(const char* name, u32 start) const
{
    if (start >= m_count) return static_cast<int>(start);
    const ByteSpan image(m_file.data, m_file.size);
    for (u32 i = start; i < m_count; ++i) {
        MassEntry e;
        MassReadEntry(image, i, &e);
        if (MassNameEquals(e, name)) return static_cast<int>(i);
    }
    return -1;
}

// Copies what the entry still holds, yet succeeds only if that covers the whole request. For an
// entry of 100 bytes, offset 80 and size 30: rest is 20, want is 30, 20 bytes are copied and the
// result is false. *outSize is 30 even then.
bool CMassFile::readArchive(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    const u32 rest = offset < entry->size ? entry->size - offset : 0;
    const u32 want = size > 0 ? static_cast<u32>(size) : rest;
    if (outSize) *outSize = want;
    // The record may be a caller's copy: its data must lie inside the archive.
    const u64 start = MassDataStart(m_count) + entry->offset;
    // The sum is formed in 64 bits, so large offsets and sizes cannot wrap around and pass the
    // test.
    if (!isOpen() || start + entry->size > m_file.size) return false;
    const u32 n = want < rest ? want : rest;  // never past the entry's end
    // Reading "the rest" at or beyond the entry's end is a successful read of nothing; asking for
    // a positive size there fails.
    if (n == 0) return want == 0;
    FS_SeekFileTo(&m_file, static_cast<u32>(start + offset));
    return FS_ReadFileData(&m_file, dst, static_cast<s32>(n)) == static_cast<s32>(want);
}

bool CMassFile::readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    return readArchive(dst, entry, offset, size, outSize);
}

// Calls readArchive directly, not the virtual readEntry, so a subclass that redirects reads has to
// override both.
bool CMassFile::readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize)
{
    MassEntry e;
    entryAt(index, &e);
    return readArchive(dst, &e, offset, size, outSize);
}

// Passes through the virtual readByIndex, so CMassFileEx needs no override of its own for names.
bool CMassFile::readByName(void* dst, const char* path, u32 offset, s32 size, u32* outSize)
{
    return readByIndex(dst, findIndex(BaseName(path), 0), offset, size, outSize);
}

MassBlock* CMassFile::load(int index, u32 offset, s32 size)
{
    MassEntry e;
    entryAt(index, &e);
    const u32 rest = offset < e.size ? e.size - offset : 0;
    const u32 n = size > 0 ? static_cast<u32>(size) : rest;
    // The header, the data and four zero bytes after it.
    const u64 total = sizeof(MassBlock) + u64{n} + 4;
    // A total beyond 32 bits would be truncated by the allocator's u32 parameter, so it is treated
    // as a failed allocation.
    void* mem = total <= 0xFFFFFFFFu ? m_alloc(static_cast<u32>(total)) : nullptr;
    if (!mem) ORV_PANIC(kSrc, "CMassFile::load() memory allocation error.\n");
    // Clearing the whole block supplies the four zero bytes at the end.
    std::memset(mem, 0, static_cast<std::size_t>(total));
    MassBlock* block = new (mem) MassBlock();
    block->owner = this;
    block->index = static_cast<u32>(index);
    block->entry = e;
    block->dataSize = n;
    // Through the virtual read so that a loose file of the entry's name serves.
    readByIndex(block->data(), index, offset, static_cast<s32>(n), nullptr);
    FndPrependListObject(&m_blocks, block);
    block->refCount = 1;
    return block;
}

// The list is searched before the count is touched, so a pointer that is not in this archive's
// list is ignored without being read.
void CMassFile::releaseBlock(MassBlock* block)
{
    for (void* p = FndGetNextListObject(&m_blocks, nullptr); p; p = FndGetNextListObject(&m_blocks, p)) {
        if (p != block) continue;
        if (--block->refCount < 1) {
            FndRemoveListObject(&m_blocks, block);
            m_free(block);
        }
        return;
    }
}

// Compares addresses only and never reads through data. With a count of 2 the first call returns
// false and leaves 1; the second frees the block and returns true.
bool CMassFile::unload(void* data)
{
    for (void* p = FndGetNextListObject(&m_blocks, nullptr); p; p = FndGetNextListObject(&m_blocks, p)) {
        MassBlock* block = static_cast<MassBlock*>(p);
        if (block->data() != data) continue;
        if (--block->refCount < 1) {
            FndRemoveListObject(&m_blocks, block);
            m_free(block);
            return true;
        }
        return false;
    }
    return false;
}

void CMassFile::unloadAll()
{
    // Takes the head afresh each round, because a freed block can no longer lead to its successor.
    while (void* p = FndGetNextListObject(&m_blocks, nullptr)) {
        FndRemoveListObject(&m_blocks, p);
        m_free(p);
    }
}

// Blocks are freed with the function set at that moment, so change the pair only while no block is
// loaded.
void CMassFile::setAllocator(AllocFunc alloc, FreeFunc free)
{
    m_alloc = alloc;
    m_free = free;
}

// --- CMassFileEx ---

CMassFileEx::~CMassFileEx() { CMassFileEx::close(); }

void CMassFileEx::close()
{
    if (FS_IsFileOpened(&m_override)) FS_CloseFileHandle(&m_override);
    FS_InitFileHandle(&m_override);
    // Forgetting the misses lets loose files be looked up anew after the next open.
    m_withoutOverride.clear();
    CMassFile::close();
}

// On true, m_override is left open and the caller must close it. The name is vetted before the
// file system sees it, and the remembered misses are consulted before an open is tried.
bool CMassFileEx::openOverride(const MassEntry& entry)
{
    if (FS_IsFileOpened(&m_override)) FS_CloseFileHandle(&m_override);
    FS_InitFileHandle(&m_override);
    char name[MASS_NAME_SIZE + 1];
    MassEntryName(entry, name);
    // The name comes from the archive: it may only name a file, never a path.
    if (!OS_IsSafeDataName(name) || std::strpbrk(name, "/\\") != nullptr) return false;
    if (m_withoutOverride.count(name) != 0) return false;
    if (FS_OpenFileByName(&m_override, name) != 0) return true;
    m_withoutOverride.insert(name);
    return false;
}

// Needs m_override open. Same clipping and result as readArchive, but the offset counts from the
// start of the loose file, which has no archive head or table. Loose bytes beyond the entry's size
// are not read.
bool CMassFileEx::readOverride(void* dst, const MassEntry& entry, u32 offset, s32 size, u32* outSize)
{
    // The archive's record gives the size, never the loose file.
    const u32 rest = offset < entry.size ? entry.size - offset : 0;
    const u32 want = size > 0 ? static_cast<u32>(size) : rest;
    if (outSize) *outSize = want;
    const u32 n = want < rest ? want : rest;
    if (n == 0) return want == 0;
    FS_SeekFileTo(&m_override, offset);
    return FS_ReadFileData(&m_override, dst, static_cast<s32>(n)) == static_cast<s32>(want);
}

bool CMassFileEx::readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    if (!openOverride(*entry)) return CMassFile::readEntry(dst, entry, offset, size, outSize);
    const bool ok = readOverride(dst, *entry, offset, size, outSize);
    // Closed at position 0, the loose file stays in the file system's cache for the next piece.
    FS_SeekFileTo(&m_override, 0);
    FS_CloseFileHandle(&m_override);
    return ok;
}

// The index is checked before a loose file is looked for, so a replacement cannot make an invalid
// index readable.
bool CMassFileEx::readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize)
{
    MassEntry e;
    entryAt(index, &e);
    if (!openOverride(e)) return CMassFile::readByIndex(dst, index, offset, size, outSize);
    const bool ok = readOverride(dst, e, offset, size, outSize);
    FS_CloseFileHandle(&m_override);
    return ok;
}

}  // namespace ds::fs
