// The fight's own choice of target (a confused member, a target the fight cannot reach) and the
// item used on the whole party.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/behavior/behavior_kinds.h"

namespace behaviortest {
namespace {

// Member 0 fights; ability 1's record asks for no target check before the action, so the fight
// alone decides what it can reach.
class FightPickTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        orvtool::AbilityDesc fight;
        fight.id = 1;
        fight.actionWait = 2;
        fight.allowed = ~0ull;
        fight.flags = 0x100;  // provokes counters
        orvtool::Bytes table = orvtool::WriteAbilityTable({fight});
        table[38] = 0x01;  // no target check
        common::AbilityData::instance().unload();
        put("ability.bbd", table);
        common::AbilityData::instance().load();
    }
    // Member 0's fight at the fighter of that id on that side; the target it ends with, or -9
    // when the fight fails.
    s32 fightAt(s32 targetId, s32 side)
    {
        Fighter& a = member(0);
        chooseFight(a, targetId, side);
        EXPECT_EQ(behaviors->setExecutingAction(a.actions[0], &a), btl::kind::kFight);
        if (!behaviors->execute(btl::kind::kFight, &a)) return -9;
        EXPECT_EQ(a.currentAction.countTargets(), 1);
        return a.currentAction.targets[0];
    }
};

// A fallen target is replaced by the first fighter the selection picks on the action's target
// side; on neither side, or with nobody left there, the fight fails.
TEST_F(FightPickTest, AnUnreachableTargetIsReplacedOnTheActionsSide)
{
    member(5).conditions.set(btl::cond::kDeath);
    targets.refused = {0};
    member(1).conditions.set(btl::cond::kDeath);
    const struct {
        s32 target, side, result;
    } cases[] = {{5, 1, 6}, {1, 0, 2}, {5, -1, -9}, {6, 1, 6}};
    for (const auto& c : cases) EXPECT_EQ(fightAt(c.target, c.side), c.result) << c.target << " " << c.side;
    member(6).conditions.set(btl::cond::kDeath);
    EXPECT_EQ(fightAt(5, 1), -9);
}

// A confused member strikes a fighter the selection picks on its own side, whatever it chose;
// a confused monster keeps its target; with no member to strike the fight fails.
TEST_F(FightPickTest, AConfusedMemberStrikesItsOwnSide)
{
    member(0).conditions.set(btl::cond::kConfusion);
    targets.refused = {0};
    EXPECT_EQ(fightAt(6, 1), 1);
    EXPECT_GT(member(1).results[0].amount, 0);
    EXPECT_EQ(member(6).results[0].amount, 0);

    Fighter& m = member(5);
    m.conditions.set(btl::cond::kConfusion);
    chooseFight(m, 2, 0);
    behaviors->setExecutingAction(m.actions[0], &m);
    ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &m));
    EXPECT_EQ(m.currentAction.targets[0], 2);

    targets.refused = {0, 1, 2};
    EXPECT_EQ(fightAt(6, 1), -9);
}

// A counter that cannot be set up falls back to a fight; the fight's record does not aim at the
// attacker (no bit 2), so the selection picks a monster for it.
TEST_F(FightPickTest, ACounterFallingBackToAFightPicksAMonster)
{
    member(0).autoAbility = kCounterAbility;
    targets.unusable = {kCounterAbility};
    BattleAction fight;
    fight.command = 1;
    fight.targetSide = 0;
    fight.setTarget(0, 0);
    behaviors->setExecutingAction(fight, &member(6));
    behaviors->setupCounter(1);
    const BattleAction& r = member(0).reserveActions[1];
    EXPECT_EQ(r.command, 1u);
    EXPECT_EQ(r.targets[0], 5);
    EXPECT_EQ(r.countTargets(), 1);
}

// Command 21 targets every member the selection can reach, uses one reserved unit per target
// and returns the units set aside for the others; with no member to reach it fails and returns
// them all. During an event action nothing is used or returned.
class PartyItemTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        bag.add(kPotion, 5);
        member(0).reserveItem(kPotion, 3);
    }
    bool useOnParty()
    {
        BattleAction a;
        a.command = 21;
        a.item = static_cast<u32>(kPotion);
        EXPECT_EQ(behaviors->setExecutingAction(a, &member(0)), btl::kind::kPartyItem);
        return behaviors->execute(btl::kind::kPartyItem, &member(0));
    }
    void expectBag(s32 count, s32 reserved)
    {
        const ItemBagEntry* entry = bag.find(kPotion);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->count, count);
        EXPECT_EQ(entry->reserved, reserved);
    }
};

TEST_F(PartyItemTest, UsesOneUnitPerTargetAndReturnsTheRest)
{
    member(1).conditions.set(btl::cond::kDeath);
    EXPECT_TRUE(useOnParty());
    const BattleAction& a = member(0).currentAction;
    EXPECT_EQ(a.countTargets(), 2);
    EXPECT_EQ(a.targets[0], 0);
    EXPECT_EQ(a.targets[2], 2);
    expectBag(3, 0);
}

// A member out of the battle is neither a target nor counted in the party: with the units
// reserved for the two in the battle, both are used and none is returned.
TEST_F(PartyItemTest, AMemberOutOfTheBattleHasNoUnitSetAside)
{
    member(0).cancelItemReserve(kPotion, 1);
    member(2).active = 0;
    EXPECT_TRUE(useOnParty());
    EXPECT_EQ(member(0).currentAction.countTargets(), 2);
    expectBag(3, 0);
}

TEST_F(PartyItemTest, NoTargetFailsAndReturnsEveryUnit)
{
    targets.refused = {0, 1, 2};
    EXPECT_FALSE(useOnParty());
    expectBag(5, 0);
}

TEST_F(PartyItemTest, AnEventActionUsesNothing)
{
    BattleAction a;
    a.command = 21;
    a.item = static_cast<u32>(kPotion);
    behaviors->startEventAction(&member(0), a);
    ASSERT_TRUE(behaviors->inEventAction());
    EXPECT_EQ(member(0).currentAction.countTargets(), 3);
    expectBag(2, 3);  // as reserved before the action
}

}  // namespace
}  // namespace behaviortest
