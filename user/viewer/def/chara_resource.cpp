/*
 * Fills a character's slots one file at a time: load empties the slot, finds the size, allocates a
 * block and reads or decompresses the file into it. The slot is written only when the block is
 * complete, so a failed load leaves it null with size 0.
 */
#include "user/viewer/def/chara_resource.h"

#include <cstdio>
#include <cstring>

#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/viewer/def/text_file.h"

namespace kgs::vs {

// The terminating zero also ends a component, so "hero.lz" matches like "hero.lz.nmdp"; a slash
// does not cut, so "dir/lz.nmdp" does not match.
bool IsCompressedPath(const char* path)
{
    if (!path) return false;
    const char* start = path;
    for (const char* p = path;; ++p) {
        if (*p == '.' || *p == '\0') {
            if (p - start == 2 && start[0] == 'l' && start[1] == 'z') return true;
            if (*p == '\0') return false;
            start = p + 1;
        }
    }
}

void CharaResource::empty(CharaSection s)
{
    if (m_slots[s]) ds::CHeap::free_app(m_slots[s]);
    m_slots[s] = nullptr;
    m_sizes[s] = 0;
}

void CharaResource::release()
{
    for (u32 s = 0; s < kSectionCount; ++s) empty(static_cast<CharaSection>(s));
}

bool CharaResource::load(CharaSection s, const char* path)
{
    empty(s);
    u32 size = ds::g_File.getFileSize(path);
    if (size == 0) {
        PrintFileNotFound(path);
        return false;
    }
    const bool compressed = IsCompressedPath(path);
    ds::Archiver archiver;
    if (compressed) {
        ds::CompressInfo info = {};
        if (archiver.prepare(&info, path) != ds::ARCHIVER_OK || info.size == 0) return false;
        // The block must hold the unpacked data, so the size from prepare replaces the file's own
        // size.
        size = info.size;
    }
    void* block = ds::CHeap::alloc_app(size);
    if (compressed) {
        if (archiver.extract(block, size) != ds::ARCHIVER_FINISHED) {
            std::printf("圧縮展開に失敗 [ %s ]\n", path);
            ds::CHeap::free_app(block);
            return false;
        }
    } else if (!ds::g_File.loadFile(block, path)) {
        ds::CHeap::free_app(block);
        return false;
    }
    m_slots[s] = block;
    m_sizes[s] = size;
    return true;
}

}  // namespace kgs::vs
