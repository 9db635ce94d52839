// The two screen performances, read back from the 2D register state frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "user/egs/screen/egs_screen_performance.h"

namespace {

// Runs the two screen performances through setup, repeated step calls and finish, and checks how
// many calls they take, what the registers hold at chosen frames and what finish puts back. A step
// answers true while more remain, so the total includes the call that answers false. The heap,
// register state and fade records are process-wide, so SetUp prepares them before each test.
class ScreenPerformanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        GxResetAllState();
        DGSFadeReset();
    }
};

// The count of step() calls up to and including the first that answers false.
int CallsUntilDone(ScreenPerformance& sp)
{
    // Starts at 1 because the call that answers false ends the loop without being counted. A
    // performance that never ends yields 1000, which fails the caller's comparison instead of
    // hanging.
    int calls = 1;
    while (sp.step() && calls < 1000) ++calls;
    return calls;
}

TEST_F(ScreenPerformanceTest, BlurRotateEndsOnItsThirtyEighthCallWithTheScreenWhite)
{
    SPBlurRotate sp;
    sp.setup(true);
    // Five ramp calls and 33 rotation calls make 38.
    EXPECT_EQ(CallsUntilDone(sp), 38);
    EXPECT_EQ(GX_GetMainBrightness(), 16);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG3);
    EXPECT_EQ(GxGetBackdropColour(0), 0x7FFF);
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(main.bgPriority[0], 3);
    EXPECT_EQ(main.bgPriority[1], 2);
    EXPECT_EQ(main.bgPriority[2], 1);
    EXPECT_EQ(main.bgPriority[3], 0);
    EXPECT_EQ(main.blendFirstPlanes, GX_PLANEMASK_BG3);
    EXPECT_EQ(main.blendSecondPlanes, GX_PLANEMASK_BG2);
    sp.finish();
    // The last rotation frame leaves an angle of 5097 x 32, or 32032 after the wrap, nearly half a
    // turn. The identity matrix (4096 is 1.0) therefore shows that finish undoes the rotation.
    const FixedMatrix22& m = GxGetMainBgAffine();
    EXPECT_EQ(m.a, 4096);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_EQ(m.d, 4096);
}

TEST_F(ScreenPerformanceTest, BlurRotateAtRotationFrameTwentyTurnsAndWhitens)
{
    SPBlurRotate sp;
    sp.setup(true);
    // Ramp: the sub screen brightens 0, 4, 8, 12, 16.
    for (s32 i = 0; i < 5; ++i) {
        EXPECT_TRUE(sp.step());
        if (i < 4) {
            EXPECT_EQ(GX_GetSubBrightness(), 4 * i);
        }
    }
    // Both ends count, so this makes 21 calls, for rotation frames 0 to 20.
    for (int i = 0; i <= 20; ++i) EXPECT_TRUE(sp.step());
    // angle = 5097 x 20 = 101940 = 36404 after the 16-bit wrap.
    const double radians = 36404.0 * 2.0 * std::numbers::pi / 65536.0;
    const s32 c = static_cast<s32>(std::lround(std::cos(radians) * 4096));
    const s32 s = static_cast<s32>(std::lround(std::sin(radians) * 4096));
    const FixedMatrix22& m = GxGetMainBgAffine();
    EXPECT_EQ(m.a, c);
    EXPECT_EQ(m.b, s);
    EXPECT_EQ(m.c, -s);
    EXPECT_EQ(m.d, c);
    // Whitening starts at 1 on frame 18, so frame 20 gives 20 - 17 = 3.
    EXPECT_EQ(GX_GetMainBrightness(), 3);
    sp.finish();
}

TEST_F(ScreenPerformanceTest, BlurRotateWithTheOwnersFlagLeavesBrightnessAlone)
{
    SPBlurRotate sp;
    sp.keepBrightness = 1;
    sp.setup(false);
    // A value that neither the ramp nor the whitening would leave in place, so any write to the
    // main brightness shows at the end. The call count stays 38: the flag changes the brightness,
    // not the timing.
    GX_SetMainBrightness(-5);
    EXPECT_EQ(CallsUntilDone(sp), 38);
    EXPECT_EQ(GX_GetMainBrightness(), -5);
    EXPECT_EQ(GX_GetSubBrightness(), 0);
}

TEST_F(ScreenPerformanceTest, MosaicNarrowEndsOnItsTwentyFirstCallAndFewerWhenTheSubScreenIsDark)
{
    // A recognisable colour, so that the check after finish can tell a restored backdrop from one
    // left black by setup.
    GxSetBackdropColour(0, 0x1234);
    SPMosaicNarrow sp;
    sp.setup(true);
    EXPECT_EQ(GxGetBackdropColour(0), 0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(sp.step());
    EXPECT_EQ(GX_GetSubBrightness(), -16);
    EXPECT_EQ(GX_GetMainVisibleWindows(), GX_WNDMASK_W0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sp.step());
    // Frame 2 of the closing: (16, 12)-(239, 180).
    const GxRect& w = GxGetEngineState(0).window[0];
    EXPECT_EQ(w.x, 16);
    EXPECT_EQ(w.y, 12);
    EXPECT_EQ(w.x + w.width, 239);
    EXPECT_EQ(w.y + w.height, 180);
    // Five ramp calls and three closing calls have been made. The loop leaves out the call that
    // answers false, hence the + 1 below: 5 + 16 = 21.
    int calls = 8;
    while (sp.step()) ++calls;
    EXPECT_EQ(calls + 1, 21);
    EXPECT_EQ(GX_GetMainBrightness(), -16);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    EXPECT_EQ(GX_GetMainVisibleWindows(), 0u);
    sp.finish();
    EXPECT_EQ(GxGetBackdropColour(0), 0x1234);

    SPMosaicNarrow dark;
    GX_SetSubBrightness(-16);
    dark.setup(true);
    // With the sub screen already at -16 the ramp takes one call instead of five, so 1 + 16 = 17.
    EXPECT_EQ(CallsUntilDone(dark), 17);
    dark.finish();
}

TEST_F(ScreenPerformanceTest, BuffersZeroAndOneComeFromTheSystemHeapAndAllGoBack)
{
    SPBlurRotate roomy;
    roomy.setup(true);
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_NE(roomy.buffer(i), nullptr);
        EXPECT_EQ(roomy.bufferFromSystemHeap(i), i < 2) << i;
    }
    roomy.finish();
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(roomy.buffer(i), nullptr);
    // The platform's system heap always reports room, so the application-heap branch for
    // buffers 0 and 1 cannot be reached from here.
}

TEST_F(ScreenPerformanceTest, BlurRotateRestartsTheBlankCountdownWhenItsRampEnds)
{
    ds::CSystem& system = ds::CSystem::instance();
    system.setFrameRate(15);
    SPBlurRotate sp;
    sp.setup(false);
    while (system.getBlankCount() > 0) system.decrementBlankCount();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(sp.step());
        EXPECT_EQ(system.getBlankCount(), 0) << "ramp frame " << i;
    }
    // The fifth ramp frame sets the layer up: 60 / 15 blanks to the next frame.
    EXPECT_TRUE(sp.step());
    EXPECT_EQ(sp.phase(), 1u);
    EXPECT_EQ(system.getBlankCount(), 4);
    // The system object is shared by the whole process, so the frame rate set here must not carry
    // over into later tests.
    system.reset();
}

}  // namespace
