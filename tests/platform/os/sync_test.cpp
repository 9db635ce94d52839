/*
 * Checks the lock, event and clock wrappers with real threads. A second thread probes the lock or
 * sets the event, and join comes before its result is read.
 */
#include "platform/os/clock.h"
#include "platform/os/sync.h"
#include "platform/os/thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(SyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    os::CriticalSection cs;
    cs.enter();
    cs.enter();  // same thread may enter again
    // Starts true, so the false expected below can only come from a tryEnter that failed.
    std::atomic<bool> otherGot{true};
    os::Thread t;
    t.start([&] { otherGot = cs.tryEnter(); if (otherGot) cs.leave(); });
    t.join();
    EXPECT_FALSE(otherGot);
    cs.leave();
    cs.leave();
    t.start([&] { otherGot = cs.tryEnter(); if (otherGot) cs.leave(); });
    t.join();
    EXPECT_TRUE(otherGot);
}

TEST(SyncTest, ManualResetEventStaysSetUntilReset)
{
    os::ManualResetEvent ev;
    EXPECT_FALSE(ev.wait(1));
    os::Thread t;
    t.start([&] { ev.set(); });
    EXPECT_TRUE(ev.wait());
    t.join();
    EXPECT_TRUE(ev.wait(0));
    EXPECT_TRUE(ev.isSet());
    ev.reset();
    EXPECT_FALSE(ev.wait(0));
}

TEST(ClockTest, CounterIsMonotonicAndSleepAdvancesIt)
{
    const u64 a = os::PerformanceCounter();
    // Sleeps 2 ms but asks for only 1 ms, which leaves room for coarse timers.
    os::SleepMs(2);
    const u64 b = os::PerformanceCounter();
    EXPECT_GE(b - a, os::PerformanceFrequency() / 1000);
}

}  // namespace
