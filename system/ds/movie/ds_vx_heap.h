// Allocation hooks of the handheld's movie codec. The movie part points them at the
// application heap while it runs and clears them when it ends.
#pragma once

#include "platform/base/types.h"

using VxAllocFunc = void* (*)(u32 size);
using VxFreeFunc = void (*)(void* block);

extern VxAllocFunc g_pVideoAllocFunc;
extern VxFreeFunc g_pVideoFreeFunc;
extern VxAllocFunc g_pSoundAllocFunc;
extern VxFreeFunc g_pSoundFreeFunc;

namespace ds::vx {

// Through the sound hooks; an unset hook, or freeing null, is a fatal check.
void* soundAlloc(u32 size);
void soundFree(void* block);

}  // namespace ds::vx

// The movie context's own allocation: the application heap; freeing null does nothing.
void* AppHeapAllocThunk(u32 size);
void AppHeapFreeThunk(void* block);
