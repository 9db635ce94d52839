/*
 * Checks the view arithmetic in whole pixels: fitting a centred picture into a window, and mapping
 * a rectangle in 480 x 320 frame units through the resulting viewport. The last tests go through
 * recorded state instead, where the window size and viewport set by one call decide what later
 * calls return. That state outlives a test, so they finish by setting the window size and flags
 * again.
 */
#include "platform/frame/view.h"

#include <gtest/gtest.h>

namespace {

using frame::LetterboxRect;
using frame::ScissorRect;
using frame::SetupViewportRect;

// Failures are reported at these lines rather than the caller's, which is why the table test adds
// a SCOPED_TRACE.
void ExpectRect(const ViewportRect& r, s32 x, s32 y, s32 w, s32 h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(LetterboxTest, PinnedSinglePrecisionResults)
{
    const f32 wide = 800.0f / 480.0f;
    // For 800 x 800 at 1.5 the width limits: 800 / 1.5 = 533.3 gives height 533, and (800 - 533) /
    // 2 = 133.5 gives y 133. Fractions are cut, not rounded.
    const struct {
        s32 w, h;
        f32 aspect;
        ViewportRect expected;
    } cases[] = {
        {1920, 1080, 1.5f, {150, 0, 1620, 1080}},
        {800, 800, 1.5f, {0, 133, 800, 533}},
        {800, 480, 0.0f, {40, 0, 720, 480}},  // aspect 0 counts as 1.5
        {480, 320, 1.5f, {0, 0, 480, 320}},
        // Single and double precision differ here; single precision is the rule.
        {1920, 1080, wide, {60, 0, 1800, 1080}},
        {1024, 600, 1.5f, {62, 0, 900, 600}},
        {800, 480, wide, {0, 0, 800, 480}},
        {1000, 1000, wide, {0, 200, 1000, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.aspect);
        const ViewportRect r = LetterboxRect(c.w, c.h, c.aspect);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(SetupViewportTest, IntegerProportions)
{
    // True selects 800:480 and false 3:2, so 1080 * 800 / 480 = 1800 leaves a margin of 60 on each
    // side.
    ExpectRect(SetupViewportRect(1920, 1080, true), 60, 0, 1800, 1080);
    ExpectRect(SetupViewportRect(1920, 1080, false), 150, 0, 1620, 1080);
    ExpectRect(SetupViewportRect(800, 480, true), 0, 0, 800, 480);
    ExpectRect(SetupViewportRect(800, 480, false), 40, 0, 720, 480);
    ExpectRect(SetupViewportRect(800, 800, false), 0, 133, 800, 533);
    ExpectRect(SetupViewportRect(640, 1000, true), 0, 308, 640, 384);
}

TEST(ScissorTest, MapsFrameRectThroughViewport)
{
    const ViewportRect v = SetupViewportRect(1920, 1080, true);
    ExpectRect(ScissorRect(v, 0, 0, 480, 320), 60, 0, 1800, 1080);
    // One frame unit is 1800 / 480 = 3.75 by 1080 / 320 = 3.375 pixels, and both sizes are cut to
    // 3.
    ExpectRect(ScissorRect(v, 240, 160, 1, 1), 60 + 900, 540, 3, 3);
    // Offsets are cut before the viewport origin is added: 7 * 100 / 480 = 1.46 gives 10 + 1, and
    // 7 * 100 / 320 = 2.19 gives 20 + 2. The y axis is not flipped.
    ExpectRect(ScissorRect({10, 20, 100, 100}, 7, 7, 10, 10), 11, 22, 2, 3);
}

TEST(ViewStateTest, WindowLetterboxFollowsRecordedAspect)
{
    frame::SetWindowSize(1920, 1080);
    // An empty rectangle has no proportions of its own, so the flag alone picks the aspect.
    OS_SetViewportRect(0, 0, 0, 0, false);
    ExpectRect(frame::UpdateWindowLetterbox(), 150, 0, 1620, 1080);
    // The update also stores its result as the current viewport record.
    ExpectRect(frame::ViewportRecord(), 150, 0, 1620, 1080);
    OS_SetViewportRect(0, 0, 0, 0, true);
    EXPECT_FLOAT_EQ(frame::LetterboxAspect(), 800.0f / 480.0f);
    ExpectRect(frame::UpdateWindowLetterbox(), 60, 0, 1800, 1080);
    OS_SetViewportRect(0, 0, 801, 480, true);  // the recorded rectangle's own proportions
    EXPECT_FLOAT_EQ(frame::LetterboxAspect(), 801.0f / 480.0f);
    EXPECT_EQ(OS_GetWindowWidth(), 1920);
    EXPECT_EQ(OS_GetFrameWidth(), 480);
    EXPECT_EQ(OS_GetFrameHeight(), 320);
    frame::SetWindowSize(800, 480);
}

TEST(ViewStateTest, SmallFlags)
{
    OS_SetFieldFlag(7);
    EXPECT_EQ(OS_GetFieldFlag(), 7);
    OS_SetFieldFlag(0);
    OS_SetScreenFlip(true);
    EXPECT_TRUE(OS_GetScreenFlip());
    OS_SetScreenFlip(false);
    OS_SetSkipDraw(1);
    EXPECT_EQ(OS_GetSkipDraw(), 1u);
    OS_SetSkipDraw(0);
}

}  // namespace
