// The party's look set at once in the running battle: its alpha and shadow reach every
// member's model in the character manager, but not the model of one in the air (battle flag 21).
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kAirborne = 21;

TEST_F(BattleRunTest, ThePartysLookReachesEveryMemberButOneInTheAir)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = battletest::FirstPresentMember(run);
    ASSERT_NE(member, nullptr);
    ASSERT_GE(member->modelIndex, 0);
    CCharacterMng& models = CCharacterMng::instance();
    const s32 shadow = models.getShadowAlpha(member->modelIndex);

    member->setBattleFlag(kAirborne);
    run.party.setAppearanceAll(40, 31);
    EXPECT_EQ(models.getAlphaPercent(member->modelIndex), 100);
    EXPECT_EQ(models.getShadowAlpha(member->modelIndex), shadow);

    member->clearBattleFlag(kAirborne);
    run.party.setAppearanceAll(40, 31);
    EXPECT_EQ(models.getAlphaPercent(member->modelIndex), 40);
    EXPECT_EQ(models.getShadowAlpha(member->modelIndex), 29) << "31 % kept in the manager's 31 steps";
    run.end();
}

}  // namespace
