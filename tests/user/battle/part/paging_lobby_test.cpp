// The sample's reader as a player meets it: the program started at the debug lobby, monster
// party 33 dialled in on the battle test page and the battle started from there. The reader
// pages: the top window shows the paging's name while the visitor stands, the visitor is gone
// after, and the party, choosing Fight with B, wins the battle.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_paging.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/monster_action/game/visitor_symbol.h"
#include "user/battle/monster_action/shared_behaviors.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_monster_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kPagingAction = 103;

// Holds `buttons` (script names) for one frame, then lets go for two.
void tap(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    const std::string now = std::to_string(session.frame());
    ASSERT_TRUE(script.parse("0\n" + now + " " + buttons + "\n" + std::to_string(session.frame() + 1) + "\n", &error))
        << error;
    session.setScript(script);
    ASSERT_TRUE(session.step(3));
}

struct Seen {
    bool paging = false;        // the reader's paging was played
    bool nameShown = false;     // the top window showed "Paging" while the visitor stood
    bool visitorStood = false;  // the visitor had a model
    bool visitorLeft = false;   // ... and had none once the paging was over
};

void observe(Seen& s)
{
    btl::BattleRun* run = btl::BattlePart::instance().run();
    if (!run || !run->presentation) return;
    btl::BattleBehavior& playback = run->presentation->playback();
    const btl::BehaviorRequest* r = playback.request();
    auto* visitor =
        dynamic_cast<btl::EventSymbolVisitor*>(run->presentation->monsterActions().battle().visitorSymbol());
    if (!visitor) return;
    const bool paging =
        !playback.isFinished() && r && r->actor && r->actor->isMonster() && r->actionId == kPagingAction;
    if (paging) {
        s.paging = true;
        const s32 step = run->presentation->monsterActions().actions().shared.paging.state;
        if (visitor->symbol().characterIndex >= 0) s.visitorStood = true;
        const btl::Battle2D* hud = btl::Battle2D::instance();
        if (hud && step == btl::BABPaging::kPresenting && visitor->symbol().characterIndex >= 0 &&
            hud->topWindow.state != btl::BattleTopWindow::kIdle && std::u16string(hud->topWindow.text) == u"Paging") {
            s.nameShown = true;
        }
    } else if (s.visitorStood && !s.visitorLeft) {
        s.visitorLeft = visitor->symbol().characterIndex < 0;
    }
}

TEST(PagingLobby, TheReaderDialledInOnTheBattleTestPagePagesAndIsBeaten)
{
    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));
    tap(session, "DOWN");
    tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kBattleTest);
    tap(session, "B");
    // The monster party line: up from the entry's party by tens (X held), then by ones.
    const int up = orvtool::kSamplePagingParty - btl::BattleOutsideData::instance().encounterId;
    ASSERT_GE(up, 0);
    tap(session, "DOWN");
    for (int i = 0; i < up / 10; ++i) tap(session, "X RIGHT");
    for (int i = 0; i < up % 10; ++i) tap(session, "RIGHT");
    tap(session, "B");
    Seen seen;
    session.setFrameObserver([&](const PlaySession&) { observe(seen); });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, orvtool::kSamplePagingParty);

    for (int i = 0; i < 2500 && gmGetCurrentPartId() == kBattlePartId; ++i) tap(session, "B");
    session.setFrameObserver(nullptr);
    ASSERT_NE(gmGetCurrentPartId(), kBattlePartId);
    EXPECT_TRUE(seen.paging);
    EXPECT_TRUE(seen.visitorStood);
    EXPECT_TRUE(seen.nameShown);
    EXPECT_TRUE(seen.visitorLeft);
    EXPECT_EQ(LastBattleResult, 0u) << "won";
}

}  // namespace
