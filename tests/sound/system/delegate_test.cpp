// The worker thread: waits without jobs, runs what is pushed, and is joined on release.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "sound/system/delegate_manager.h"

namespace {

class FlagJob : public KOVA::DelegateJob {
public:
    void Run() override { ran = true; }
    // Written on the worker thread and read by the test, hence atomic.
    std::atomic<bool> ran{false};
};

template <typename F>
bool WaitFor(F f)
{
    // Polls for about two seconds at most, 400 times 5 ms, so a stuck worker fails the test
    // instead of hanging it.
    for (int i = 0; i < 400; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(DelegateManager, WaitsRunsPushedJobsAndJoinsOnRelease)
{
    ASSERT_EQ(KOVA::DelegateManager::Initialize(), 0);
    EXPECT_TRUE(KOVA::DelegateManager::Running());
    EXPECT_TRUE(WaitFor([] { return KOVA::DelegateManager::WaiterCount() == 1; }));

    FlagJob job;
    ASSERT_EQ(KOVA::DelegateManager::Push(&job), 0);
    EXPECT_TRUE(WaitFor([&] { return job.ran.load(); }));
    // The worker must return to waiting after a job, not end with it.
    EXPECT_TRUE(WaitFor([] { return KOVA::DelegateManager::WaiterCount() == 1; }));

    KOVA::DelegateManager::Release();
    EXPECT_FALSE(KOVA::DelegateManager::Running());
    EXPECT_EQ(KOVA::DelegateManager::Push(&job), -1);
}

TEST(DelegateManager, ReleaseRightAfterStartDoesNotHang)
{
    // Release may arrive before the worker has begun to wait. Repeating it gives that narrow
    // moment many chances to occur.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(KOVA::DelegateManager::Initialize(), 0);
        KOVA::DelegateManager::Release();
    }
    EXPECT_FALSE(KOVA::DelegateManager::Running());
}

}  // namespace
