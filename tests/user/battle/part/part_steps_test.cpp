// The battle part's own steps as a battle starts: the screens' colour planes, and the planes
// and background priorities of both screens.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "user/battle/part/part_steps.h"

namespace {

constexpr u32 kMainPlane = 1;
constexpr u32 kSubPlane = 0;

// The main screen's plane is switched on, black and clear at once; the sub screen's plane stays
// off, at depth 1004.0, and shows black at alpha 15 as soon as it is switched on.
TEST(BattlePartStepsTest, ColourPlanesAsTheBattleStarts)
{
    DGSColorPlaneInitAll();
    for (u32 i = 0; i < kDGSColorPlaneCount; ++i) {
        dgs::ScreenColorPlane& plane = dgs::ColorPlane(i);
        plane.setEnable(true);
        plane.fadeAlpha(0, 31);
        plane.fadeColor(0, 0x1234);
        plane.update();
        plane.depth = 7;
    }
    btl::setupBattleColorPlanes();
    DGSColorPlaneUpdateAll();

    const dgs::ScreenColorPlane& main = dgs::ColorPlane(kMainPlane);
    EXPECT_TRUE(main.flags & dgs::ScreenColorPlane::kFlagEnabled);
    EXPECT_EQ(main.alpha, 0);
    for (const u16 c : main.colors) EXPECT_EQ(c, 0);
    EXPECT_EQ(main.depth, 900 * 4096);

    dgs::ScreenColorPlane& sub = dgs::ColorPlane(kSubPlane);
    EXPECT_FALSE(sub.flags & dgs::ScreenColorPlane::kFlagEnabled);
    EXPECT_EQ(sub.depth, 1004 * 4096);
    sub.setEnable(true);
    sub.update();
    EXPECT_EQ(sub.alpha, 15);
    for (const u16 c : sub.colors) EXPECT_EQ(c, 0);

    // The third plane is only initialised.
    const dgs::ScreenColorPlane& third = dgs::ColorPlane(2);
    EXPECT_FALSE(third.flags & dgs::ScreenColorPlane::kFlagEnabled);
    EXPECT_EQ(third.depth, -1020 * 4096);
    DGSColorPlaneInitAll();
}

// Main screen: all four backgrounds and objects, priorities 3, 1, 0, 2; sub screen: background
// 3 and objects, priorities 3, 2, 1, 0.
TEST(BattlePartStepsTest, PlanesAndPrioritiesOfBothScreens)
{
    GxResetAllState();
    btl::setupBattleDisplay();
    const GxEngineState& main = GxGetEngineState(0);
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(main.visiblePlanes, 0x1Fu);
    EXPECT_EQ(sub.visiblePlanes, 0x18u);
    const s32 mainPriorities[4] = {3, 1, 0, 2};
    const s32 subPriorities[4] = {3, 2, 1, 0};
    for (u32 bg = 0; bg < 4; ++bg) {
        EXPECT_EQ(main.bgPriority[bg], mainPriorities[bg]) << bg;
        EXPECT_EQ(sub.bgPriority[bg], subPriorities[bg]) << bg;
    }
    EXPECT_EQ(main.visibleWindows, 0u);
    EXPECT_EQ(sub.visibleWindows, 0u);
    btl::releaseBattleDisplay();
    GxResetAllState();
}

}  // namespace
