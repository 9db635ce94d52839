// The sample's mixed monster party (14: a slime and a hornet) chosen on the lobby's battle test
// page as a player does, then fought by the decide key. Checkpoint, once the opening camera has
// settled on the standard view: the shown picture holds the yellow slime and the red hornet,
// each drawn with its own model where its formation place projects, and the member in its own
// colour where its home of the party layout projects; the places come from the sample's
// numbers and the standard camera, not from the battle code. Pad input only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tests/playthrough/battle_picture.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"

namespace {

using battlepicture::kOpeningFrames;
using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kMixedParty = 14;

TEST(BattleModelsPlaythrough, EachFighterStandsAtItsOwnPlaceAndEachMonsterHasItsOwnModel)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::ChooseBattleParty(session, kMixedParty));
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    ASSERT_TRUE(session.step(kOpeningFrames));

    const playthrough::Picture shown = session.shownFrame();
    session.saveShownFrame((session.home() / "battle_models.png").string());
    battlepicture::ExpectFightersAtTheirPlaces(shown, btl::BattlePart::instance().run(), orvtool::kSampleBattleFloor1);
    if (HasFatalFailure()) return;

    for (int i = 0; i < 3000 && gmGetCurrentPartId() == kBattlePartId; ++i) ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));
    EXPECT_EQ(LastBattleResult, 0u) << "won";
}

}  // namespace
