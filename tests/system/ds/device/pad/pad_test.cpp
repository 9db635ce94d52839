// The pad's views over tables of input frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/input.h"
#include "system/ds/device/pad/ds_pad.h"

namespace {

constexpr u16 A = 0x0001;
constexpr u16 B = 0x0002;
constexpr u16 UP = 0x0040;

class PadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame::OS_SetPresentedPadWord(0);
        pad.initialize();
    }
    void TearDown() override { frame::OS_SetPresentedPadWord(0); }

    void step(u16 word)
    {
        frame::OS_SetPresentedPadWord(word);
        pad.update();
    }

    // The frames (1-based) in which `bit` pulses while held for `frames` frames.
    std::vector<u32> pulsesWhileHeld(u16 bit, u32 frames)
    {
        std::vector<u32> pulses;
        for (u32 f = 1; f <= frames; ++f) {
            step(bit);
            if (pad.getRepeat() & bit) pulses.push_back(f);
        }
        return pulses;
    }

    ds::CPad pad;
};

TEST_F(PadTest, FrameTableOfTriggerReleaseHoldAndRepeat)
{
    struct Row {
        u16 word, trigger, release, hold, repeat;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0},
        {A, A, 0, A, A},              // one-frame press: trigger and repeat in that frame
        {0, 0, A, 0, 0},              // released in the next
        {A | B, A | B, 0, A | B, A | B},
        {B, 0, A, B, 0},              // B held on, no pulse before the delay
        {B | UP, UP, 0, B | UP, UP},  // a new press pulses at once
        {UP, 0, B, UP, 0},
        {0, 0, UP, 0, 0},
        {0, 0, 0, 0, 0},
    };
    int frame = 0;
    for (const Row& r : rows) {
        step(r.word);
        SCOPED_TRACE(frame++);
        EXPECT_EQ(pad.getTrigger(), r.trigger);
        EXPECT_EQ(pad.getRelease(), r.release);
        EXPECT_EQ(pad.getHold(), r.hold);
        EXPECT_EQ(pad.getRepeat(), r.repeat);
    }
}

TEST_F(PadTest, HeldButtonPulsesOnFirstFrameAtDelayAndOnMultiplesOfInterval)
{
    // Initial parameters: delay 30, interval 8.
    EXPECT_EQ(pulsesWhileHeld(A, 50), (std::vector<u32>{1, 30, 32, 40, 48}));
    step(0);
    // The game's parameters: delay 30, interval 2.
    EXPECT_EQ(pad.setRepeatDelay(30), 30u);
    EXPECT_EQ(pad.setRepeatInterval(2), 8u);
    EXPECT_EQ(pulsesWhileHeld(B, 36), (std::vector<u32>{1, 30, 32, 34, 36}));
    // A delay that is a multiple of nothing special: pulses only where divisible after it.
    step(0);
    pad.setRepeatDelay(5);
    pad.setRepeatInterval(4);
    EXPECT_EQ(pulsesWhileHeld(A, 13), (std::vector<u32>{1, 5, 8, 12}));
}

TEST_F(PadTest, ReleaseResetsTheHoldCounter)
{
    pad.setRepeatDelay(3);
    pad.setRepeatInterval(100);
    EXPECT_EQ(pulsesWhileHeld(A, 4), (std::vector<u32>{1, 3}));
    EXPECT_EQ(pad.getHoldFrames(0), 4u);
    step(0);
    EXPECT_EQ(pad.getHoldFrames(0), 0u);
    EXPECT_EQ(pulsesWhileHeld(A, 4), (std::vector<u32>{1, 3}));
}

TEST_F(PadTest, LongHoldWrapsTheCounterAndKeepsPulsing)
{
    pad.setRepeatInterval(8);
    u32 lastPulse = 0;
    u32 gaps = 0;
    for (u32 f = 1; f <= 200020; ++f) {
        step(A);
        if (pad.getRepeat() & A) {
            if (f > 100) {
                EXPECT_EQ(f - lastPulse, 8u) << "frame " << f;
                ++gaps;
            }
            lastPulse = f;
        }
        ASSERT_LT(pad.getHoldFrames(0), 100008u + 1);
    }
    EXPECT_GT(gaps, 20000u);
}

TEST_F(PadTest, DebugKeyFlipsTheToggleOncePerPress)
{
    EXPECT_EQ(pad.m_debugToggle, 0);
    step(ds::CPad::kDebugKey);
    EXPECT_EQ(pad.m_debugToggle, 1);
    for (int i = 0; i < 5; ++i) step(ds::CPad::kDebugKey);
    EXPECT_EQ(pad.m_debugToggle, 1);
    step(0);
    step(ds::CPad::kDebugKey | A);
    EXPECT_EQ(pad.m_debugToggle, 0);
}

TEST_F(PadTest, DisabledPadReportsNothingAndKeepsItsState)
{
    step(ds::CPad::kDebugKey | A);
    EXPECT_EQ(pad.m_debugToggle, 1);
    pad.m_enabled = 0;
    EXPECT_EQ(pad.getTrigger(), 0);
    EXPECT_EQ(pad.getHold(), 0);
    EXPECT_EQ(pad.getRepeat(), 0);
    // No sampling while disabled, and the stale trigger does not flip the toggle again.
    step(0);
    step(ds::CPad::kDebugKey);
    EXPECT_EQ(pad.m_debugToggle, 1);
    pad.m_enabled = 1;
    EXPECT_EQ(pad.getHold(), ds::CPad::kDebugKey | A);  // the last sample before switching off
    step(ds::CPad::kDebugKey);
    EXPECT_EQ(pad.getRelease(), A);
    EXPECT_EQ(pad.getTrigger(), 0);
}

TEST_F(PadTest, ZeroIntervalIsStoredAsOne)
{
    EXPECT_EQ(pad.setRepeatInterval(0), 8u);
    EXPECT_EQ(pad.getRepeatInterval(), 1u);
    pad.setRepeatDelay(3);
    EXPECT_EQ(pulsesWhileHeld(A, 5), (std::vector<u32>{1, 3, 4, 5}));
}

TEST_F(PadTest, ReadGoesThroughTheVirtualSlot)
{
    struct Scripted : ds::CPad {
        void read() override { ++reads; }
        int reads = 0;
    } scripted;
    scripted.update();
    scripted.m_enabled = 0;
    scripted.update();
    EXPECT_EQ(scripted.reads, 1);
}

}  // namespace
