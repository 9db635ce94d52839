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

CMassFile::CMassFile() : alloc_(&CHeap::alloc_app), free_(&CHeap::free_app)
{
    FS_InitFileHandle(&file_);
    FndInitList(&blocks_, offsetof(MassBlock, link));
}

CMassFile::~CMassFile() { CMassFile::close(); }

void CMassFile::open(const char* path)
{
    if (isOpen()) ORV_PANIC(kSrc, "Already open file.\n");
    FS_InitFileHandle(&file_);
    if (!FS_OpenFileByName(&file_, path)) ORV_PANIC(kSrc, "File not found. [%s]\n", path);

    u32 count = 0;
    const ByteSpan image(file_.data, file_.size);
    const MassCheck check = MassCheckImage(image, &count);
    if (check == MassCheck::BadSignature) {
        OS_OutputDebugFormat("MASS archive %s: bad signature\n", path);
        ORV_PANIC(kSrc, "Failed assertion mfh_.signature == 'MASS'");
    }
    if (check != MassCheck::Ok) ORV_PANIC(kSrc, "Broken MassFile. [%s]\n", path);

    // The 8-byte head, read through the record as any other read.
    u8 head[MASS_HEAD_SIZE];
    FS_SeekFileTo(&file_, 0);
    FS_ReadFileData(&file_, head, sizeof head);
    const ByteSpan headSpan(head, sizeof head);
    headSpan.readU32(0, signature_);
    headSpan.readU32(4, count_);

    const char* base = BaseName(path);
    std::strncpy(baseName_, base, sizeof baseName_ - 1);
    baseName_[sizeof baseName_ - 1] = '\0';
}

void CMassFile::close()
{
    if (FS_IsFileOpened(&file_)) FS_CloseFileHandle(&file_);
    FS_InitFileHandle(&file_);
    count_ = 0;
    signature_ = 0;
    baseName_[0] = '\0';
}

bool CMassFile::isOpen() const { return FS_IsFileOpened(&file_); }

u32 CMassFile::getEntryCount() const
{
    if (!isOpen()) ORV_PANIC(kSrc, "Not Opend File.");
    return count_;
}

void CMassFile::entryAt(int index, MassEntry* out) const
{
    ORV_ASSERT_INDEX(kSrc, index >= 0 && static_cast<u32>(index) < count_);
    MassReadEntry(ByteSpan(file_.data, file_.size), static_cast<u32>(index), out);
}

void CMassFile::getEntry(int index, MassEntry* out) const { entryAt(index, out); }

u32 CMassFile::getEntrySize(int index) const
{
    MassEntry e;
    entryAt(index, &e);
    return e.size;
}

int CMassFile::getIndex(const char* name) const { return findIndex(name, 0); }

int CMassFile::findIndex(const char* name, u32 start) const
{
    if (start >= count_) return static_cast<int>(start);
    const ByteSpan image(file_.data, file_.size);
    for (u32 i = start; i < count_; ++i) {
        MassEntry e;
        MassReadEntry(image, i, &e);
        if (MassNameEquals(e, name)) return static_cast<int>(i);
    }
    return -1;
}

bool CMassFile::readArchive(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    const u32 rest = offset < entry->size ? entry->size - offset : 0;
    const u32 want = size > 0 ? static_cast<u32>(size) : rest;
    if (outSize) *outSize = want;
    // The record may be a caller's copy: its data must lie inside the archive.
    const u64 start = MassDataStart(count_) + entry->offset;
    if (!isOpen() || start + entry->size > file_.size) return false;
    const u32 n = want < rest ? want : rest;  // never past the entry's end
    if (n == 0) return want == 0;
    FS_SeekFileTo(&file_, static_cast<u32>(start + offset));
    return FS_ReadFileData(&file_, dst, static_cast<s32>(n)) == static_cast<s32>(want);
}

bool CMassFile::readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    return readArchive(dst, entry, offset, size, outSize);
}

bool CMassFile::readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize)
{
    MassEntry e;
    entryAt(index, &e);
    return readArchive(dst, &e, offset, size, outSize);
}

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
    void* mem = total <= 0xFFFFFFFFu ? alloc_(static_cast<u32>(total)) : nullptr;
    if (!mem) ORV_PANIC(kSrc, "CMassFile::load() memory allocation error.\n");
    std::memset(mem, 0, static_cast<std::size_t>(total));
    MassBlock* block = new (mem) MassBlock();
    block->owner = this;
    block->index = static_cast<u32>(index);
    block->entry = e;
    block->dataSize = n;
    // Through the virtual read so that a loose file of the entry's name serves.
    readByIndex(block->data(), index, offset, static_cast<s32>(n), nullptr);
    FndPrependListObject(&blocks_, block);
    block->refCount = 1;
    return block;
}

void CMassFile::releaseBlock(MassBlock* block)
{
    for (void* p = FndGetNextListObject(&blocks_, nullptr); p; p = FndGetNextListObject(&blocks_, p)) {
        if (p != block) continue;
        if (--block->refCount < 1) {
            FndRemoveListObject(&blocks_, block);
            free_(block);
        }
        return;
    }
}

bool CMassFile::unload(void* data)
{
    for (void* p = FndGetNextListObject(&blocks_, nullptr); p; p = FndGetNextListObject(&blocks_, p)) {
        MassBlock* block = static_cast<MassBlock*>(p);
        if (block->data() != data) continue;
        if (--block->refCount < 1) {
            FndRemoveListObject(&blocks_, block);
            free_(block);
            return true;
        }
        return false;
    }
    return false;
}

void CMassFile::unloadAll()
{
    while (void* p = FndGetNextListObject(&blocks_, nullptr)) {
        FndRemoveListObject(&blocks_, p);
        free_(p);
    }
}

void CMassFile::setAllocator(AllocFunc alloc, FreeFunc free)
{
    alloc_ = alloc;
    free_ = free;
}

// --- CMassFileEx ---

CMassFileEx::~CMassFileEx() { CMassFileEx::close(); }

void CMassFileEx::close()
{
    if (FS_IsFileOpened(&override_)) FS_CloseFileHandle(&override_);
    FS_InitFileHandle(&override_);
    CMassFile::close();
}

bool CMassFileEx::openOverride(const MassEntry& entry)
{
    if (FS_IsFileOpened(&override_)) FS_CloseFileHandle(&override_);
    FS_InitFileHandle(&override_);
    char name[MASS_NAME_SIZE + 1];
    MassEntryName(entry, name);
    // The name comes from the archive: it may only name a file, never a path.
    if (!OS_IsSafeDataName(name) || std::strpbrk(name, "/\\") != nullptr) return false;
    return FS_OpenFileByName(&override_, name) != 0;
}

bool CMassFileEx::readOverride(void* dst, const MassEntry& entry, u32 offset, s32 size, u32* outSize)
{
    // The archive's record gives the size, never the loose file.
    const u32 rest = offset < entry.size ? entry.size - offset : 0;
    const u32 want = size > 0 ? static_cast<u32>(size) : rest;
    if (outSize) *outSize = want;
    const u32 n = want < rest ? want : rest;
    if (n == 0) return want == 0;
    FS_SeekFileTo(&override_, offset);
    return FS_ReadFileData(&override_, dst, static_cast<s32>(n)) == static_cast<s32>(want);
}

bool CMassFileEx::readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize)
{
    if (!openOverride(*entry)) return CMassFile::readEntry(dst, entry, offset, size, outSize);
    const bool ok = readOverride(dst, *entry, offset, size, outSize);
    // Closed at position 0, the loose file stays in the file system's cache for the next piece.
    FS_SeekFileTo(&override_, 0);
    FS_CloseFileHandle(&override_);
    return ok;
}

bool CMassFileEx::readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize)
{
    MassEntry e;
    entryAt(index, &e);
    if (!openOverride(e)) return CMassFile::readByIndex(dst, index, offset, size, outSize);
    const bool ok = readOverride(dst, e, offset, size, outSize);
    FS_CloseFileHandle(&override_);
    return ok;
}

}  // namespace ds::fs
