// The handheld's message queues as rings that never block.
#pragma once

#include "platform/base/types.h"

struct OSMessageRing {
    u32* buffer = nullptr;  // pointer-sized: held by the caller
    u32 capacity = 0;
    u32 readIndex = 0;
    u32 writeIndex = 0;
};

void OS_InitMessageRing(OSMessageRing* ring, u32* buffer, s32 capacity);
// Stores the message unless the ring is full (one slot always stays free). Returns 1 when
// stored, 0 when full, whatever the flags; a ring without slots is always full.
s32 OS_PushMessage(OSMessageRing* ring, u32 message, s32 flags);
