// Fades and colour planes drawn for real and read back; the expected colours are worked out
// from the brightness levels and plane colours alone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "program/game_frame.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/gl_test_context.h"

namespace {

using Rgba = std::array<u8, 4>;

class FadeRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        DGSFadeReset();
        OS_SetSkipDraw(0);
    }
    // The frame cleared to a colour, then the brightness overlay.
    std::vector<u8> Frame(float grey)
    {
        GlTestContext::Shared().BeginFrame();
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GX_DrawMainOverlay();
        return GlTestContext::Shared().Read();
    }
    static Rgba Centre(const std::vector<u8>& img) { return GlTestContext::At(img, 480, 240, 160); }
};

TEST_F(FadeRenderTest, BrightnessOfEachFadeStepShowsOverTheFrame)
{
    // A white frame fading to black: each step darkens it to 255 * (16 + b) / 16.
    DGSFadeOut(true, false, false);
    for (int step = 1; step <= 15; ++step) {
        DGSFadeUpdate();
        const s32 b = dgs::FadeRecord(0).current;
        const double expected = 255.0 * (16 + b) / 16;
        const Rgba p = Centre(Frame(1.0f));
        EXPECT_NEAR(p[0], expected, 2.0) << "step " << step << " brightness " << b;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
    EXPECT_EQ(Centre(Frame(1.0f))[0], 0);
    // Back in: black at the start, the untouched white at the end.
    DGSFadeIn(true, false);
    while (dgs::FadeRecord(0).active) DGSFadeUpdate();
    EXPECT_EQ(Centre(Frame(1.0f))[0], 255);

    // A black frame fading to white lightens to 255 * b / 16.
    DGSFadeOut(true, false, true);
    for (int step = 1; step <= 15; ++step) {
        DGSFadeUpdate();
        const s32 b = dgs::FadeRecord(0).current;
        EXPECT_NEAR(Centre(Frame(0.0f))[0], 255.0 * b / 16, 2.0) << "step " << step;
    }
}

class ColorPlaneRenderTest : public FadeRenderTest {
protected:
    void SetUp() override
    {
        FadeRenderTest::SetUp();
        Geo3dResetState();
        Set3dDrawEnabled(true);
        DGSColorPlaneInitAll();
    }
    std::vector<u8> Draw(const dgs::ScreenColorPlane& plane)
    {
        GlTestContext::Shared().BeginFrame();
        glDisable(GL_ALPHA_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        plane.draw();
        return GlTestContext::Shared().Read();
    }
    // The plane's coordinates map to the frame keeping its aspect: the 256 columns across the
    // width, rows 96 -/+ 85.33 down the height.
    static double PlaneYOfRow(int row) { return 96.0 - 256.0 / 3.0 + (row + 0.5) * (512.0 / 3.0) / 320.0; }
};

TEST_F(ColorPlaneRenderTest, CornerColoursSpreadAcrossAndDown)
{
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(1);
    plane.setEnable(true);
    plane.alpha = 31;
    const u16 red = 0x001F, blue = 0x7C00;
    // Colours 1 (top left) and 0 (bottom left) red, 3 (top right) and 2 (bottom right) blue.
    plane.colors[0] = red;
    plane.colors[1] = red;
    plane.colors[2] = blue;
    plane.colors[3] = blue;
    auto img = Draw(plane);
    for (int x : {5, 120, 240, 400, 474}) {
        const double u = (x + 0.5) / 480.0;
        const Rgba p = GlTestContext::At(img, 480, x, 160);
        EXPECT_NEAR(p[0], 255 * (1 - u), 3.0) << x;
        EXPECT_NEAR(p[2], 255 * u, 3.0) << x;
        EXPECT_EQ(p[1], 0);
    }
    // Top corners (1 and 3) red, bottom corners (0 and 2) blue.
    plane.colors[1] = red;
    plane.colors[3] = red;
    plane.colors[0] = blue;
    plane.colors[2] = blue;
    img = Draw(plane);
    for (int row : {3, 80, 160, 300, 316}) {
        const double v = PlaneYOfRow(row) / 192.0;
        const Rgba p = GlTestContext::At(img, 480, 240, row);
        EXPECT_NEAR(p[0], 255 * (1 - v), 3.0) << row;
        EXPECT_NEAR(p[2], 255 * v, 3.0) << row;
    }
}

TEST_F(ColorPlaneRenderTest, AlphaBlendsAndHiddenPlanesDrawNothing)
{
    for (u32 i : {1u, 2u}) {
        dgs::ScreenColorPlane& plane = dgs::ColorPlane(i);
        plane.setEnable(true);
        plane.alpha = 16;  // white at 16/31 over black
        const Rgba p = Centre(Draw(plane));
        EXPECT_NEAR(p[0], 255.0 * 16 / 31, 2.0) << "plane " << i;
        plane.alpha = 0;
        EXPECT_EQ(Centre(Draw(plane))[0], 0) << "alpha 0 draws nothing";
        plane.alpha = 31;
        plane.setVisible(false);
        EXPECT_EQ(Centre(Draw(plane))[0], 0) << "hidden";
        plane.setVisible(true);
        plane.setEnable(false);
        EXPECT_EQ(Centre(Draw(plane))[0], 0) << "disabled";
    }
    // The alpha fade drawn frame by frame.
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(1);
    plane.setEnable(true);
    plane.alpha = 0;
    plane.fadeAlpha(2, 31);
    DGSColorPlaneUpdateAll();
    EXPECT_NEAR(Centre(Draw(plane))[0], 255.0 * 15 / 31, 2.0);
    DGSColorPlaneUpdateAll();
    EXPECT_EQ(Centre(Draw(plane))[0], 255);
}

}  // namespace

// The frame library calls the game's per-frame entry; these tests run no game step.
void sysMainFrame() {}
