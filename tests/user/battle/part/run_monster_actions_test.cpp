// The monsters' actions in the running battle on the sample tree: the monsters strike
// through their real holder against the sample's attack records while the party waits, and
// the party still wins once it fights; a party left at 1 HP that never fights loses, and the
// lost battle leads to the title.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/monster_action/monster_holder.h"
#include "user/battle/part/next_part.h"
#include "user/battle/part/run_monster_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;
using btl::BattleMonsterBehavior;

// The sample slime's and hornet's blows: the frame in the blow at which results land.
constexpr s32 kSettleFrames[3] = {0, 10, 7};

// What the monsters' attacks did while the party waited.
struct Blows {
    s32 played = 0;  // attacks started through the monster holder
    s32 landed = 0;  // attacks whose target lost HP at the record's settle frame
    s32 wrongFrame = 0;
};

// One frame: the attack under way, and whether its target's HP fell at the right frame.
void watch(btl::BattleRun& run, Blows& b, btl::BaseBattleCharacter*& target, s32& hpBefore)
{
    btl::BattleBehavior& playback = run.presentation->playback();
    auto* holder = dynamic_cast<BattleMonsterBehavior*>(playback.services().monsterHolder);
    ASSERT_NE(holder, nullptr);
    btl::BehaviorRequest* r = playback.request();
    const bool attacking = !playback.isFinished() && r && r->actor && r->actor->isMonster() &&
                           r->actionId == BattleMonsterBehavior::kAttack;
    if (attacking && !target) {
        ++b.played;
        EXPECT_EQ(holder->monster, r->actor);
        target = run.characters.findCharacter(r->actor->currentAction.targets[0]);
        hpBefore = target ? target->hp.current : 0;
    }
    if (target && target->hp.current < hpBefore) {
        ++b.landed;
        const s32 id = holder->monster ? holder->monster->getMonsterId() : 0;
        // The holder counts the frame after its step; the results landed in the step before.
        if (id < 1 || id > 2 || holder->frameCount - 1 != kSettleFrames[id]) ++b.wrongFrame;
        hpBefore = target->hp.current;
    }
    if (!attacking) target = nullptr;
}

TEST_F(BattleRunTest, MonstersStrikeThroughTheirHolderAndThePartyStillWins)
{
    btl::BattleRun run;
    run.start();
    Blows blows;
    btl::BaseBattleCharacter* target = nullptr;
    s32 hpBefore = 0;
    for (int frame = 0; frame < 4000 && blows.landed < 2 && !run.system.isHalted(); ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        watch(run, blows, target, hpBefore);
    }
    EXPECT_GE(blows.played, 2);
    EXPECT_GE(blows.landed, 2);
    EXPECT_EQ(blows.wrongFrame, 0);
    ASSERT_FALSE(run.system.isHalted());

    ASSERT_GT(runToHalt(run, 6000), 0);
    EXPECT_EQ(LastBattleResult, 0u);
    run.end();
}

TEST_F(BattleRunTest, APartyThatFallsLosesAndGoesToTheTitle)
{
    btl::BattleRun run;
    run.start();
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        btl::BattlePlayer* p = run.party.getPlayer(s);
        if (p->active) p->hp.current = 1;
    }
    int frame = 1;
    for (; frame <= 8000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 1u);
    const btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    constexpr s32 kWorldPart = 1;
    EXPECT_EQ(btl::chooseNextPart(static_cast<s32>(LastBattleResult), entry.isFlag(btl::BattleOutsideData::kFlagRestart),
                                  false, kWorldPart, static_cast<s32>(entry.returnPart)),
              btl::kTitlePartId);
    run.end();
}

// The order to attack puts a monster at the front of the running battle's queue; a second
// order for a monster that is already waiting stops the program.
TEST_F(BattleRunTest, OrderedMonsterJoinsTheQueueAndASecondOrderStops)
{
    btl::BattleRun run;
    run.start();
    btl::RunMonsterBattle hooks(run);
    btl::BaseBattleCharacter* m = nullptr;
    for (s32 slot = 0; slot < 6 && !m; ++slot) {
        btl::BaseBattleCharacter* f = run.characters.monsterSlot(slot);
        if (f && f->active && !run.behaviors->isQueued(f)) m = f;
    }
    ASSERT_NE(m, nullptr);
    hooks.queueFirst(*m);
    EXPECT_TRUE(run.behaviors->isQueued(m));
    EXPECT_DEATH(hooks.queueFirst(*m), "this character is requested\\.");
    run.end();
}

}  // namespace
