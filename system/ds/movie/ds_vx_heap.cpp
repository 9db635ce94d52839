/*
 * Sends sound memory requests through two replaceable hooks, which must be set before soundAlloc
 * or soundFree runs because both halt on a null hook, and offers plain functions over the
 * application heap.
 */
#include "system/ds/movie/ds_vx_heap.h"

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"

VxAllocFunc g_pVideoAllocFunc = nullptr;
VxFreeFunc g_pVideoFreeFunc = nullptr;
VxAllocFunc g_pSoundAllocFunc = nullptr;
VxFreeFunc g_pSoundFreeFunc = nullptr;

namespace {
constexpr const char* kSource = "ds_vx_heap";
}

namespace ds::vx {

void* soundAlloc(u32 size)
{
    if (!g_pSoundAllocFunc) {
        OS_PanicHalt(kSource, __LINE__, "Pointer must not be NULL (g_pSoundAllocFunc)");
    }
    return g_pSoundAllocFunc(size);
}

void soundFree(void* block)
{
    if (!g_pSoundFreeFunc) {
        OS_PanicHalt(kSource, __LINE__, "Pointer must not be NULL (g_pSoundFreeFunc)");
    }
    if (!block) {
        OS_PanicHalt(kSource, __LINE__, "Pointer must not be NULL (p_mem)");
    }
    g_pSoundFreeFunc(block);
}

}  // namespace ds::vx

void* AppHeapAllocThunk(u32 size) { return ds::CHeap::alloc_app(size); }

void AppHeapFreeThunk(void* block)
{
    // free_app lowers the block count even for null, so this check keeps null frees out of the
    // count.
    if (block) {
        ds::CHeap::free_app(block);
    }
}
