// The front end on the sample data tree, stepped frame by frame with the platform's game
// frame under an offscreen GL context: the logos, the movie part, the title with its menu
// where the layout puts it, New game, the difficulty choice and the field's first town.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program/game_frame.h"
#include "platform/frame/input.h"
#include "platform/port/data_folder.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/part/main/world_part.h"
#include "user/part/part_api.h"
#include "user/title/logo_sequence.h"
#include "user/title/title_part.h"

namespace {

int g_movieOpens = 0;
void NoInit() {}
void CountOpen(const char*) { ++g_movieOpens; }
bool NoResume() { return true; }
const title::MoviePlayerCalls kNoMovie = {&NoInit, &CountOpen, &NoResume};

class FrontRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-front-run");
        ASSERT_TRUE(orvtool::MakeSampleTree(tree_->root()));
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite()
    {
        title::SetMoviePlayerCalls(nullptr);
        SndBridgeTerminate();
        tree_.reset();
    }
    void SetUp() override
    {
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
        title::SetMoviePlayerCalls(&kNoMovie);
    }

    static void step(u16 pad = 0)
    {
        frame::OS_SetPadWord(pad);
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static bool runUntilPart(s32 id, int limit)
    {
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) step();
        return gmGetCurrentPartId() == id;
    }
    // The vertical centre (frame rows) of the pixels close to a colour; -1 when none.
    static double RowCentre(const std::vector<u8>& image, int width, int height, const orvtool::TitleCellSpec& c)
    {
        double sum = 0;
        long count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::array<u8, 4> p = GlTestContext::At(image, width, x, y);
                if (RgbDistance(p, {c.r, c.g, c.b, 255}) < 12) {
                    sum += y;
                    ++count;
                }
            }
        return count > 200 ? sum / static_cast<double>(count) : -1.0;
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
};

TEST_F(FrontRunTest, LogosMovieTitleNewGameDifficultyAndTheTown)
{
    ASSERT_TRUE(runUntilPart(1, 600)) << "the backup check did not hand over to the logo";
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
}

}  // namespace
