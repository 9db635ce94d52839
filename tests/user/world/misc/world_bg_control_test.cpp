// The background control's faders, read back from the blend register words they write.
#include <gtest/gtest.h>

#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "user/world/misc/world_bg_control.h"

namespace {

using world::WorldBgControl;

// The control is one shared instance and the engine states are global, so SetUp() resets both;
// otherwise a fader or blend word left by one test would show in the next. Fader 0 writes engine
// 0, read through main(), and fader 1 writes engine 1, read through sub().
class BgControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        control().clear();
    }
    static WorldBgControl& control() { return WorldBgControl::instance(); }
    static const GxEngineState& main() { return GxGetEngineState(0); }
    static const GxEngineState& sub() { return GxGetEngineState(1); }
};

TEST_F(BgControlTest, AlphaRampZeroToThirtyOneOverThirtyOneFrames)
{
    // The step is (31 << 24) / (31 << 12) = 4096, or 1.0 with 12 fraction bits, so the level rises
    // by exactly one a frame.
    control().startFader(0, WorldBgControl::kAlphaBlend, 0x04, 0x3B, 0, 31, 31);
    EXPECT_EQ(main().blendFirstPlanes, 0u);  // nothing written until the first step
    for (s32 frame = 1; frame <= 31; ++frame) {
        control().update();
        ASSERT_EQ(control().fader(0).level, frame);
        // ev2 = 31 - ev1, so the recorded coefficient is ev1 itself.
        ASSERT_EQ(main().blendAlpha, frame) << frame;
    }
    EXPECT_EQ(main().blendFirstPlanes, 0x04u);
    EXPECT_EQ(main().blendSecondPlanes, 0x3Bu);
    EXPECT_EQ(control().fader(0).frames, 0);
    control().update();  // idle: the end level stays
    EXPECT_EQ(main().blendAlpha, 31);
    EXPECT_EQ(sub().blendAlpha, 0);
}

TEST_F(BgControlTest, BrightnessRampOnTheSubScreenStepsTwoLevelsAFrame)
{
    // 16 levels over 8 frames make two a frame. The first update already takes a step, so the list
    // begins at -14 and not at the start level -16.
    control().startFader(1, WorldBgControl::kBrightnessBlend, 0x11, 0, -16, 0, 8);
    std::vector<s32> levels;
    for (int i = 0; i < 8; ++i) {
        control().update();
        levels.push_back(sub().brightnessLevel);
    }
    EXPECT_EQ(levels, (std::vector<s32>{-14, -12, -10, -8, -6, -4, -2, 0}));
    EXPECT_EQ(sub().brightnessPlanes, 0x11u);
    EXPECT_EQ(main().brightnessPlanes, 0u);
}

TEST_F(BgControlTest, FallingRampRoundsEachStepTowardZero)
{
    // step = (-31 << 24) / (7 << 12) = -18139; frame k adds -18139 k / 4096 cut toward zero
    // (-4.43 gives -4), taken as a byte: 31 + 252 wraps to 27.
    control().startFader(0, WorldBgControl::kAlphaBlend, 0x02, 0x3D, 31, 0, 7);
    EXPECT_EQ(control().fader(0).step, -18139);
    std::vector<s32> levels;
    for (int i = 0; i < 7; ++i) {
        control().update();
        levels.push_back(main().blendAlpha);
    }
    // Frame 3 adds -54417 / 4096 = -13.29, cut to -13, which gives 18. By the same sum frame 7
    // would add -30 and leave 1; the last frame writes the end level itself, hence the 0.
    EXPECT_EQ(levels, (std::vector<s32>{27, 23, 18, 14, 9, 5, 0}));
}

TEST_F(BgControlTest, ZeroFramesAppliesTheEndAtOnceAndLevelsClamp)
{
    struct Case {
        s8 end;
        s32 ev1Coefficient;
    };
    // 40 clamps to ev1 31, ev2 0; -5 to ev1 0, ev2 31.
    for (const Case& c : {Case{12, 12}, Case{40, 31}, Case{-5, 0}}) {
        // With 0 frames startFader() writes the registers itself: no update() runs here, and the
        // start level 3 never shows.
        control().startFader(0, WorldBgControl::kAlphaBlend, 0x01, 0x3E, 3, c.end, 0);
        EXPECT_EQ(main().blendAlpha, c.ev1Coefficient) << int(c.end);
        EXPECT_EQ(control().fader(0).frames, 0);
        // Only the register values are clamped; the fader keeps the end level as given, even 40 or
        // -5.
        EXPECT_EQ(control().fader(0).level, c.end);
    }
    EXPECT_EQ(main().blendFirstPlanes, 0x01u);
    EXPECT_EQ(main().blendSecondPlanes, 0x3Eu);
}

TEST_F(BgControlTest, ScreenTwoIsFatal)
{
    WorldBgControl::Fader bad = {};
    bad.screen = WorldBgControl::kScreenCount;
    EXPECT_EXIT(WorldBgControl::applyFader(bad), ::testing::ExitedWithCode(1), "select_ != WBE_SCREENSELECT_NUM");
}

TEST_F(BgControlTest, ScrollSlotMovesThenSettlesOnItsEnd)
{
    WorldBgControl::ScrollSlot& s = control().slot(2);
    s.screen.bg = 1;
    s.active = 1;
    s.startX = 10;
    s.endX = 13;
    // startY is not set: the vertical move counts from the 0 that clear() leaves.
    s.endY = -7;
    s.frames = 3;
    s.speedX = 4096 + 2048;     // 1.5 pixels a frame
    s.speedY = -(4096 + 2048);  // -1.5
    control().update();
    EXPECT_EQ(s.screen.scrollX, 11);  // 1.5 toward zero
    EXPECT_EQ(s.screen.scrollY, -1);  // -1.5 toward zero
    control().update();
    EXPECT_EQ(s.screen.scrollX, 13);
    // Three steps of 1.5 would come to 14 and -4; the last frame puts the end values 13 and -7 in
    // place instead.
    control().update();
    EXPECT_EQ(s.screen.scrollX, 13);
    EXPECT_EQ(s.screen.scrollY, -7);
    EXPECT_EQ(s.frames, 0);
}

}  // namespace
