// The touch panel's detectors over tables of touch frames, driven through the platform's
// touch emulation.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/os/touch.h"
#include "system/ds/device/pad/ds_touch_panel.h"

namespace {

using Panel = ds::CTouchPanel;

class TouchPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TouchPointer() = TouchPointerRecord{};
        TouchReset();
        testing::internal::CaptureStdout();
        panel.initialize();
        initOutput = testing::internal::GetCapturedStdout();
        // The game's parameters.
        panel.setRepeatDelay(30);
        panel.setRepeatInterval(2);
        panel.setDoubleTapFrames(4);
    }
    void TearDown() override
    {
        TouchPointer() = TouchPointerRecord{};
        TouchReset();
    }

    void frame(bool down, f32 x = 100.0f, f32 y = 60.0f)
    {
        TouchPointerRecord& p = TouchPointer();
        p.firstX = x;
        p.firstY = y;
        p.contacts = p.latchedContacts = down ? 1 : 0;
        TouchUpdateFromPointer(1);
        panel.update();
    }

    // Runs a pattern of 'D' (down) and 'u' (up) frames; returns per frame whether `flag` was set.
    std::string run(const char* pattern, u8 flag)
    {
        std::string seen;
        for (const char* c = pattern; *c; ++c) {
            frame(*c == 'D');
            seen += (panel.m_flags & flag) ? '1' : '0';
        }
        return seen;
    }

    Panel panel;
    std::string initOutput;
};

TEST_F(TouchPanelTest, InitializeReportsMissingCalibrationAndClears)
{
    EXPECT_EQ(initOutput, "FATAL ERROR: can't read UserOwnerInfo\n");
    EXPECT_EQ(panel.m_flags, Panel::FLAG_ENABLED);
    frame(true);
    frame(true);
    testing::internal::CaptureStdout();
    panel.initialize();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(panel.m_flags, Panel::FLAG_ENABLED);
    EXPECT_EQ(panel.doubleTapState(), 0);
    EXPECT_EQ(panel.newPressState(), 0);
}

TEST_F(TouchPanelTest, DoubleTapFrameTables)
{
    struct Row {
        const char* pattern;
        const char* doubleTap;
    };
    const Row rows[] = {
        // Down 2, up 2, down again: set from the second touch's first frame until it ends.
        {"DDuuDDDu", "00001110"},
        // Up for 4 frames still counts, 5 is too slow.
        {"DDuuuuDDu", "000000110"},
        {"DDuuuuuDDu", "0000000000"},
        // A first touch held for the window or longer does not start a double tap.
        {"DDDDDDuDDu", "0000000000"},
        // A one-frame first touch is not seen as held: state 0 waits for a held frame.
        {"DuDDuDDu", "00000110"},
    };
    for (const Row& r : rows) {
        SetUp();
        EXPECT_EQ(run(r.pattern, Panel::FLAG_DOUBLE_TAP), r.doubleTap) << r.pattern;
        run("uuuuuuuu", 0);
    }
}

TEST_F(TouchPanelTest, NewPressOnlyOnTheFirstFrameOfEachTouch)
{
    EXPECT_EQ(run("uDDDuDuuDD", Panel::FLAG_NEW_PRESS), "0100010010");
}

TEST_F(TouchPanelTest, RepeatPulsesOnFirstFrameAtDelayAndEveryInterval)
{
    std::string pattern(36, 'D');
    const std::string seen = run(pattern.c_str(), Panel::FLAG_REPEAT);
    std::string expected(36, '0');
    for (int f : {1, 30, 32, 34, 36}) expected[f - 1] = '1';
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run("uD", Panel::FLAG_REPEAT), "01");
}

TEST_F(TouchPanelTest, TouchingReleasedAndPoints)
{
    frame(true, 40.0f, 30.0f);
    EXPECT_TRUE(panel.isTouching());
    EXPECT_FALSE(panel.isReleased());
    frame(true, 45.0f, 33.0f);
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    EXPECT_EQ(x, 45);
    EXPECT_EQ(y, 33);
    panel.getPressPoint(&x, &y);
    EXPECT_EQ(x, 40);  // taken when the touching state last changed
    EXPECT_EQ(y, 30);
    frame(false);
    EXPECT_FALSE(panel.isTouching());
    EXPECT_TRUE(panel.isReleased());
    EXPECT_EQ(panel.m_flags & (Panel::FLAG_TOUCHING | Panel::FLAG_TOUCHING_BEFORE), Panel::FLAG_TOUCHING_BEFORE);
    frame(false);
    EXPECT_FALSE(panel.isReleased());
}

TEST_F(TouchPanelTest, TouchWithinCountsCallsOfOneTouch)
{
    EXPECT_FALSE(panel.isTouchWithin(0));  // no touch
    frame(true);
    EXPECT_TRUE(panel.isTouchWithin(0));
    EXPECT_FALSE(panel.isTouchWithin(0));
    frame(true);
    EXPECT_FALSE(panel.isTouchWithin(0));  // still the same touch
    frame(false);
    frame(true);
    EXPECT_TRUE(panel.isTouchWithin(2));
    EXPECT_TRUE(panel.isTouchWithin(2));
    EXPECT_TRUE(panel.isTouchWithin(2));
    EXPECT_FALSE(panel.isTouchWithin(2));
}

TEST_F(TouchPanelTest, DisabledPanelReportsNoTouch)
{
    panel.setEnabled(false);
    EXPECT_EQ(run("DDuDD", Panel::FLAG_TOUCHING | Panel::FLAG_REPEAT | Panel::FLAG_NEW_PRESS | Panel::FLAG_DOUBLE_TAP),
              "00000");
    EXPECT_FALSE(panel.isTouching());
    EXPECT_FALSE(panel.isTouchWithin(5));
}

TEST_F(TouchPanelTest, RestingPointerNeverTouches)
{
    EXPECT_EQ(run("uuuuuuuuuu", 0xFE), "0000000000");
}

TEST_F(TouchPanelTest, SettersReturnThePreviousValueAndIntervalNeverZero)
{
    EXPECT_EQ(panel.setRepeatDelay(3), 30);
    EXPECT_EQ(panel.setRepeatInterval(0), 2);
    EXPECT_EQ(panel.setRepeatInterval(5), 1);
    EXPECT_EQ(panel.setDoubleTapFrames(6), 4);
    panel.setRepeatInterval(0);
    EXPECT_EQ(run("DDDDD", Panel::FLAG_REPEAT), "10111");
}

}  // namespace
