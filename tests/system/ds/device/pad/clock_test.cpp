// Play time from a scripted host clock.
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_clock.h"

namespace {

// The scripted reading: tests move the seconds by hand, and a negative result stands for a failed
// host call.
s64 g_hostSeconds = 0;
s32 g_hostResult = 0;

s32 ScriptedHost(ClockDate* date, ClockTime* time)
{
    *date = ClockDate{};
    *time = ClockTime{};
    date->seconds = g_hostSeconds;
    return g_hostResult;
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script lives in globals, so each test has to start from the same values.
        g_hostSeconds = 1'700'000'000;
        g_hostResult = 0;
    }
    ds::CClock clock{&ScriptedHost};
};

TEST_F(ClockTest, CountsHostSecondsOnlyWhileRunning)
{
    EXPECT_EQ(clock.state(), ds::CClock::STATE_NOT_STARTED);
    g_hostSeconds += 50;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 0u);  // not started

    clock.start();
    EXPECT_EQ(clock.state(), ds::CClock::STATE_RUNNING);
    struct Step {
        s64 advance;
        u32 playSeconds;
    };
    // A host clock set back by 100 counts as one second, 11 to 12, and the reference follows it
    // back: the next 3 seconds give 15.
    const Step steps[] = {{0, 0}, {1, 1}, {10, 11}, {0, 11}, {-100, 12}, {3, 15}};
    for (const Step& s : steps) {
        g_hostSeconds += s.advance;
        clock.update();
        EXPECT_EQ(clock.getPlaySeconds(), s.playSeconds) << "after " << s.advance;
    }
}

TEST_F(ClockTest, PausedTimeIsNotCounted)
{
    clock.start();
    g_hostSeconds += 5;
    clock.update();
    clock.setPause(true);
    EXPECT_EQ(clock.state(), ds::CClock::STATE_PAUSED);
    // Time passed during the pause is dropped for good; after resuming, just the 2 new seconds
    // join the 5.
    g_hostSeconds += 1000;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 5u);
    clock.setPause(false);
    EXPECT_EQ(clock.state(), ds::CClock::STATE_RUNNING);
    g_hostSeconds += 2;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 7u);
}

TEST_F(ClockTest, FailedOrUnknownReadingsAddNothing)
{
    clock.start();
    g_hostResult = -1;
    g_hostSeconds += 30;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 0u);
    g_hostResult = 0;
    // Neither the failed call nor the negative time moves the reference, so the first good reading
    // counts all 30 seconds at once.
    const s64 resume = g_hostSeconds;
    g_hostSeconds = -1;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 0u);
    g_hostSeconds = resume;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 30u);  // the reference was kept
}

TEST_F(ClockTest, PlaySecondsWrapAtTheLimit)
{
    // The limit itself, 999:59:59, wraps to 0, which makes 3599998 the largest stored value.
    clock.setPlaySeconds(3599999);
    EXPECT_EQ(clock.getPlaySeconds(), 0u);
    clock.setPlaySeconds(3599998);
    clock.start();
    // 3599998 + 3 is 3600001, and less the limit of 3599999 that leaves 2.
    g_hostSeconds += 3;
    clock.update();
    EXPECT_EQ(clock.getPlaySeconds(), 2u);
    // A huge jump of the host clock cannot overflow the sum.
    g_hostSeconds += s64{1} << 60;
    clock.update();
    EXPECT_LT(clock.getPlaySeconds(), ds::CClock::kPlaySecondsLimit);
}

TEST(ClockConversion, HoursMinutesSeconds)
{
    // 7262 is 2 * 3600 + 1 * 60 + 2.
    EXPECT_EQ(ds::CClock::toHours(7262), 2u);
    EXPECT_EQ(ds::CClock::toMinutes(7262), 1u);
    EXPECT_EQ(ds::CClock::toSeconds(7262), 2u);
    EXPECT_EQ(ds::CClock::toHours(3599998), 999u);
    EXPECT_EQ(ds::CClock::toMinutes(3599998), 59u);
    EXPECT_EQ(ds::CClock::toSeconds(3599998), 58u);
}

TEST(ClockHost, TheGlobalClockRunsOnTheHostClock)
{
    ds::CClock clock;
    clock.start();
    EXPECT_EQ(clock.state(), ds::CClock::STATE_RUNNING);
    clock.update();
    // The host's second may turn over between start and update, so 1 is allowed.
    EXPECT_LE(clock.getPlaySeconds(), 1u);
    EXPECT_EQ(&ds::CClock::instance(), &ds::CClock::instance());
}

}  // namespace
