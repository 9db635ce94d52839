// The screen performances seen frame by frame: every brightness, angle and window of each
// step, where the one-frame boundaries of the two transitions lie, and what each leaves set.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/math/angle.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/heap/ds_heap.h"
#include "user/egs/screen/egs_screen_performance.h"

namespace {

// Steps each transition by hand and compares the 2D registers with values computed from the frame
// number. Both begin with a five-step ramp on the sub screen, followed by 33 rotation steps for
// the blur or 16 closing steps for the mosaic. Registers and fade records outlive a test, so SetUp
// resets them, and it prepares the heap before a performance is set up.
class ScreenPerformanceFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        GxResetAllState();
        DGSFadeReset();
    }
    static void ExpectWindow0(s32 x0, s32 y0, s32 x1, s32 y1)
    {
        const GxRect& w = GxGetEngineState(0).window[0];
        EXPECT_EQ(w.x, x0);
        EXPECT_EQ(w.y, y0);
        // The window is kept as a corner and a size, so the far edges are checked as sums.
        EXPECT_EQ(w.x + w.width, x1);
        EXPECT_EQ(w.y + w.height, y1);
    }
};

TEST_F(ScreenPerformanceFramesTest, BlurRotateTurnsEveryFrameAndWhitensFromRotationFrameEighteen)
{
    SPBlurRotate sp;
    sp.setup(true);
    // An already dark sub screen is left dark by the ramp.
    GX_SetSubBrightness(-16);
    GX_SetMainBrightness(-5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(sp.step());
        EXPECT_EQ(GX_GetSubBrightness(), -16);
    }
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, GxBlendCoefficient(6, 10));
    for (s32 f = 0; f < 33; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(sp.step(), f < 32);
        // The product wraps at 16 bits, which is one full turn: frame 13 gives 66261, kept as 725.
        const u16 angle = static_cast<u16>(5097 * f);
        const FixedMatrix22& m = GxGetMainBgAffine();
        EXPECT_EQ(m.a, AngleCos(angle));
        EXPECT_EQ(m.b, AngleSin(angle));
        EXPECT_EQ(m.c, -AngleSin(angle));
        EXPECT_EQ(m.d, AngleCos(angle));
        if (f < 32) {
            // The -5 set above holds through frame 17, then brightness is 1 at frame 18 and 14 at
            // frame 31; the closing call jumps to 16.
            EXPECT_EQ(GX_GetMainBrightness(), f >= 18 ? f - 17 : -5);
        }
    }
    EXPECT_EQ(GX_GetMainBrightness(), 16);
    sp.finish();
}

TEST_F(ScreenPerformanceFramesTest, MosaicNarrowDarkensThenClosesItsWindowFrameByFrame)
{
    SPMosaicNarrow sp;
    sp.setup(true);
    for (s32 f = 0; f < 4; ++f) {
        EXPECT_TRUE(sp.step());
        EXPECT_EQ(GX_GetSubBrightness(), -4 * f) << f;
        EXPECT_EQ(GX_GetMainVisibleWindows(), 0u) << f;
    }
    EXPECT_TRUE(sp.step());
    EXPECT_EQ(GX_GetSubBrightness(), -16);
    EXPECT_EQ(dgs::FadeRecord(1).current, -16);
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(main.visiblePlanes, GX_PLANEMASK_BG3);
    EXPECT_EQ(main.window0InsidePlanes, GX_PLANEMASK_BG3);
    EXPECT_EQ(main.windowOutsidePlanes, 0u);
    ExpectWindow0(0, 0, 255, 192);
    for (s32 f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(sp.step(), f < 15);
        if (f < 15) {
            // At frame 14, the last one checked here, the window is (112, 84)-(143, 108).
            ExpectWindow0(8 * f, 6 * f, 255 - 8 * f, (32 - f) * 6);
            EXPECT_EQ(GX_GetMainBrightness(), 0);
        }
    }
    EXPECT_EQ(GX_GetMainBrightness(), -16);
    EXPECT_EQ(dgs::FadeRecord(0).current, -16);
    // The call that answers false also puts the window and planes back; main is a reference to the
    // live state, so it shows the change.
    EXPECT_EQ(main.window0InsidePlanes, 0x1Fu);
    EXPECT_EQ(main.windowOutsidePlanes, 0x1Fu);
    ExpectWindow0(0, 0, 255, 192);
    EXPECT_EQ(main.visiblePlanes, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    sp.finish();
}

}  // namespace
