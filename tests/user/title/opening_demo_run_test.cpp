// The opening demo drawn by the platform's game frame under an offscreen GL context, on the
// sample data tree: the walk's striped ground and the walker under the title menu, with the
// logo where the demo moves it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/user/title/movie_free_run.h"
#include "tools/orv-mkdata/sample_tree_demo.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/part/main/company_logo_part.h"
#include "user/title/logo_sequence.h"
#include "user/title/opening_demo_part.h"

namespace {

void NoInit() {}
void NoOpen(const char*) {}
bool NoResume() { return true; }
const title::MoviePlayerCalls kNoMovie = {&NoInit, &NoOpen, &NoResume};

std::array<u8, 4> Rgb555(u16 c)
{
    auto channel = [](u32 v) { return static_cast<u8>((v & 31) * 255 / 31); };
    return {channel(c), channel(c >> 5), channel(c >> 10), 255};
}

// Pixels near a colour inside a window rectangle: their count, their centre and the centre of
// the box around them (for plates whose text cuts pixels out).
struct Blob {
    long count = 0;
    double x = -1, y = -1;
    double boxX = -1, boxY = -1;
};
Blob Find(const std::vector<u8>& image, int width, int x0, int y0, int x1, int y1, const std::array<u8, 4>& colour)
{
    Blob b;
    double sx = 0, sy = 0;
    int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (RgbDistance(GlTestContext::At(image, width, x, y), colour) < 12) {
                sx += x;
                sy += y;
                ++b.count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (b.count > 0) {
        b.x = sx / static_cast<double>(b.count);
        b.y = sy / static_cast<double>(b.count);
        b.boxX = (left + right) / 2.0;
        b.boxY = (top + bottom) / 2.0;
    }
    return b;
}

class OpeningDemoRun : public titletest::MovieFreeRunTest<&kNoMovie> {};

TEST_F(OpeningDemoRun, TheWalkIsDrawnUnderTheMenuAndTheLogo)
{
    // From start-up to the logo, then over to the demo as the debug start menu would.
    ASSERT_TRUE(runToLogo());
    gmRequestPart(part::OpeningDemoPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(part::OpeningDemoPart::kPartId, 5));
    for (int i = 0; i < 80; ++i) step();  // faded in

    GlTestContext& gl = GlTestContext::Shared();
    const std::vector<u8> image = gl.Read();
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    const double scale = vp[3] / 320.0;
    const int left = vp[0], top = gl.height() - (vp[1] + vp[3]);
    const int right = left + vp[2], bottom = top + vp[3];
    auto frameX = [&](double x) { return left + x * scale; };
    auto frameY = [&](double y) { return top + y * scale; };
    // Colour search inside a rectangle of the frame (x0, y0)-(x1, y1).
    auto findIn = [&](int x0, int y0, int x1, int y1, const std::array<u8, 4>& colour) {
        return Find(image, gl.width(), static_cast<int>(frameX(x0)), static_cast<int>(frameY(y0)),
                    static_cast<int>(frameX(x1)), static_cast<int>(frameY(y1)), colour);
    };

    // The menu column (the round buttons on the right have no picture): New game on the
    // second row, Quit below it; no Continue row, no bottom picture.
    const orvtool::TitleCellSpec& newGame = orvtool::kTitleCells[0];
    const orvtool::TitleCellSpec& quit = orvtool::kTitleCells[5];
    const Blob ng = findIn(140, 0, 340, 320, {newGame.r, newGame.g, newGame.b, 255});
    const Blob qu = findIn(140, 0, 340, 320, {quit.r, quit.g, quit.b, 255});
    ASSERT_GT(ng.count, 200);
    ASSERT_GT(qu.count, 200);
    EXPECT_NEAR(ng.boxY, frameY(155 + 40), 2);
    EXPECT_NEAR(qu.boxX, frameX(240), 2);  // (the cursor covers the left end of New game)
    EXPECT_NEAR(qu.boxY, frameY(155 + 80), 2);
    const orvtool::TitleCellSpec& bottomCell = orvtool::kTitleCells[4];
    EXPECT_LT(Find(image, gl.width(), left, top, right, bottom, {bottomCell.r, bottomCell.g, bottomCell.b, 255}).count, 20)
        << "the bottom picture belongs to the ahead view";
    // The logo (the game's name on a plate with a rim of the cell's colour), centred at
    // (128, 98) of the frame (its lower edge meets the top label's box).
    const orvtool::TitleCellSpec& logo = orvtool::kTitleCells[2];
    const Blob lg = findIn(0, 40, 236, 130, {logo.r, logo.g, logo.b, 255});
    ASSERT_GT(lg.count, 200);
    EXPECT_NEAR(lg.boxX, frameX(128 + logo.x + logo.w / 2.0), 2);
    EXPECT_NEAR(lg.boxY, frameY(98 + logo.y + logo.h / 2.0), 2);

    // The 3D scene: both stripes of the ground fill much of the frame, and the walker stands
    // in the middle column above the centre: it walks beyond the point the camera looks at.
    const long framePixels = static_cast<long>(vp[2]) * vp[3];
    const Blob s0 = Find(image, gl.width(), left, top, right, bottom, Rgb555(orvtool::kDemoGroundColours[0]));
    const Blob s1 = Find(image, gl.width(), left, top, right, bottom, Rgb555(orvtool::kDemoGroundColours[1]));
    EXPECT_GT(s0.count, framePixels / 10);
    EXPECT_GT(s1.count, framePixels / 10);
    const Blob walker = Find(image, gl.width(), left, top, right, bottom, Rgb555(orvtool::kDemoWalkerColour));
    ASSERT_GT(walker.count, 500);
    EXPECT_LT(walker.y, frameY(160));
    // Its top edge, clear of the logo: centred on the frame.
    const Blob head = findIn(0, 0, 480, 76, Rgb555(orvtool::kDemoWalkerColour));
    ASSERT_GT(head.count, 100);
    EXPECT_NEAR(head.x, frameX(240), 3);

    // Its models go before the program's loaders do.
    part::OpeningDemoPart::instance().uninitialize();
}

}  // namespace
