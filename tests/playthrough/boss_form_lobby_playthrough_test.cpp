// The door boss picked on the lobby's battle test page as a player does: down to "BATTLE
// TEST", into its page, down to its monster party line, the party raised to the door's (31)
// with the pad, and decided. In the battle the door's turn shows its message in the top
// window and lets one of its two comers in: the same slot holds the comer, with the comer's
// own HP, a new model, made behind a white fade that clears again. The comer falls to the
// party and the battle comes back to the lobby. Pad input only.
#include <gtest/gtest.h>

#include <string>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_boss_form.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;

// What the battle showed, frame by frame.
struct Watch {
    bool doorSeen = false;       // slot 0 held the door
    bool messageShown = false;   // the door's message in the top window while the door stood
    bool fadedAtChange = false;  // the screen was not faded in on the frame the comer came
    s32 comer = -1;              // the monster that took the door's slot
    s32 comerHp = -1, comerMaxHp = -1;
    s32 comerModel = -1;
    u64 changeFrame = 0;
    bool clearedAfter = false;  // faded in again later in the battle, the comer in the slot
};

void observe(const PlaySession& session, Watch& w)
{
    if (gmGetCurrentPartId() != kBattlePartId) return;
    btl::BattleRun* run = btl::BattlePart::instance().run();
    if (!run) return;
    btl::BattleMonster* m = run->monsters.getSlot(0);
    if (!m || !m->record) return;
    if (m->getMonsterId() == orvtool::kSampleDoor) {
        w.doorSeen = true;
        const btl::Battle2D* hud = btl::Battle2D::instance();
        if (hud && hud->topWindow.state == btl::BattleTopWindow::kShown &&
            std::u16string(hud->topWindow.text) == u"The door creaks open...") {
            w.messageShown = true;
        }
        return;
    }
    if (w.comer >= 0) {
        if (m->getMonsterId() == w.comer && dgs::FadeRecord(0).isFadedIn()) w.clearedAfter = true;
        return;
    }
    if (!w.doorSeen) return;
    w.comer = m->getMonsterId();
    w.comerHp = m->hp.current;
    w.comerMaxHp = m->hp.maximum;
    w.comerModel = m->modelIndex;
    w.fadedAtChange = !dgs::FadeRecord(0).isFadedIn();
    w.changeFrame = session.frame();
}

TEST(BossFormLobbyPlaythrough, TheDoorChosenOnTheBattleTestPageLetsItsComerIn)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    kgs::dg::DGLobbySystemImp* lobby = DebugMenuPart::instance().lobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));

    // The page starts at the battle-entry record's party; it is set to the door's party by pad.
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, orvtool::kSampleDoorParty));
    EXPECT_TRUE(lobby->isDecided());
    EXPECT_EQ(lobby->chosenPart(), kBattlePartId);

    Watch watch;
    session.setFrameObserver([&](const PlaySession& s) { observe(s, watch); });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    // The decide key chooses Fight and a monster for each member whose gauge fills, then
    // turns the result pages.
    for (int i = 0; i < 3000 && gmGetCurrentPartId() == kBattlePartId; ++i) ASSERT_TRUE(playthrough::Tap(session, "B"));
    session.setFrameObserver(nullptr);
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));

    EXPECT_TRUE(watch.doorSeen);
    EXPECT_TRUE(watch.messageShown) << "the door's message in the top window";
    ASSERT_TRUE(watch.comer == orvtool::kSampleDoorComers[0] || watch.comer == orvtool::kSampleDoorComers[1])
        << watch.comer;
    const s32 hp =
        watch.comer == orvtool::kSampleDoorComers[0] ? orvtool::kSampleComerHp[0] : orvtool::kSampleComerHp[1];
    EXPECT_EQ(watch.comerHp, hp) << "the comer's own HP";
    EXPECT_EQ(watch.comerMaxHp, hp);
    EXPECT_GE(watch.comerModel, 0) << "its model is made anew";
    EXPECT_TRUE(watch.fadedAtChange) << "the change is made behind the fade, frame " << watch.changeFrame;
    EXPECT_TRUE(watch.clearedAfter) << "the white fade clears again over the comer";
    EXPECT_EQ(gmGetPreviousPartId(), kBattlePartId);
    EXPECT_EQ(LastBattleResult, 0u) << "won";
}

}  // namespace
