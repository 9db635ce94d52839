/*
 * Sets up a ring over the caller's buffer and appends messages to it, refusing them when it is
 * full.
 */
#include "platform/nitro/os/message.h"

void OS_InitMessageRing(OSMessageRing* ring, u32* buffer, s32 capacity)
{
    ring->buffer = buffer;
    // A negative capacity becomes 0, which the push rejects before its modulo could divide by
    // zero.
    ring->capacity = capacity > 0 ? static_cast<u32>(capacity) : 0;
    ring->readIndex = 0;
    ring->writeIndex = 0;
}

s32 OS_PushMessage(OSMessageRing* ring, u32 message, s32 /*flags: never blocks*/)
{
    if (ring->capacity == 0 || ring->buffer == nullptr) return 0;
    const u32 write = ring->writeIndex % ring->capacity;
    const u32 next = (write + 1) % ring->capacity;
    // Equal indices mean empty, so a write may not catch up with readIndex. With capacity 4 and
    // readIndex 0, slots 0 to 2 fill and the fourth push returns 0.
    if (next == ring->readIndex) return 0;
    ring->buffer[write] = message;
    ring->writeIndex = next;
    return 1;
}
