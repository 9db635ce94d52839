// The front end on the sample data tree, stepped frame by frame with the platform's game
// frame under an offscreen GL context: the logos, the movie part, the title with its menu
// where the layout puts it, New game, the difficulty choice and the field's first town.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/user/title/movie_free_run.h"
#include "platform/frame/input.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/part/main/world_part.h"
#include "user/title/logo_sequence.h"
#include "user/title/title_part.h"

namespace {

int g_movieOpens = 0;
void NoInit() {}
void CountOpen(const char*) { ++g_movieOpens; }
bool NoResume() { return true; }
const title::MoviePlayerCalls kNoMovie = {&NoInit, &CountOpen, &NoResume};

class FrontRunTest : public titletest::MovieFreeRunTest<&kNoMovie> {
protected:
    // The vertical centre (frame rows) of the box around the pixels close to a colour (a label's
    // plate, its text cut out); -1 when none.
    static double RowCentre(const std::vector<u8>& image, int width, int height, const orvtool::TitleCellSpec& c)
    {
        int first = height, last = -1;
        long count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::array<u8, 4> p = GlTestContext::At(image, width, x, y);
                if (RgbDistance(p, {c.r, c.g, c.b, 255}) < 12) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                    ++count;
                }
            }
        return count > 200 ? (first + last) / 2.0 : -1.0;
    }

};

TEST_F(FrontRunTest, LogosMovieTitleNewGameDifficultyAndTheTown)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    ASSERT_TRUE(runUntilPart(2, 400)) << "the logo sequence did not request the movie part";
    ASSERT_TRUE(runUntilPart(3, 100)) << "the movie part did not move on to the title";
    EXPECT_EQ(g_movieOpens, 1);
    for (int i = 0; i < 30; ++i) step();

    // The title: with no saves New game sits on the second row and Quit below it.
    GlTestContext& gl = GlTestContext::Shared();
    const std::vector<u8> title = gl.Read();
    // The title letterboxes the frame into the program's window: rows of the logical 480x320
    // frame land where the viewport puts them (GL rows count from the bottom).
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    const double scale = vp[3] / 320.0;
    const double top = gl.height() - (vp[1] + vp[3]);
    const double newGame = RowCentre(title, gl.width(), gl.height(), orvtool::kTitleCells[0]);
    const double quit = RowCentre(title, gl.width(), gl.height(), orvtool::kTitleCells[5]);
    EXPECT_NEAR(newGame, top + (155 + 40) * scale, 2);
    EXPECT_NEAR(quit, top + (155 + 80) * scale, 2);
    EXPECT_LT(RowCentre(title, gl.width(), gl.height(), orvtool::kTitleCells[3]), 0.0) << "no Continue row";
    // Behind the menu the background screen of the common archive: its sky and its ground at the
    // frame's left edge, clear of the centred cells (frame rows 120 and 300).
    std::string error;
    const lettering::Picture back = orvtool::ScreenPicture(2, &error);
    ASSERT_FALSE(back.empty()) << error;
    const int left = vp[0] + 3, upper = static_cast<int>(top + 120 * scale),
              lower = static_cast<int>(top + 300 * scale);
    for (const auto& [row, frameRow] : {std::pair{upper, 120}, std::pair{lower, 300}}) {
        const lettering::Rgba want = back.at(1, frameRow);
        EXPECT_LT(RgbDistance(GlTestContext::At(title, gl.width(), left, row), {want.r, want.g, want.b, 255}), 12)
            << "frame row " << frameRow;
    }
    // The labels are text on their plates: inside New game's plate, pixels of the text's dark
    // colour.
    long letters = 0;
    const int rowNewGame = static_cast<int>(newGame);
    for (int x = vp[0] + static_cast<int>(170 * scale); x < vp[0] + static_cast<int>(310 * scale); ++x)
        if (RgbDistance(GlTestContext::At(title, gl.width(), x, rowNewGame), {24, 24, 32, 255}) < 40) ++letters;
    EXPECT_GT(letters, 4) << "no text on the New game label";

    step(0x0002);
    step();
    ASSERT_TRUE(runUntilPart(4, 60)) << "New game did not reach the new-game part";
    ASSERT_TRUE(runUntilPart(27, 5));
    for (int i = 0; i < 40 && gmGetCurrentPartId() == 27; ++i) step();
    step(0x0002);
    step();
    ASSERT_TRUE(runUntilPart(part::WorldPart::kPartId, 60)) << "the difficulty did not start the field";
    for (int i = 0; i < 10; ++i) step();
    EXPECT_STREQ(part::WorldPart::instance().root().mapName, "t00_00");

    // The town once faded in: the sample town is one 8 x 8 ground square around the origin
    // (with the save point's small square east of it), and a new game puts the player on the
    // origin, so the player stands in the middle of the ground and nearly everything else is
    // the empty (black) clear colour. The player is a figure in a red shirt (RGB555 0x001F),
    // its faces shaded by the way they face: any pure red counts as the player. The shirt
    // shows about 40 pixels at this distance; it stands above the feet, so its lowest row
    // (the waist) is the one that lies over the ground.
    for (int i = 0; i < 60; ++i) step();
    const std::vector<u8> town = gl.Read();
    const std::array<u8, 4> ground{66, 66, 66, 255};  // RGB555 0x2108
    int gx0 = gl.width(), gx1 = -1, gy0 = gl.height(), gy1 = -1;
    long groundCount = 0, playerCount = 0, dark = 0;
    double px = 0;
    int waist = -1;
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            const std::array<u8, 4> p = GlTestContext::At(town, gl.width(), x, y);
            if (RgbDistance(p, ground) < 12) {
                ++groundCount;
                gx0 = std::min(gx0, x);
                gx1 = std::max(gx1, x);
                gy0 = std::min(gy0, y);
                gy1 = std::max(gy1, y);
            } else if (p[0] >= 128 && p[1] < 12 && p[2] < 12) {
                ++playerCount;
                px += x;
                waist = std::max(waist, y);
            } else if (RgbDistance(p, {0, 0, 0, 255}) < 12) {
                ++dark;
            }
        }
    ASSERT_GT(groundCount, 500) << "the town's ground";
    ASSERT_GT(playerCount, 25) << "the player";
    px /= static_cast<double>(playerCount);
    EXPECT_GT(px, gx0 + (gx1 - gx0) / 3.0);
    EXPECT_LT(px, gx1 - (gx1 - gx0) / 3.0);
    EXPECT_GT(waist, gy0);
    EXPECT_LT(waist, gy1);
    EXPECT_GT(dark, static_cast<long>(gl.width()) * gl.height() * 3 / 4) << "nothing else in the town";
}

}  // namespace
