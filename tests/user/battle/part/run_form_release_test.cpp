// The temporary form's release in the running battle: a member in the form (battle flag 39)
// whose form counter has passed two is released once the next action is over: it leaves the
// form, its conditions are cleared, and its model is released and its own made anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/common/condition/condition_set.h"
#include "user/egs/character_mng.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kTemporaryForm = 39;
constexpr s32 kPastTheLimit = 3;
constexpr u32 kPoison = 1;
constexpr u32 kFaded = 40;
constexpr s32 kFreshAlpha = 100;

std::string ownModel(const btl::BattlePlayer& member)
{
    char name[16];
    std::snprintf(name, sizeof name, "p%02d_00", member.characterId);
    return name;
}

TEST_F(BattleRunTest, AMemberPastItsFormCounterIsReleasedToItsOwnModelAfterTheNextAction)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = battletest::FirstPresentMember(run);
    ASSERT_NE(member, nullptr);
    CCharacterMng& models = CCharacterMng::instance();
    // The member in the form, its model faded to show which model it is.
    member->setBattleFlag(kTemporaryForm);
    ASSERT_GE(member->modelIndex, 0);
    models.setAlpha(member->modelIndex, kFaded);
    member->getConditionSet()->set(kPoison);
    run.presentation->playerActions().world().member(*member).formCounter = kPastTheLimit;

    for (int frame = 0; frame < 3000 && member->isBattleFlag(kTemporaryForm); ++frame) stepFighting(run);
    ASSERT_FALSE(member->isBattleFlag(kTemporaryForm)) << "never released";
    EXPECT_FALSE(member->getConditionSet()->test(kPoison));
    ASSERT_GE(member->modelIndex, 0);
    EXPECT_EQ(models.getName(member->modelIndex), ownModel(*member));
    EXPECT_EQ(models.getAlphaPercent(member->modelIndex), kFreshAlpha) << "the faded model is kept";
    run.end();
}

}  // namespace
