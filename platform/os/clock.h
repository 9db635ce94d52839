// The host's monotonic high-resolution clock, in the counter-and-frequency form the
// Windows-style callers use, and a millisecond sleep.
#pragma once

#include "platform/base/types.h"

namespace os {

// Ticks of a monotonic counter.
u64 PerformanceCounter();
// Ticks per second of PerformanceCounter (constant for the run).
u64 PerformanceFrequency();
// Sleeps the calling thread for about the given number of milliseconds.
void SleepMs(u32 milliseconds);
// Sleeps the calling thread for about the given number of PerformanceCounter ticks.
void SleepCounterTicks(u64 ticks);

}  // namespace os
