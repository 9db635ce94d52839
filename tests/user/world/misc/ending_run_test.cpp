// The ending player as the cut-scene part runs it, on the game's text system: the page file
// and the message set read from the data tree, the texts placed on each screen, the fades and
// the page to resume from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/world/misc/ending_game_screens.h"
#include "user/world/misc/ending_task.h"

namespace {

// A word as the text system lays it out: its glyph items side by side on one line.
struct Word {
    u8 engine;
    s16 y;
    std::string text;
    s32 left, right;
};

class EndingRunTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        orvtool::EndingPageDesc both;
        both.screens = 3;
        both.fadeInFrames = 2;
        both.fadeOutFrames = 2;
        both.rows[0][0] = {1, 0, 12, 0, {{{7001, 1}, {}, {}}}};
        both.rows[1][1] = {3, 1, 12, 0, {{{7002, 1}, {7003, 1}, {7004, 1}}}};
        orvtool::EndingPageDesc upper = both;
        upper.screens = 1;
        tree_->put("ending_page_file.epf", orvtool::WriteEndingPageFile({both, upper}));
        orvtool::MassWriter mass;
        mass.add("t24_00.msd.lz", orvtool::LzCompress(msdtool::WriteMsd({
                                      {7001, {u"Orvane"}},
                                      {7002, {u"Ada"}},
                                      {7003, {u"Programming"}},  // 11 characters
                                      {7004, {u"Bo"}},
                                  })));
        tree_->put("CAST_EVENT_MSD.dat", mass.build());
        // The cut-scene part's text context, from which the player takes its font.
        DGSTextContext context = {};
        context.font = msgSetup().fonts[1];
        context.canvas = msgSetup().canvases[0];
        DGSSetTextContext(&context);
    }
    void TearDown() override
    {
        DGSSetTextContext(nullptr);
        WindowTest::TearDown();
    }
    // The words drawn: glyph items of one engine and line, joined while they touch.
    static std::vector<Word> words()
    {
        std::vector<const Emu2dTextItem*> items;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            if (!it->text.empty()) items.push_back(it);
        }
        std::sort(items.begin(), items.end(), [](const Emu2dTextItem* a, const Emu2dTextItem* b) {
            return std::tie(a->engine, a->y, a->x) < std::tie(b->engine, b->y, b->x);
        });
        std::vector<Word> out;
        for (const Emu2dTextItem* it : items) {
            Word* last = out.empty() ? nullptr : &out.back();
            if (last && last->engine == it->engine && last->y == it->y && it->x <= last->right + 4) {
                last->text += it->text;
                last->right = it->x + static_cast<s32>(it->width);
            } else {
                out.push_back({it->engine, it->y, it->text, it->x, it->x + static_cast<s32>(it->width)});
            }
        }
        return out;
    }
};

TEST_F(EndingRunTest, PlaysThePagesWithTheirTexts)
{
    world::EndingRun run;
    run.initialize(false);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG3);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(run.update());  // start, wait entry, wait, fade-in entry
    EXPECT_EQ(dgs::FadeRecord(0).mode, 1u);  // both screens fade in
    EXPECT_EQ(dgs::FadeRecord(1).mode, 1u);
    const std::vector<Word> w = words();
    ASSERT_EQ(w.size(), 4u);
    // Upper row 0 at y = 64 + 12 + 4, spread over the left half: centred on 240 / 2 + 30.
    EXPECT_EQ(w[0].engine, 0);
    EXPECT_EQ(w[0].text, "Orvane");
    EXPECT_EQ(w[0].y, 80);
    EXPECT_NEAR((w[0].left + w[0].right) / 2.0, 150.0, 1.0);
    // Lower row 1 at y = 64 + 4 + 12 + 8: the middle line centred on 128, the sides
    // (11 + 3) × 8 / 2 = 56 away, the left one ending there and the right one starting there.
    EXPECT_EQ(w[1].engine, 1);
    EXPECT_EQ(w[1].y, 88);
    EXPECT_EQ(w[1].text, "Ada");
    EXPECT_NEAR(w[1].right, 72, 1);
    EXPECT_EQ(w[2].text, "Programming");
    EXPECT_NEAR((w[2].left + w[2].right) / 2.0, 128.0, 1.0);
    EXPECT_EQ(w[3].text, "Bo");
    EXPECT_NEAR(w[3].left, 184, 1);
    int updates = 4;
    while (!run.update() && updates < 1000) ++updates;
    EXPECT_LT(updates, 1000);
    EXPECT_EQ(run.end(), 0u);
}

TEST_F(EndingRunTest, StoppedEarlyResumesAtItsPage)
{
    world::EndingRun run;
    run.initialize(true);
    run.setPage(1);
    run.update();
    EXPECT_EQ(run.end(), 1u);
}

// The field task an event starts: two of them play independently and each finishes itself
// after the last page; a full task pool makes none.
TEST_F(EndingRunTest, EndingTasksPlayThePagesAndFinish)
{
    world::wtPool().setup();
    world::WTEndingPlayer* first = world::bootEndingPlayer();
    world::WTEndingPlayer* second = world::bootEndingPlayer();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->hasPlayer());
    EXPECT_STREQ(first->wtGetName(), "noname task");
    EXPECT_EQ(world::countWorldTasks(), 2u);
    int frames = 0;
    while (world::countWorldTasks() != 0 && frames < 1000) {
        world::updateAllWorldTasks();
        ++frames;
    }
    EXPECT_GT(frames, 4);
    EXPECT_EQ(world::countWorldTasks(), 0u);
    EXPECT_EQ(world::wtPool().freeCount(), world::kWorldTaskUnits);

    std::vector<world::WorldTask*> filler;
    while (world::wtPool().freeCount() != 0) filler.push_back(new world::WorldTask("filler"));
    EXPECT_EQ(world::bootEndingPlayer(), nullptr);
    world::finalizeAllWorldTasks();
    world::wtPool().release();
}

TEST_F(EndingRunTest, BadPageFileIsFatal)
{
    tree_->put("ending_page_file.epf", std::vector<u8>{1, 0, 0, 0, 'P', 'A'});
    world::EndingRun run;
    EXPECT_DEATH(run.initialize(false), "illegal data");
    tree_->put("ending_page_file.epf", {});
    EXPECT_DEATH(run.initialize(false), "empty data");
}

}  // namespace
