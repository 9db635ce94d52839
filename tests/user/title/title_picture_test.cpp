// The title screen on the sample data tree, drawn by the platform's game frame into an
// 800x480 window: the 480x320 frame letterboxed at 3:2 (black bars left and right), the menu
// labels only in the menu column, and the game's name only once, on the logo.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/frame/input.h"
#include "platform/frame/view.h"
#include "platform/port/data_folder.h"
#include "program/game_frame.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/framework/part/part_api.h"
#include "user/title/logo_sequence.h"

namespace {

void NoInit() {}
void NoOpen(const char*) {}
bool NoResume() { return true; }
const title::MoviePlayerCalls kNoMovie = {&NoInit, &NoOpen, &NoResume};

constexpr int kWindowW = 800, kWindowH = 480;
// 3:2 inside 800x480: 720 wide, centred.
constexpr int kBoxX = 40, kBoxW = 720;

GlTestContext& Window()
{
    static GlTestContext context(kWindowW, kWindowH);
    return context;
}

std::array<u8, 4> Colour(const orvtool::TitleCellSpec& c) { return {c.r, c.g, c.b, 255}; }

// Window x of a frame x, window y of a frame y (scale 1.5 in the letterbox).
int WindowX(double frameX) { return kBoxX + static_cast<int>(frameX * 1.5); }
int WindowY(double frameY) { return static_cast<int>(frameY * 1.5); }

struct Span {
    int count = 0, x0 = kWindowW, x1 = -1, y0 = kWindowH, y1 = -1;
};

Span Find(const std::vector<u8>& image, const std::array<u8, 4>& colour)
{
    Span s;
    for (int y = 0; y < kWindowH; ++y)
        for (int x = 0; x < kWindowW; ++x) {
            if (RgbDistance(GlTestContext::At(image, kWindowW, x, y), colour) >= 12) continue;
            ++s.count;
            s.x0 = std::min(s.x0, x);
            s.x1 = std::max(s.x1, x);
            s.y0 = std::min(s.y0, y);
            s.y1 = std::max(s.y1, y);
        }
    return s;
}

TEST(TitlePicture, LetterboxedAtThreeToTwoWithEachItemOnceInsideTheFrame)
{
    if (!Window().ok()) GTEST_SKIP() << "no GL context";
    orvtest::ScratchDataTree tree("orv-title-picture");
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    ASSERT_TRUE(OS_SetSaveFilePath((tree.root() + "/SAVE.BIN").c_str()));
    title::SetMoviePlayerCalls(&kNoMovie);
    frame::SetWindowSize(kWindowW, kWindowH);
    auto step = [] {
        frame::OS_SetPadWord(0);
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    for (int i = 0; i < 1200 && gmGetCurrentPartId() != 3; ++i) step();
    ASSERT_EQ(gmGetCurrentPartId(), 3) << "the front end did not reach the title";
    for (int i = 0; i < 40; ++i) step();  // faded in, menu shown
    const std::vector<u8> image = Window().Read();

    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ((std::array<GLint, 4>{vp[0], vp[1], vp[2], vp[3]}), (std::array<GLint, 4>{kBoxX, 0, kBoxW, kWindowH}));

    // The bars are black, every pixel of them.
    int lit = 0;
    for (int y = 0; y < kWindowH; ++y)
        for (int x : {0, 1, kBoxX - 1, kBoxX + kBoxW, kWindowW - 1})
            if (RgbDistance(GlTestContext::At(image, kWindowW, x, y), {0, 0, 0, 255}) != 0) ++lit;
    for (int x = 0; x < kWindowW; ++x)
        if (x < kBoxX || x >= kBoxX + kBoxW)
            for (int y = 0; y < kWindowH; y += 7)
                if (RgbDistance(GlTestContext::At(image, kWindowW, x, y), {0, 0, 0, 255}) != 0) ++lit;
    EXPECT_EQ(lit, 0) << "pixels drawn in the letterbox bars";
    // Inside the box the background reaches both edges.
    EXPECT_NE(RgbDistance(GlTestContext::At(image, kWindowW, kBoxX, 100), {0, 0, 0, 255}), 0);
    EXPECT_NE(RgbDistance(GlTestContext::At(image, kWindowW, kBoxX + kBoxW - 1, 100), {0, 0, 0, 255}), 0);

    // No saves: New game on the second row, Quit below it, each plate 160 points wide centred
    // on x 240 and nowhere else (the round buttons at x 432 show no label).
    const Span newGame = Find(image, Colour(orvtool::kTitleCells[0]));
    const Span quit = Find(image, Colour(orvtool::kTitleCells[5]));
    ASSERT_GT(quit.count, 1000);
    ASSERT_GT(newGame.count, 1000);
    EXPECT_NEAR(quit.x0, WindowX(160), 1);
    EXPECT_NEAR(quit.x1, WindowX(320) - 1, 1);
    EXPECT_NEAR(quit.y0, WindowY(155 + 80 - 12), 1);
    EXPECT_NEAR(quit.y1, WindowY(155 + 80 + 12) - 1, 1);
    EXPECT_LE(newGame.x1, WindowX(320)) << "a New game label right of the menu";
    EXPECT_NEAR(newGame.y0, WindowY(155 + 40 - 12), 1);
    EXPECT_NEAR(newGame.y1, WindowY(155 + 40 + 12) - 1, 1);
    EXPECT_EQ(Find(image, Colour(orvtool::kTitleCells[1])).count, 0) << "no Load row";
    EXPECT_EQ(Find(image, Colour(orvtool::kTitleCells[3])).count, 0) << "no Continue row";

    // The game's name once: the logo's plate at y 94 (20 points above and below), none at the
    // absent entries' row 160.
    const Span name = Find(image, Colour(orvtool::kTitleCells[2]));
    ASSERT_GT(name.count, 200);
    EXPECT_GE(name.y0, WindowY(94 - 20) - 1);
    EXPECT_LE(name.y1, WindowY(94 + 20)) << "the game's name drawn below the logo";
    EXPECT_GE(name.x0, WindowX(140) - 1);
    EXPECT_LE(name.x1, WindowX(340));

    // The bottom line stays inside the frame's lower edge.
    const Span bottom = Find(image, Colour(orvtool::kTitleCells[4]));
    ASSERT_GT(bottom.count, 200);
    EXPECT_NEAR(bottom.x0, WindowX(120), 1);
    EXPECT_NEAR(bottom.x1, WindowX(360) - 1, 1);

    title::SetMoviePlayerCalls(nullptr);
    SndBridgeTerminate();
}

}  // namespace
