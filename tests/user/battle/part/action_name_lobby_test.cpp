// A party member's action name as the player sees it: the program started at the debug lobby
// with tonics in the bag, the stinger's party chosen on the battle test page, and a tonic used
// by the pad (Item, the tonic, the member). The name presentation shows the item's name in the
// top window at its first counter and closes the window at counter 24: the text layer holds
// "Tonic" in the top window's band, with its shadow one point right and down, from the next
// frame on through counter 23, and no longer once the window has closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_stinger.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_action/action_performance.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/state/param/game_parameter.h"

namespace {

using playthrough::PadDriver;
using playthrough::PlaySession;

constexpr s32 kBattlePart = 8;

btl::BattleRun* run() { return gmGetCurrentPartId() == kBattlePart ? btl::BattlePart::instance().run() : nullptr; }

bool choosingCommand()
{
    btl::BattleRun* r = run();
    return r && r->commands.takesInput() && r->commands.choosingMode() == 0;
}

// The characters the text layer holds in the top window's band (the upper 20 rows, between
// x 80 and 400): the text's own colour, or the shadow's.
struct Band {
    std::string text, shadow;
    s32 textX = -1, textY = -1, shadowX = -1, shadowY = -1;
};
Band TopBand()
{
    Band b;
    const u32 shadow = Emu2dTextColour(2);
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->y >= 20 || it->x < 80 || it->x >= 400) continue;
        if (it->colour == shadow) {
            if (b.shadow.empty()) {
                b.shadowX = it->x;
                b.shadowY = it->y;
            }
            b.shadow += it->text;
        } else {
            if (b.text.empty()) {
                b.textX = it->x;
                b.textY = it->y;
            }
            b.text += it->text;
        }
    }
    return b;
}

TEST(ActionNameLobby, TheMembersItemIsNamedInTheTopWindowUntilItsPresentationCloses)
{
    PlaySession session;
    PadDriver pad{session};
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    // The member's bag holds tonics.
    gpGetGameParameter()->getItemBag()->add(static_cast<s32>(orvtool::kSampleTonic), 3);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, orvtool::kSampleStingerParty));
    ASSERT_TRUE(session.stepUntilPart(kBattlePart, 120));
    btl::BattleRun* r = run();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(pad.waitUntil(choosingCommand, 900));

    const btl::BattleSelectList& list = btl::Battle2D::instance()->lists.list;
    s32 itemEntry = -1;
    for (s32 i = 0; i < list.shownCount(); ++i) {
        if (list.idAt(i) == static_cast<s32>(orvtool::kSampleItemCommand)) itemEntry = i;
    }
    ASSERT_GE(itemEntry, 0);
    for (s32 i = 0; i < itemEntry; ++i) ASSERT_TRUE(pad.press(frame::kPadDown));
    ASSERT_TRUE(pad.press(frame::kPadB));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 3; }, 60)) << "no item list";
    // The item page's first row holds its leading entry alone; the first usable item, the
    // tonic, begins the next row.
    ASSERT_TRUE(session.step(20));
    ASSERT_TRUE(pad.press(frame::kPadDown));
    ASSERT_TRUE(pad.press(frame::kPadB));
    ASSERT_TRUE(pad.waitUntil([&] { return r->commands.choosingMode() == 1; }, 60)) << "no target choice";
    ASSERT_TRUE(pad.press(frame::kPadB));

    btl::ActionPerformance& perf = r->presentation->playerActions().actions().holder.performance();
    std::vector<s32> namedAt, unnamedAt;  // counters of the showing frames with and without the name
    Band seen;
    s32 afterClose = -1;                  // frames since the presentation finished
    bool showing = false, goneAfterClose = false;
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            if (run() != r) return true;
            const Band band = TopBand();
            if (perf.state == btl::ActionPerformance::kShowing) {
                showing = true;
                (band.text == "Tonic" ? namedAt : unnamedAt).push_back(perf.counter);
                if (band.text == "Tonic") seen = band;
            } else if (showing && perf.finished) {
                ++afterClose;
                if (afterClose >= 4 && band.text.find("Tonic") == std::string::npos) goneAfterClose = true;
            }
            return goneAfterClose || afterClose > 30;
        },
        1500));
    ASSERT_TRUE(showing) << "the tonic was not presented";
    std::vector<s32> expected;
    for (s32 c = 2; c <= 23; ++c) expected.push_back(c);
    EXPECT_EQ(namedAt, expected);
    for (const s32 c : unnamedAt) EXPECT_LE(c, 1) << "the name missing at counter " << c;
    EXPECT_EQ(seen.shadow, "Tonic");
    EXPECT_EQ(seen.shadowX, seen.textX + 1);
    EXPECT_EQ(seen.shadowY, seen.textY + 1);
    EXPECT_TRUE(goneAfterClose) << "the name stayed after the presentation closed";
}

}  // namespace
