// The battle's blue tint on the first screen colour plane: on and shown, blue after one frame,
// its alpha at 5 after ten; then back to 0 ten frames after it ends.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_color_plane.h"
#include "user/battle/stage/battle_screen_tint.h"

namespace {

TEST(BattleScreenTint, RisesToFiveOverTenFramesInBlueAndFadesBackOverTen)
{
    DGSColorPlaneInitAll();
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(btl::kTintPlane);
    btl::startBlueTint();
    EXPECT_EQ(plane.flags & (dgs::ScreenColorPlane::kFlagEnabled | dgs::ScreenColorPlane::kFlagVisible),
              dgs::ScreenColorPlane::kFlagEnabled | dgs::ScreenColorPlane::kFlagVisible);
    plane.update();
    for (u16 c : plane.colors) EXPECT_EQ(c, 0x7C00);
    for (int frame = 2; frame <= 9; ++frame) plane.update();
    EXPECT_LT(plane.alpha, 5) << "not there before the tenth frame";
    plane.update();
    EXPECT_EQ(plane.alpha, 5);
    btl::endBlueTint();
    for (int frame = 1; frame <= 5; ++frame) plane.update();
    EXPECT_GT(plane.alpha, 0);
    EXPECT_LT(plane.alpha, 5);
    for (int frame = 6; frame <= 9; ++frame) plane.update();
    EXPECT_EQ(plane.alphaFadeState, 1) << "still fading before the tenth frame";
    plane.update();
    EXPECT_EQ(plane.alpha, 0);
    EXPECT_EQ(plane.alphaFadeState, 0);
}

}  // namespace
