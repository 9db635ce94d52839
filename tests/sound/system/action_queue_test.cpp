// The action queue alone: capacity, order, concurrent posting, and what the executor does
// with records it cannot use.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/sync.h"
#include "sound/system/action_manager.h"
#include "sound/system/library_locks.h"
#include "tests/sound/system/sound_test_support.h"

namespace {

using KOVA::ACTION;
using KOVA::ActionManager;

// Codes outside 1-16 are executed as a warning naming the code: a visible trace of order.
ACTION Marker(u32 code)
{
    // Value-initialised, so all fields but the code are zero.
    ACTION a{};
    a.code = code;
    return a;
}

// Compared with whole log lines, so it has to match the library's text character for character,
// spelling included.
std::string WarningFor(u32 code) { return "[warn]ActionManager::Update execute unkown action " + std::to_string(code) + " !!"; }

// Sets up the queue afresh for each test. The log capture is a member, so it is already listening
// when SetUp runs and still there in TearDown.
class ActionQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ActionManager::Initialize(); }
    void TearDown() override { ActionManager::Release(); }
    soundtest::LogCapture log;
};

TEST_F(ActionQueueTest, HoldsExactly256RecordsAndRunsThemInPostingOrder)
{
    // Codes 1000 to 1255 tell the records apart, so line i of the log shows which record ran in
    // place i. The refused code 5000 must not turn up among them.
    for (u32 i = 0; i < 256; ++i) ASSERT_EQ(ActionManager::Post(Marker(1000 + i)), 0) << i;
    EXPECT_EQ(ActionManager::Post(Marker(5000)), -1);
    EXPECT_EQ(ActionManager::QueuedCount(), 256);
    EXPECT_TRUE(log.lines().empty());  // nothing runs before the tick

    ActionManager::Update();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 256u);
    for (u32 i = 0; i < 256; ++i) EXPECT_EQ(lines[i], WarningFor(1000 + i));
    EXPECT_EQ(ActionManager::QueuedCount(), 0);
    // Every node is free again.
    for (u32 i = 0; i < 256; ++i) ASSERT_EQ(ActionManager::Post(Marker(17)), 0);
}

TEST_F(ActionQueueTest, ClearDropsRecordsUnexecuted)
{
    // Either marker would leave a warning if it ran, so an empty log after Update proves that both
    // were dropped.
    ActionManager::Post(Marker(99));
    ActionManager::Post(Marker(98));
    ActionManager::Clear();
    ActionManager::Update();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ActionManager::Post(Marker(97)), 0);
}

TEST_F(ActionQueueTest, UnknownCodesWarnAndTheQueueGoesOn)
{
    ActionManager::Post(Marker(0));
    ActionManager::Post(Marker(17));
    // A command for a sound that does not exist is dropped silently.
    ACTION stop{};
    stop.code = KOVA::ACTION_STOP;
    // Serial 1 in the upper half and slot 3 in the lower. This fixture creates no sounds, so the
    // lookup finds nothing.
    stop.soundId = 0x00010003;
    ActionManager::Post(stop);
    ActionManager::Post(Marker(4242));
    ActionManager::Update();
    // The stop command leaves no line of its own, and 4242, posted after it, still runs.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{WarningFor(0), WarningFor(17), WarningFor(4242)}));
}

TEST_F(ActionQueueTest, PostsFromSeveralThreadsKeepEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 64;  // exactly fills the 256 nodes
    std::vector<std::thread> threads;
    // One element per thread, so the threads never write to the same counter and need no lock for
    // it.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kEach; ++i) {
                // Held for one post only, so the threads can interleave between posts.
                os::ScopedLock lock(KOVA::ActionQueueLock());
                // The code carries both thread and position: thread 2, item 5 gives 300005, which
                // is read back as 300005 / 100000 - 1 = 2 and 300005 % 100000 = 5.
                if (ActionManager::Post(Marker(static_cast<u32>(100000 * (t + 1) + i))) != 0) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_EQ(ActionManager::QueuedCount(), kThreads * kEach);

    ActionManager::Update();
    std::vector<int> next(kThreads, 0);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
    for (const auto& line : lines) {
        const std::string prefix = "[warn]ActionManager::Update execute unkown action ";
        ASSERT_EQ(line.rfind(prefix, 0), 0u);
        const int code = std::stoi(line.substr(prefix.size()));
        const int t = code / 100000 - 1;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Threads may be mixed in any way, but within one thread the positions must come as 0, 1,
        // 2 and so on.
        EXPECT_EQ(code % 100000, next[t]++) << "thread " << t << " out of order";
    }
}

TEST_F(ActionQueueTest, PostingWhileTheQueueDrainsIsSafe)
{
    // One thread keeps posting while the main thread drains; every accepted record runs once.
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::thread poster([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            os::ScopedLock lock(KOVA::ActionQueueLock());
            // Up to 2000 posts meet a queue of 256 records, so some may be refused. Only the
            // accepted ones are counted.
            if (ActionManager::Post(Marker(777)) == 0) ++accepted;
        }
    });
    for (int i = 0; i < 200; ++i) ActionManager::Update();
    poster.join();
    // Runs what was posted after the last of the 200 updates. The poster has been joined, so
    // nothing can be added after this.
    ActionManager::Update();
    EXPECT_EQ(static_cast<int>(log.lines().size()), accepted.load());
}

}  // namespace
