// The screen flash drawn frame by frame and read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/dgs/fade/dgs_screen_flash.h"
#include "tests/support/gl_test_context.h"

namespace {

// Steps a screen flash one draw at a time in a real GL context and turns the pixel at the centre
// into one character per frame, so a whole blink pattern can be compared as a string. Drawing also
// advances the flash's frame count, so each call to Frame uses up one frame.
class ScreenFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        // Skip-draw is global and the long blink test switches it on, so it is cleared before each
        // test.
        OS_SetSkipDraw(0);
        Geo3dResetState();
        Set3dDrawEnabled(true);
    }
    // One frame of the scene; '#' when the centre shows the flash colour, '.' when black.
    char Frame(dgs::ScreenFlash& flash, std::array<u8, 4> colour)
    {
        GlTestContext::Shared().BeginFrame();
        glDisable(GL_ALPHA_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        flash.draw();
        const auto p = GlTestContext::At(GlTestContext::Shared().Read(), 480, 240, 160);
        if (ColourDistance(p, colour) <= 2) return '#';
        // A colour that is neither the flash's nor black gives '?', which fails the string
        // comparison.
        return p[0] == 0 && p[1] == 0 && p[2] == 0 ? '.' : '?';
    }
};

TEST_F(ScreenFlashTest, BlinkShowsItsPeriodsThenStops)
{
    dgs::ScreenFlash flash;
    flash.setBlink(3, 4, 4, 0x001F);
    // 3 periods of 4 frames on and 4 off: 3 x (4 + 4) = 24, so the last 6 of the 30 frames stay
    // black.
    EXPECT_EQ(flash.totalFrames, 24);
    std::string seen;
    for (int i = 0; i < 30; ++i) seen += Frame(flash, {255, 0, 0, 255});
    EXPECT_EQ(seen, "####....####....####..........");
    EXPECT_FALSE(flash.isActive());
}

TEST_F(ScreenFlashTest, EndlessFlashAndRefusedSettings)
{
    dgs::ScreenFlash flash;
    EXPECT_EQ(flash.flags, 1u);
    EXPECT_FALSE(flash.isActive());
    EXPECT_EQ(Frame(flash, {255, 255, 255, 255}), '.') << "a flash that was never set draws nothing";
    // A total of -1 never runs out; the 2 is both the on and the off length.
    flash.setFlash(-1, 2, 0x03E0);  // green, endless
    std::string seen;
    for (int i = 0; i < 12; ++i) seen += Frame(flash, {0, 255, 0, 255});
    EXPECT_EQ(seen, "##..##..##..");
    for (int i = 0; i < 200; ++i) flash.draw();
    EXPECT_TRUE(flash.isActive());

    flash.setFlash(-2, 5, 0x001F);
    flash.setFlash(10, 0, 0x001F);
    EXPECT_EQ(flash.onFrames, 2u) << "both refused: the flash is unchanged";
    EXPECT_EQ(flash.c0, 0x03E0);
    EXPECT_EQ(flash.totalFrames, -1);

    // The total cuts the pattern short: on, off, on, then stopped.
    flash.setFlash(3, 1, 0x7C00);  // blue, three frames
    seen.clear();
    for (int i = 0; i < 5; ++i) seen += Frame(flash, {0, 0, 255, 255});
    EXPECT_EQ(seen, "#.#..");

    flash.reset();
    EXPECT_EQ(flash.flags, 1u);
    EXPECT_EQ(flash.depth, 900 * 4096);
    EXPECT_EQ(flash.bottomRight[0], 256);
    EXPECT_EQ(flash.bottomRight[1], 191);
    EXPECT_EQ(flash.c3, 0x7FFF);
    EXPECT_EQ(flash.alpha, 31);
}

TEST_F(ScreenFlashTest, LongBlinksKeepAPositiveTotal)
{
    dgs::ScreenFlash flash;
    // 255 periods of 200 + 200 frames: 102,000 frames, past 16 bits.
    flash.setBlink(255, 200, 200, 0x001F);
    EXPECT_EQ(flash.totalFrames, 102000);
    OS_SetSkipDraw(1);  // only the counting matters here
    // 102000 cut to 16 bits would be 36464, or negative if signed; 40000 draws go past that point.
    for (int i = 0; i < 40000; ++i) flash.draw();
    OS_SetSkipDraw(0);
    EXPECT_TRUE(flash.isActive()) << "neither endless nor stopped early";
    // The product does not fit 32 bits, so the total is held at the largest positive value and
    // cannot turn into a negative, endless one.
    flash.setBlink(255, 0xFFFFFFFF, 0xFFFFFFFF, 0x001F);
    EXPECT_EQ(flash.totalFrames, 0x7FFFFFFF);
}

}  // namespace
