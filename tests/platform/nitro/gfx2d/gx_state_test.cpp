/*
 * Checks the stored state of the two 2D engines, index 0 for main and 1 for sub: blending,
 * brightness, layer priorities and offsets, windows and the affine matrix. Tests write through the
 * named setters and read back through the engine state. The window tests also cover how that state
 * is turned into frame rectangles and clipping decisions. The state is global, so the fixture
 * resets it before each test.
 */
#include "platform/nitro/gfx2d/gx_state.h"

#include <gtest/gtest.h>

namespace {

class GxStateTest : public ::testing::Test {
protected:
    void SetUp() override { GxResetAllState(); }
};

TEST_F(GxStateTest, BlendCoefficientUsesDivisorOfAtLeastSixteen)
{
    // The results fit ev1 * 31 / max(16, ev1 + ev2), rounded down. For (4, 4) the sum 8 is raised
    // to 16 and 124 / 16 gives 7; for (31, 31) it is 961 / 62, giving 15. Dividing by the sum
    // keeps (40, 0) at 31.
    struct Case {
        s32 ev1, ev2, expected;
    } cases[] = {{16, 0, 31}, {8, 8, 15}, {31, 31, 15}, {4, 4, 7}, {0, 16, 0}, {31, 0, 31}, {40, 0, 31}};
    for (const auto& c : cases) {
        Main2dSetBlendAlpha(GX_PLANEMASK_BG1, GX_PLANEMASK_BG2, c.ev1, c.ev2);
        EXPECT_EQ(GxGetEngineState(0).blendAlpha, c.expected) << c.ev1 << "," << c.ev2;
        EXPECT_EQ(GxBlendCoefficient(c.ev1, c.ev2), c.expected);
    }
    EXPECT_EQ(GxGetEngineState(0).blendFirstPlanes, GX_PLANEMASK_BG1);
    EXPECT_EQ(GxGetEngineState(0).blendSecondPlanes, GX_PLANEMASK_BG2);
    // The loop ended with a coefficient of 31, so reading 15 here shows that this call replaced
    // it.
    Main2dChangeBlendAlpha(8, 8);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 15);
    EXPECT_EQ(GxGetEngineState(1).blendAlpha, 0) << "the sub engine is separate";
}

TEST_F(GxStateTest, ResetBlendClearsOnlyItsEngine)
{
    Main2dSetBlendAlpha(1, 2, 16, 0);
    Main2dSetBlendBrightness(4, -8);
    Sub2dSetBlendBrightness(8, 5);
    Main2dResetBlend();
    const GxEngineState& m = GxGetEngineState(0);
    // The OR is zero only if all three masks are, so one check covers them.
    EXPECT_EQ(m.blendFirstPlanes | m.blendSecondPlanes | m.brightnessPlanes, 0u);
    EXPECT_EQ(m.blendAlpha, 0);
    EXPECT_EQ(m.brightnessLevel, 0);
    EXPECT_EQ(GxGetEngineState(1).brightnessLevel, 5);
}

TEST_F(GxStateTest, SettersStorePerEngineAndLayer)
{
    // Values differ between the engines and between layers, so a setter that wrote to the wrong
    // engine or index would show up.
    GX_SetMainVisiblePlanes(0x13);
    GX_SetSubVisiblePlanes(0x04);
    Main2dSetBg2Priority(3);
    Sub2dSetBg1Priority(2);
    Main2dSetBg3Offset(-5, 7);
    Sub2dSetBg0Offset(11, 12);
    GX_SetMainBrightness(-16);
    GX_SetSubBrightness(4);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x13u);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x04u);
    EXPECT_EQ(GxGetEngineState(0).bgPriority[2], 3);
    EXPECT_EQ(GxGetEngineState(1).bgPriority[1], 2);
    EXPECT_EQ(GxGetEngineState(0).bgOffsetX[3], -5);
    EXPECT_EQ(GxGetEngineState(0).bgOffsetY[3], 7);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[0], 11);
    EXPECT_EQ(GX_GetMainBrightness(), -16);
    EXPECT_EQ(GX_GetSubBrightness(), 4);
}

TEST_F(GxStateTest, WindowPositionStoresWidthAndHeight)
{
    // The arguments are two corners, not a size: 100 - 10 gives width 90 and 120 - 20 gives height
    // 100.
    Main2dSetWindow0Position(10, 20, 100, 120);
    const GxRect& r = GxGetEngineState(0).window[0];
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 90);
    EXPECT_EQ(r.height, 100);
    Sub2dSetWindow1Position(0, 0, 4, 8);
    EXPECT_EQ(GxGetEngineState(1).window[1].height, 8);
}

TEST_F(GxStateTest, ClipToWindow0)
{
    // Windows use 256 by 192 units, the rectangle uses 480 by 320 pixels with y counted from the
    // bottom. A window over the top left quarter, 128 by 96, becomes 240 by 160 and starts at y =
    // 160. In the third case x = 300 is right of 240 and y = 0 to 99 is below 160, so both sizes
    // become 0 while the position moves to the larger start, (300, 160).
    struct Case {
        GxRect window;
        s32 in[4];
        s32 out[4];
    } cases[] = {
        {{0, 0, 256, 192}, {0, 0, 480, 320}, {0, 0, 480, 320}},
        {{0, 0, 128, 96}, {0, 0, 480, 320}, {0, 160, 240, 160}},
        // Entirely outside: width or height 0, never negative.
        {{0, 0, 128, 96}, {300, 0, 100, 100}, {300, 160, 0, 0}},
        {{128, 96, 128, 96}, {0, 0, 100, 100}, {240, 0, 0, 100}},
    };
    for (const auto& c : cases) {
        Main2dSetWindow0Position(c.window.x, c.window.y, c.window.x + c.window.width, c.window.y + c.window.height);
        s32 x = c.in[0], y = c.in[1], w = c.in[2], h = c.in[3];
        Main2dClipToWindow0(&x, &y, &w, &h);
        EXPECT_EQ(x, c.out[0]);
        EXPECT_EQ(y, c.out[1]);
        EXPECT_EQ(w, c.out[2]);
        EXPECT_EQ(h, c.out[3]);
        EXPECT_GE(w, 0);
        EXPECT_GE(h, 0);
    }
}

TEST_F(GxStateTest, BgClippedToWindow0FollowsMainWindowAndOutsidePlanes)
{
    EXPECT_FALSE(GxBgClippedToWindow0(0, 1));
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    EXPECT_TRUE(GxBgClippedToWindow0(0, 1));
    EXPECT_TRUE(GxBgClippedToWindow0(1, 1)) << "the main window clips the sub engine's layers too";
    // A layer listed in the outside mask is also shown outside the window, so it must not be
    // clipped. Only the main mask is changed, which leaves the sub engine's layer clipped.
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG1, false);
    EXPECT_FALSE(GxBgClippedToWindow0(0, 1));
    EXPECT_TRUE(GxBgClippedToWindow0(1, 1)) << "each engine's own outside mask";
    GX_SetSubVisibleWindows(0);
    // This replaces the mask, so window 0 is off again; layer 2 is used because layer 1 is already
    // exempt on the main engine.
    GX_SetMainVisibleWindows(GX_WNDMASK_W1);
    EXPECT_FALSE(GxBgClippedToWindow0(0, 2)) << "window 1 is never honoured";
}

TEST_F(GxStateTest, AffineMatrixResetsToIdentity)
{
    EXPECT_EQ(GxGetMainBgAffine().a, 0) << "zero until the reset runs";
    // 4096 is 1.0 in this fixed-point format, so a and d at 4096 form the identity diagonal. The
    // general state reset leaves the matrix at zero.
    Main2dResetBgAffine();
    EXPECT_EQ(GxGetMainBgAffine().a, 4096);
    EXPECT_EQ(GxGetMainBgAffine().d, 4096);
    const FixedMatrix22 m{1, 2, 3, 4};
    Main2dSetBgAffine(&m, 100, 100, 0, 0);
    EXPECT_EQ(GxGetMainBgAffine().c, 3);
}

TEST_F(GxStateTest, ScratchBlockAndHooks)
{
    u16* s = GetScratchVram();
    ASSERT_NE(s, nullptr);
    // The whole declared size is writable (ASan checks the bounds).
    for (std::size_t i = 0; i < kScratchVramBytes / 2; ++i) s[i] = static_cast<u16>(i);
    EXPECT_EQ(ReturnThirtyTwo(), 32);
    u8 record[16];
    // The filler makes untouched bytes visible: 0 to 11 must be cleared, while byte 12 must keep
    // 0xAA.
    std::fill(std::begin(record), std::end(record), 0xAA);
    EXPECT_EQ(ClearRecord12(record), record);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(record[i], 0);
    EXPECT_EQ(record[12], 0xAA);
}

TEST(GxStateDeathTest, EngineIndexIsChecked)
{
    // Only 0 and 1 are engines, so 2 is the first index past the end and must end the process
    // instead of reading beyond the array.
    EXPECT_EXIT(GxGetEngineState(2), ::testing::ExitedWithCode(1), "index over.");
}

}  // namespace
