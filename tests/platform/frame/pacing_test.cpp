#include "platform/frame/pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using frame::FramePacer;
using frame::PacingClock;

// A counter that moves only when told to: by the work of an iteration and by the sleeps,
// each of which wakes `oversleep` ticks late as a real sleep does.
class FakeClock final : public PacingClock {
public:
    FakeClock(u64 perSecond, u64 oversleep) : perSecond_(perSecond), oversleep_(oversleep) {}
    u64 Now() override { return now_; }
    u64 TicksPerSecond() override { return perSecond_; }
    void Sleep(u64 ticks) override
    {
        sleeps.push_back(ticks);
        now_ += ticks + oversleep_;
    }
    void Work(u64 ticks) { now_ += ticks; }

    std::vector<u64> sleeps;

private:
    u64 now_ = 123456789;  // any starting value
    u64 perSecond_;
    u64 oversleep_;
};

// Runs `frames` iterations, each doing `work(i)` ticks of work; returns frames per second
// measured from the first iteration's start to the last one's end.
template <typename Work>
double RunFrames(FakeClock& clock, FramePacer& pacer, s32 rate, int frames, Work work)
{
    const u64 first = clock.Now();
    for (int i = 0; i < frames; ++i) {
        pacer.BeginIteration(clock);
        clock.Work(work(i));
        pacer.EndIteration(clock, rate);
    }
    return frames / (static_cast<double>(clock.Now() - first) / static_cast<double>(clock.TicksPerSecond()));
}

TEST(FramePacing, HoldsTheRateWithoutDriftOver1800Frames)
{
    const struct {
        u64 perSecond;  // nanoseconds, and a 10 MHz counter whose frame lengths are not whole
        u64 oversleep;  // a sleep wakes this late
        s32 rate;
    } cases[] = {{1000000000, 80000, 30}, {1000000000, 120000, 15}, {10000000, 900, 30}, {10000000, 1500, 15}};
    for (const auto& c : cases) {
        FakeClock clock(c.perSecond, c.oversleep);
        FramePacer pacer;
        // Work of 2-15 ms that changes from frame to frame.
        const double fps = RunFrames(clock, pacer, c.rate, 1800,
                                     [&](int i) { return c.perSecond / 1000 * (2 + static_cast<u64>(i * 7 % 14)); });
        EXPECT_NEAR(fps, c.rate, 0.005) << c.perSecond << " @" << c.rate;
        ASSERT_EQ(clock.sleeps.size(), 1800u);
    }
}

TEST(FramePacing, SleepsTheRemainderOfTheBudgetInCounterTicks)
{
    FakeClock clock(1000000000, 0);
    FramePacer pacer;
    pacer.BeginIteration(clock);
    clock.Work(10000000);  // 10 ms
    EXPECT_EQ(pacer.EndIteration(clock, 30), 23333333u);
    // The second deadline is two thirtieths of a second after the first start.
    pacer.BeginIteration(clock);
    clock.Work(500000);
    EXPECT_EQ(pacer.EndIteration(clock, 30), 66666666u - 33333333u - 500000u);
    // A remainder below a millisecond is slept too.
    pacer.BeginIteration(clock);
    clock.Work(33333334 - 300000);
    EXPECT_EQ(pacer.EndIteration(clock, 30), 300000u);  // deadline 100,000,000 after the start
}

TEST(FramePacing, AnIterationOverBudgetIsNotDelayedAndCatchesNothingUp)
{
    FakeClock clock(1000000000, 0);
    FramePacer pacer;
    RunFrames(clock, pacer, 15, 3, [](int) { return 10000000; });
    clock.sleeps.clear();
    pacer.BeginIteration(clock);
    clock.Work(70000000);  // 70 ms at 15 frames per second
    EXPECT_EQ(pacer.EndIteration(clock, 15), 0u);
    EXPECT_TRUE(clock.sleeps.empty());
    // The next iteration gets a whole budget from its own start, not a shortened one.
    pacer.BeginIteration(clock);
    clock.Work(6000000);
    EXPECT_EQ(pacer.EndIteration(clock, 15), 66666666u - 6000000u);
}

TEST(FramePacing, DelaysOfASecondOrMoreAndRatesBelowOneAreNotSlept)
{
    FakeClock clock(1000, 0);  // a millisecond counter
    FramePacer pacer;
    pacer.BeginIteration(clock);
    EXPECT_EQ(pacer.EndIteration(clock, 1), 0u);  // exactly one second ahead
    pacer.BeginIteration(clock);
    clock.Work(1);
    EXPECT_EQ(pacer.EndIteration(clock, 1), 999u);
    for (s32 rate : {0, -5}) {
        pacer.BeginIteration(clock);
        EXPECT_EQ(pacer.EndIteration(clock, rate), 0u);
    }
    EXPECT_EQ(clock.sleeps, std::vector<u64>{999});
}

TEST(FramePacing, ARateChangeStartsTheNewBudgetAtThatIteration)
{
    FakeClock clock(1000000000, 0);
    FramePacer pacer;
    RunFrames(clock, pacer, 60, 5, [](int) { return 1000000; });
    pacer.BeginIteration(clock);
    clock.Work(4000000);
    EXPECT_EQ(pacer.EndIteration(clock, 30), 33333333u - 4000000u);
    const double fps = RunFrames(clock, pacer, 30, 300, [](int i) { return 1000000u * (1 + i % 5); });
    EXPECT_NEAR(fps, 30.0, 0.005);
}

}  // namespace
