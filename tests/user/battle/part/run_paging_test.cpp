// The paging's hooks in the running battle on the sample tree: the name presentation is the
// party holder's own, the monsters make room for the visitor and come back, and a party of
// at most four members keeps its models.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/part/run_monster_actions.h"
#include "user/battle/part/run_presentation.h"

namespace {

using battletest::BattleRunTest;

TEST_F(BattleRunTest, PagingMakesRoomForTheVisitorAndBringsTheModelsBack)
{
    btl::BattleRun run;
    run.start();
    for (int frame = 0; frame < 30; ++frame) stepFrame(run);
    btl::RunMonsterBattle hooks(run);
    EXPECT_EQ(hooks.namePresentation(), &run.presentation->playerActions().actions().holder.performance());
    EXPECT_NE(hooks.visitorSymbol(), nullptr);

    std::vector<btl::BaseBattleCharacter*> monsters;
    for (s32 slot = 0; slot < 6; ++slot) {
        btl::BaseBattleCharacter* m = run.characters.monsterSlot(slot);
        if (m && m->active && m->modelIndex >= 0) monsters.push_back(m);
    }
    ASSERT_FALSE(monsters.empty());
    hooks.stepAside(false);
    for (btl::BaseBattleCharacter* m : monsters) EXPECT_EQ(m->modelIndex, -1);
    hooks.stepBack(false);  // made again at once
    for (btl::BaseBattleCharacter* m : monsters) {
        EXPECT_GE(m->modelIndex, 0);
        EXPECT_EQ(m->displayState, btl::BaseBattleCharacter::kModelReady);
    }

    // The sample party has room beside it: nobody's model goes.
    std::vector<btl::BaseBattleCharacter*> members;
    for (s32 slot = 0; slot < 5; ++slot) {
        btl::BaseBattleCharacter* p = run.characters.partySlot(slot);
        if (p && p->active) members.push_back(p);
    }
    ASSERT_FALSE(members.empty());
    ASSERT_LE(members.size(), 4u);
    const s32 firstModel = members[0]->modelIndex;
    hooks.stepAside(true);
    EXPECT_EQ(members[0]->modelIndex, firstModel);
    hooks.stepBack(true);
    EXPECT_EQ(members[0]->modelIndex, firstModel);  // a member with a model keeps it
    EXPECT_EQ(members[0]->pendingModelState, 0);
    run.end();
}

}  // namespace
