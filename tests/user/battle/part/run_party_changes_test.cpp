// Monster actions that change the monster party, fought through the running battle on the
// sample tree: the grower's formation gives way to the giant, which keeps the grower's HP up to
// its own maximum; the commander's order puts every monster 162 at the head of the queue with
// its spell and its target; the summoner's newcomer takes the first free slot at the party
// row's placement. A member's steal from the purse, through the same battle, fills the bag once.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/battle/sound/battle_bgm.h"
#include "tools/orv-mkdata/sample_tree_formations.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/param/game_parameter.h"

namespace {

using battletest::BattleRunTest;

class PartyChangeRunTest : public BattleRunTest {
public:
    void fightParty(s16 party) { btl::BattleOutsideData::instance().encounterId = static_cast<u16>(party); }

    // Frames (at most n) until the monster's action of that id has played `times` times; the
    // check runs after each of them, with the number played so far. Returns the number played.
    template <typename Check>
    static int playActions(btl::BattleRun& run, const btl::BaseBattleCharacter* actor, s32 actionId, int times,
                           int n, Check check)
    {
        int played = 0;
        bool running = false;
        for (int frame = 0; frame < n && played < times && !run.system.isHalted(); ++frame) {
            stepFrame(run);
            DGSFadeUpdate();
            btl::BattleBehavior& playback = run.presentation->playback();
            const btl::BehaviorRequest* r = playback.request();
            const bool now = r && r->actor == actor && r->actionId == actionId && !playback.isFinished();
            if (running && !now) check(++played);
            running = now;
        }
        return played;
    }

    static btl::BattleMonster* monsterWithId(btl::BattleRun& run, s32 id)
    {
        for (u8 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
            btl::BattleMonster* m = run.monsters.getSlot(slot);
            if (m && m->active && m->getModelIndex() >= 0 && m->getMonsterId() == id) return m;
        }
        return nullptr;
    }
};

// The giant takes the grower's HP when that is below its maximum, and its maximum otherwise;
// the change is made behind the white fade, for formation 954, with the giant's model made.
TEST_F(PartyChangeRunTest, TheGiantKeepsTheGrowersHpUpToItsMaximum)
{
    struct Case {
        s32 growerHp;
        s32 giantHp;
    };
    constexpr Case kCases[] = {{orvtool::kSampleGiantHp - 1, orvtool::kSampleGiantHp - 1},
                               {orvtool::kSampleGiantHp, orvtool::kSampleGiantHp},
                               {orvtool::kSampleGiantHp + 1, orvtool::kSampleGiantHp}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.growerHp);
        fightParty(orvtool::kSampleGrowerParty);
        btl::BattleRun run;
        run.start();
        btl::BattleMonster* grower = monsterWithId(run, orvtool::kSampleGrower);
        ASSERT_NE(grower, nullptr);
        grower->hp.current = c.growerHp;
        btl::BattleMonster* giant = nullptr;
        int frame = 0;
        for (; frame < 3000 && !giant; ++frame) {
            stepFrame(run);
            DGSFadeUpdate();
            giant = monsterWithId(run, orvtool::kSampleGiant);
        }
        ASSERT_NE(giant, nullptr) << "frame " << frame;
        EXPECT_EQ(giant->hp.current, c.giantHp);
        EXPECT_EQ(giant->hp.maximum, orvtool::kSampleGiantHp);
        EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, orvtool::kSampleGiantFormation);
        EXPECT_EQ(monsterWithId(run, orvtool::kSampleGrower), nullptr) << "the grower's party is gone";
        EXPECT_EQ(giant->homePosition.x, 2 * 4096);
        EXPECT_EQ(giant->homePosition.z, -12 * 4096);
        EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
        for (int i = 0; i < 60 && !dgs::FadeRecord(0).isFadedIn(); ++i) {
            stepFrame(run);
            DGSFadeUpdate();
        }
        EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
        run.end();
    }
}

// Once the order's message has gone, monster 162 has its spell (command 5, ability 4524)
// aimed at a party member, stands acting, and heads the queue of fighters waiting to join.
TEST_F(PartyChangeRunTest, TheOrderQueuesMonster162WithItsSpellAndATarget)
{
    fightParty(orvtool::kSampleCommanderParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* ordered = monsterWithId(run, orvtool::kSampleOrdered);
    ASSERT_NE(ordered, nullptr);
    int frame = 0;
    for (; frame < 3000 && ordered->actions[0].ability != static_cast<u32>(orvtool::kSampleOrderedSpell); ++frame) {
        // Its own gauge never fills: a monster already queued cannot be ordered.
        ordered->gauge = 0;
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(ordered->actions[0].ability, static_cast<u32>(orvtool::kSampleOrderedSpell)) << "frame " << frame;
    EXPECT_EQ(ordered->actions[0].command, 5u);
    EXPECT_EQ(ordered->actionState, btl::BaseBattleCharacter::kActing);
    btl::BaseBattleCharacter* target = run.characters.findCharacter(ordered->actions[0].targets[0]);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->isMonster()) << "target type 1 picks a party member";
    ASSERT_NE(run.behaviors, nullptr);
    btl::ActionQueues& q = run.behaviors->queues();
    // The manager is still busy with the order: the monster waits at the head of the entry queue.
    EXPECT_TRUE(run.behaviors->isQueued(ordered));
    ASSERT_GE(q.entryQueue.count(), 1u);
    EXPECT_EQ(q.entryQueue[0], ordered);
    run.end();
}

// The newcomer takes the first slot without a model (slot 1) with the position, row and facing
// of the party row's placement entry, its model made; the summoner's counter slot 0 becomes 1.
TEST_F(PartyChangeRunTest, TheSummonedMonsterTakesTheFirstFreeSlotAtThePlacement)
{
    fightParty(orvtool::kSampleSummonerParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* summoner = monsterWithId(run, orvtool::kSampleSummoner);
    ASSERT_NE(summoner, nullptr);
    ASSERT_EQ(run.monsters.getSlot(0), summoner);
    btl::BattleMonster* newcomer = nullptr;
    int frame = 0;
    for (; frame < 3000 && !newcomer; ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        newcomer = monsterWithId(run, orvtool::kSampleSummoned);
    }
    ASSERT_NE(newcomer, nullptr) << "frame " << frame;
    EXPECT_EQ(run.monsters.getSlot(1), newcomer);
    EXPECT_EQ(newcomer->homePosition.x, orvtool::kSampleSummonPlace[0]);
    EXPECT_EQ(newcomer->homePosition.y, orvtool::kSampleSummonPlace[1]);
    EXPECT_EQ(newcomer->homePosition.z, orvtool::kSampleSummonPlace[2]);
    EXPECT_EQ(newcomer->row, 1);
    EXPECT_EQ(newcomer->homeAngle, btl::FacingToAngle(orvtool::kSampleSummonFacing));
    EXPECT_EQ(summoner->getCharacterVariable(0), 1);
    run.end();
}

// A summon record whose placement names no entry of the six-entry party row adds nobody: the
// summon still fades out and back in, and the battle goes on with the summoner alone.
class SummonPastTheRowTest : public PartyChangeRunTest {
protected:
    static constexpr u8 kPastTheRow = 6;
    void writeData() override
    {
        orvtool::BattleParamDesc d = orvtool::SampleBattleParamDesc();
        orvtool::SummonDesc s;
        s.monsterId = orvtool::kSampleSummoner;
        s.candidates[0] = orvtool::kSampleSummoned;
        s.placement = kPastTheRow;
        d.summons = {orvtool::SummonRecordDesc(s)};
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(d));
    }
};

TEST_F(SummonPastTheRowTest, APlacementPastTheRowAddsNobody)
{
    fightParty(orvtool::kSampleSummonerParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* summoner = monsterWithId(run, orvtool::kSampleSummoner);
    ASSERT_NE(summoner, nullptr);
    bool fadedOut = false, backIn = false;
    for (int frame = 0; frame < 3000 && !backIn; ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        if (dgs::FadeRecord(0).isFadedOut()) fadedOut = true;
        if (fadedOut && dgs::FadeRecord(0).isFadedIn()) backIn = true;
        ASSERT_EQ(monsterWithId(run, orvtool::kSampleSummoned), nullptr) << "frame " << frame;
    }
    EXPECT_TRUE(backIn);
    EXPECT_EQ(summoner->getCharacterVariable(0), 1) << "the summon was made";
    for (u8 slot = 1; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
        const btl::BattleMonster* m = run.monsters.getSlot(slot);
        EXPECT_TRUE(!m || m->getModelIndex() < 0) << "slot " << int(slot);
    }
    EXPECT_FALSE(run.system.isHalted());
    run.end();
}

// A member steals from the purse until the roll (below the thief's agility out of 100) succeeds:
// that steal puts one potion into the party's bag and marks the purse as stolen from; the steal
// after it finds nothing, and the bag keeps its count.
TEST_F(PartyChangeRunTest, AStealTakesThePursesPotionOnceIntoTheBag)
{
    constexpr u32 kSteal = 7;
    constexpr s32 kFlagStolenFrom = 17;
    constexpr int kMostSteals = 60;
    fightParty(orvtool::kSamplePurseParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* purse = monsterWithId(run, orvtool::kSamplePurse);
    ASSERT_NE(purse, nullptr);
    btl::BattlePlayer* thief = nullptr;
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount && !thief; ++slot) {
        if (run.party.getPlayer(slot)->active) thief = run.party.getPlayer(slot);
    }
    ASSERT_NE(thief, nullptr);
    auto potions = [] {
        const ItemBagEntry* e = gpGetGameParameter()->getItemBag()->find(orvtool::kSamplePotion);
        return e ? s32{e->count} : 0;
    };
    const s32 before = potions();
    int steals = 0, stealsAfterTheft = -1;
    for (int frame = 0; frame < 200000 && !run.system.isHalted() && steals < kMostSteals; ++frame) {
        const bool waiting = thief->actionState == btl::BaseBattleCharacter::kAwaitingCommand;
        if (waiting && stealsAfterTheft < 0 && potions() != before) stealsAfterTheft = 0;
        // The steal after the theft has played once the thief waits for its next command.
        if (waiting && stealsAfterTheft == 1) break;
        if (waiting) {
            EXPECT_EQ(purse->isBattleFlag(kFlagStolenFrom), stealsAfterTheft >= 0) << "steal " << steals;
            btl::BattleAction& a = thief->actions[0];
            a.init();
            a.command = kSteal;
            a.targetSide = btl::BaseBattleCharacter::kSideMonster;
            a.setTarget(0, purse->getId());
            thief->commitCommand();
            ++steals;
            if (stealsAfterTheft >= 0) ++stealsAfterTheft;
        }
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(stealsAfterTheft, 1) << steals << " steals";
    EXPECT_EQ(potions(), before + 1);
    EXPECT_TRUE(purse->isBattleFlag(kFlagStolenFrom));
    run.end();
}

// The approach moves the monster's home 26 steps of 410 (10660 in all) along x, and the monster
// stands there; its height and depth stay.
TEST_F(PartyChangeRunTest, TheApproachMovesTheMonstersHomeBy10660)
{
    constexpr s32 kApproach = 97;
    fightParty(orvtool::kSampleApproacherParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleApproacher);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->homePosition.x, orvtool::kSampleApproacherHome[0]);
    const int played = playActions(run, m, kApproach, 1, 3000, [&](int) {
        EXPECT_EQ(m->homePosition.x, orvtool::kSampleApproacherHome[0] + 26 * 410);
        EXPECT_EQ(m->homePosition.y, orvtool::kSampleApproacherHome[1]);
        EXPECT_EQ(m->homePosition.z, orvtool::kSampleApproacherHome[2]);
        EXPECT_EQ(m->position.x, m->homePosition.x);
        EXPECT_EQ(m->position.z, m->homePosition.z);
    });
    EXPECT_EQ(played, 1);
    run.end();
}

// The counter's countdown: its counter slot 0 runs 1, 2, 3, 4, 0 over five uses and starts
// again; from its first count (slot 0 at 0) it stands on idle motion 102.
TEST_F(PartyChangeRunTest, TheCountdownCountsToFourAndStandsReadyFromItsFirstCount)
{
    constexpr s32 kCountdown = 123;
    constexpr s16 kReadyIdle = 102;
    constexpr s32 kSlots[6] = {1, 2, 3, 4, 0, 1};
    fightParty(orvtool::kSampleCounterParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleCounter);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->idleMotionId, kReadyIdle);
    const int played = playActions(run, m, kCountdown, 6, 20000, [&](int n) {
        EXPECT_EQ(m->getCharacterVariable(0), kSlots[n - 1]) << "use " << n;
        EXPECT_EQ(m->idleMotionId, kReadyIdle) << "use " << n;
    });
    EXPECT_EQ(played, 6);
    run.end();
}

// The dolls' fusion: behind the white fade, formation 929 holds the fused doll, the party takes
// layout 1 and every member stands at its home of that layout; music 13 starts with the fade-in.
TEST_F(PartyChangeRunTest, TheFusionBringsFormation929PartyLayout1AndMusic13)
{
    constexpr s16 kFusedLayout = 1;
    constexpr s32 kFusedMusic = 13;
    fightParty(orvtool::kSampleDollParty);
    btl::BattleRun run;
    run.start();
    ASSERT_NE(monsterWithId(run, orvtool::kSampleDoll), nullptr);
    ASSERT_NE(btl::BattleParameter::instance().partyLayoutId(), kFusedLayout);
    btl::BattleMonster* fused = nullptr;
    for (int frame = 0; frame < 3000 && !fused; ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        fused = monsterWithId(run, orvtool::kSampleFusedDoll);
    }
    ASSERT_NE(fused, nullptr);
    EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
    EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, orvtool::kSampleFusedFormation);
    EXPECT_EQ(monsterWithId(run, orvtool::kSampleDoll), nullptr);
    EXPECT_EQ(btl::BattleParameter::instance().partyLayoutId(), kFusedLayout);
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
        btl::BattlePlayer* p = run.party.getPlayer(slot);
        if (!p->active) continue;
        SCOPED_TRACE(slot);
        const FixedVec3* home = p->getHomePosition();
        ASSERT_NE(home, nullptr);
        constexpr s32 kUnit = 4096;
        EXPECT_EQ(home->z, (orvtool::kSampleLayoutFrontZ + orvtool::kSampleLayoutBackAttackShift +
                            p->getRow() * orvtool::kSampleLayoutRowDepth) * kUnit);
        EXPECT_EQ(p->position.x, home->x);
        EXPECT_EQ(p->position.z, home->z);
    }
    EXPECT_NE(btl::BattleBGM::instance().current(), kFusedMusic);
    for (int i = 0; i < 60 && !dgs::FadeRecord(0).isFadedIn(); ++i) {
        stepFrame(run);
        DGSFadeUpdate();
    }
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
    EXPECT_EQ(btl::BattleBGM::instance().current(), kFusedMusic);
    run.end();
}

}  // namespace
