// A party member's model fading in the running battle, step by step through the character
// manager: each step takes (or gives) a whole share of the full alpha (100 / steps) and of the
// full shadow (31 %, / steps) from what the manager reads back, stops at the ends, and is over
// when the model is clear (or whole) again; with three steps the shares leave a remainder, so
// it takes a fourth. The manager keeps the shadow in 31 steps, so each shadow percent read back
// is the one set, stepped down (percent x 31 / 100, then x 100 / 31).
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kSteps = 3;

struct Look {
    s32 alpha, shadow;
    bool over;
};

TEST_F(BattleRunTest, AMembersFadeStepsTakeWholeSharesOfItsAlphaAndShadow)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = battletest::FirstPresentMember(run);
    ASSERT_NE(member, nullptr);
    ASSERT_GE(member->modelIndex, 0);
    const CCharacterMng& models = CCharacterMng::instance();
    ASSERT_EQ(models.getAlphaPercent(member->modelIndex), 100);
    ASSERT_EQ(models.getShadowAlpha(member->modelIndex), 32) << "the manager's shadow of a new model, 10 of 31";

    const Look out[] = {{67, 19, false}, {34, 6, false}, {1, 0, false}, {0, 0, true}};
    for (const Look& want : out) {
        const bool over = member->fadeOutStep(kSteps);
        EXPECT_EQ(models.getAlphaPercent(member->modelIndex), want.alpha);
        EXPECT_EQ(models.getShadowAlpha(member->modelIndex), want.shadow);
        EXPECT_EQ(over, want.over) << want.alpha;
    }
    const Look in[] = {{33, 9, false}, {66, 16, false}, {99, 25, false}, {100, 29, true}};
    for (const Look& want : in) {
        const bool over = member->fadeInStep(kSteps);
        EXPECT_EQ(models.getAlphaPercent(member->modelIndex), want.alpha);
        EXPECT_EQ(models.getShadowAlpha(member->modelIndex), want.shadow);
        EXPECT_EQ(over, want.over) << want.alpha;
    }
    run.end();
}

}  // namespace
