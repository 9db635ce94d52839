// The front end on the sample data tree, stepped frame by frame with the platform's game
// frame under an offscreen GL context: the logos, the movie part, the title with its menu
// where the layout puts it, New game, the difficulty choice and the field's first town.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

    // The town once faded in: a new game puts the player on the origin, which lies on the
    // town's cobbled main street; the town's grass fills most of the frame around it. The
    // player is a figure in a red shirt (RGB555 0x001F), its faces shaded by the way they
    // face: any pure red counts as the player's shirt.
    for (int i = 0; i < 60; ++i) step();
    const std::vector<u8> town = gl.Read();
    const auto grass = [](const std::array<u8, 4>& p) { return p[1] > p[0] + 24 && p[1] > p[2] + 24; };
    // Cobbles and their mortar are greys with a warm cast, neither dark nor white.
    const auto cobble = [](const std::array<u8, 4>& p) {
        return std::abs(p[0] - p[1]) < 24 && std::abs(p[1] - p[2]) < 24 && p[0] > 60 && p[0] < 230;
    };
    int x0 = gl.width(), x1 = -1, y0 = gl.height(), y1 = -1;
    long grassCount = 0, playerCount = 0;
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            const std::array<u8, 4> p = GlTestContext::At(town, gl.width(), x, y);
            if (grass(p)) {
                ++grassCount;
            } else if (p[0] >= 128 && p[1] < 12 && p[2] < 12) {
                ++playerCount;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    ASSERT_GT(playerCount, 25) << "the player";
    EXPECT_GT(grassCount, static_cast<long>(gl.width()) * gl.height() / 2) << "the town's grass";
    // A ring three pixels outside the shirt's box (crossing only the head and the legs): mostly
    // street.
    long ring = 0, street = 0;
    for (int y = y0 - 3; y <= y1 + 3; ++y)
        for (int x = x0 - 3; x <= x1 + 3; ++x) {
            const bool edge = x == x0 - 3 || x == x1 + 3 || y == y0 - 3 || y == y1 + 3;
            if (!edge || x < 0 || y < 0 || x >= gl.width() || y >= gl.height()) continue;
            ++ring;
            street += cobble(GlTestContext::At(town, gl.width(), x, y)) ? 1 : 0;
        }
    EXPECT_GT(street * 2, ring) << "the player stands on the street";
}

}  // namespace
