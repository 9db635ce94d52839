/*
 * Reads CLOCK_MONOTONIC as a single nanosecond count, so one tick is one nanosecond, and blocks
 * the calling thread for milliseconds or ticks.
 */
#include "platform/os/clock.h"

#include <errno.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace os {

u64 PerformanceCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}

u64 PerformanceFrequency() { return 1000000000ull; }

void SleepMs(u32 milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SleepCounterTicks(u64 ticks)
{
    // The counter counts nanoseconds.
    timespec left{static_cast<time_t>(ticks / 1000000000ull), static_cast<long>(ticks % 1000000000ull)};
    // A signal ends the sleep early and leaves the unslept time in left, so the loop sleeps only
    // the remainder.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

}  // namespace os
