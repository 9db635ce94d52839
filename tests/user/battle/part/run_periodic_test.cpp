// The running battle's periodic effects in one flowing frame: the monsters' poison ticks are
// listed before the members', so a poisoned monster takes its damage first.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

class RunPeriodicTest : public BattleRunTest {
protected:
    bool runToMainPhase(btl::BattleRun& run, int n)
    {
        for (int i = 1; i <= n && run.system.currentPhase() != btl::BattleSystem::kMain; ++i) {
            stepFrame(run);
            DGSFadeUpdate();
        }
        return run.system.currentPhase() == btl::BattleSystem::kMain;
    }
};

TEST_F(RunPeriodicTest, PoisonTicksDueInOneFrameListTheMonsterBeforeTheMember)
{
    btl::BattleRun run;
    run.start();
    ASSERT_TRUE(runToMainPhase(run, 600));
    btl::BattlePlayer* member = nullptr;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount && !member; ++s) {
        if (run.party.getPlayer(s)->active) member = run.party.getPlayer(s);
    }
    btl::BattleMonster* monster = run.monsters.getSlot(0);
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(monster && monster->active);
    // Both timers stand at 60.0: the next step of flowing time passes it for both.
    for (btl::BaseBattleCharacter* f : {static_cast<btl::BaseBattleCharacter*>(member),
                                        static_cast<btl::BaseBattleCharacter*>(monster)}) {
        f->getConditionSet()->set(btl::cond::kPoison);
        f->poisonTimer = btl::BaseBattleCharacter::kPoisonPeriod;
    }
    const auto& list = run.behaviors->queues().poisonTickList;
    for (int i = 0; i < 60 && list.empty(); ++i) stepFrame(run);
    std::vector<const btl::BaseBattleCharacter*> listed;
    for (u32 i = 0; i < list.count(); ++i) listed.push_back(list[i]);
    EXPECT_EQ(listed, (std::vector<const btl::BaseBattleCharacter*>{monster, member}));
}

}  // namespace
