/*
 * Hands out fixed text buffers from one shared stack of free pointers, the last returned going out
 * first. The stack starts empty, so fill has to run before the first pop, and it belongs where no
 * buffer is still out, since it lists them all as free.
 */
#include "system/dgs/message/dgs_scratch_pool.h"

#include "platform/base/panic.h"

namespace {

// The pool is the engine's fixed-capacity stack; its checks report that source.
constexpr const char* kStackSource = "SYSTEM/DS/UTILITY/ds_util";

dgs::ScratchPool g_pool;

}  // namespace

namespace dgs {

void ScratchPool::fill()
{
    pointer_ = 0;
    for (u32 i = 0; i < kScratchBufferCount; ++i) push(buffers_[i]);
}

char16_t* ScratchPool::pop()
{
    if (pointer_ == 0) OS_PanicHalt(kStackSource, __LINE__, "Failed assertion !empty()");
    char16_t* buffer = stack_[--pointer_];
    // Wipes the previous holder's text, so the whole buffer starts as terminators.
    for (u32 i = 0; i < kScratchBufferUnits; ++i) buffer[i] = 0;
    return buffer;
}

void ScratchPool::push(char16_t* buffer)
{
    if (pointer_ >= kScratchBufferCount) OS_PanicHalt(kStackSource, __LINE__, "Failed assertion pointer_ < MaxNumElements");
    stack_[pointer_++] = buffer;
}

ScratchPool& GetScratchPool() { return g_pool; }

}  // namespace dgs
