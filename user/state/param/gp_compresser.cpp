/*
 * Compresses a buffer, by plain copy or LZ77, and expands LZ77 data again. The work buffers, last
 * size and done mark are static and shared by all callers, so allocWork must come before work() is
 * used as a destination, and one job must finish before the next.
 */
#include "user/state/param/gp_compresser.h"

#include <cstdint>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/os/thread.h"
#include "system/ds/heap/ds_heap.h"

namespace {

constexpr const char* kSrc = "user/backup/game_parameter";

// Bundles the arguments, since a thread entry receives a single pointer.
struct CompressJob {
    const void* src;
    u32 size;
    void* dst;
    u32 dstSize;
};

std::intptr_t compressEntry(void* argument)
{
    const auto* job = static_cast<const CompressJob*>(argument);
    return Lz77CompressBuffer(job->src, job->size, job->dst, job->dstSize);
}

}  // namespace

// Existing buffers are reused but zeroed on every call, so an earlier result is lost.
void GPCompresser::allocWork()
{
    if (!s_work) s_work = static_cast<u8*>(ds::CHeap::alloc_sys(kWorkSize));
    if (!s_work2) s_work2 = static_cast<u8*>(ds::CHeap::alloc_app(kWorkSize2));
    if (!s_work || !s_work2) OS_PanicHalt(kSrc, __LINE__, "Failed assertion work != NULL");
    std::memset(s_work, 0, kWorkSize);
    std::memset(s_work2, 0, kWorkSize2);
}

void GPCompresser::freeWork()
{
    // Each buffer goes back to the heap it came from: s_work to sys, s_work2 to app.
    if (s_work) ds::CHeap::free_sys(s_work);
    if (s_work2) ds::CHeap::free_app(s_work2);
    s_work = nullptr;
    s_work2 = nullptr;
}

u32 GPCompresser::compressAsync(const void* src, u32 size, void* dst, u32 dstSize, u32* check, u32 type)
{
    if (check) *check = 0;
    s_done = false;
    u32 result = 0;
    if (type == TYPE_COPY) {
        if (size > dstSize) OS_PanicHalt(kSrc, __LINE__, "Failed assertion size <= dstSize");
        std::memcpy(dst, src, size);
        result = size;
    } else if (type == TYPE_LZ77) {
        // The job and the thread live on this stack frame; the result is collected before
        // returning, despite the method's name.
        CompressJob job{src, size, dst, dstSize};
        OSThread thread;
        OS_SetupThread(&thread, compressEntry, &job);
        result = static_cast<u32>(OS_RunThread(&thread));
    } else {
        OS_PanicHalt(kSrc, __LINE__, "Failed assertion type == 0 || type == 1");
    }
    s_size = result;
    s_done = true;
    return result;
}

bool GPCompresser::expand(const void* src, u32 srcSize, void* dst, u32 dstSize, u32 type)
{
    if (type != TYPE_LZ77) return false;
    // The header must be present before its size field is read, and the expanded size must fit
    // dst.
    if (srcSize < LZ77_HEADER_SIZE || Lz77UncompressedSize(src) > dstSize) return false;
    return Lz77Uncompress(src, srcSize, dst, dstSize) == 0;
}

// After a check mismatch dst already holds the expanded data, although the result is false.
bool GPCompresser::uncompress(const void* src, u32 srcSize, void* dst, u32 dstSize, u32 savedCheck, u32 type)
{
    if (!expand(src, srcSize, dst, dstSize, type)) return false;
    const u32 computed = 0;
    return computed == savedCheck;
}

void GPCompresser::reset()
{
    freeWork();
    s_size = 0;
    s_done = false;
}
