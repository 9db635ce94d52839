#include <gtest/gtest.h>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "user/item/data/item_bag.h"

namespace behaviortest {
namespace {

class PairMagicTest : public BehaviorTest {
protected:
    // Member 0 casts with member 1 at the monsters.
    bool cast()
    {
        Fighter& a = member(0);
        BattleAction pair;
        pair.command = btl::command::kPairMagic;
        pair.targetSide = 1;
        pair.partner = &member(1);
        member(1).actions[0].partner = &a;
        EXPECT_EQ(behaviors->setExecutingAction(pair, &a), btl::kind::kPairMagic);
        return behaviors->execute(btl::kind::kPairMagic, &a);
    }
};

TEST_F(PairMagicTest, FailedSyncCastsNothingAndCostsNothing)
{
    member(1).hp.current = 700;  // neither half of the sync holds: level 0, spell 0
    member(1).mpValue.current = 10;
    ASSERT_TRUE(cast());
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kSyncFailed));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_EQ(member(0).mpValue.current, 50);
    EXPECT_EQ(member(1).mpValue.current, 10);
    EXPECT_TRUE(flow.refreshed.empty());
}

TEST_F(PairMagicTest, BothPayTheirSharesAndAbility81Halves)
{
    member(1).setAbilities = {btl::rule::kAbilityHalfMp};
    ASSERT_TRUE(cast());
    EXPECT_EQ(member(0).currentAction.ability, static_cast<u32>(kPairSpell));
    EXPECT_EQ(member(0).currentAction.command, btl::command::kPairMagic);
    EXPECT_EQ(member(0).currentAction.targets[0], 5);
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 40);
    EXPECT_EQ(flow.refreshed, (std::vector<s32>{0, 1}));
    EXPECT_FALSE(player.word & BehaviorPlayer::kNoEffect);
}

TEST_F(PairMagicTest, OneMemberShortOfMpMeansNeitherPays)
{
    member(1).mpValue.current = 19;  // share 20 (level 1: only the HP half holds)
    ASSERT_TRUE(cast());
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kNotEnoughMp));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_TRUE(member(0).currentAction.hasNoTarget());
    EXPECT_EQ(member(0).mpValue.current, 50);
    EXPECT_EQ(member(1).mpValue.current, 19);

    member(1).mpValue.current = 20;  // exactly the share
    ASSERT_TRUE(cast());
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 0);
}

TEST_F(PairMagicTest, GuestPaysNothingAndAPartnerWithoutPartnerFails)
{
    member(1).setBattleFlag(btl::flag::kGuest);
    member(1).mpValue.current = 0;
    member(1).mpValue.maximum = 0;  // no MP half: level 1
    ASSERT_TRUE(cast());
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 0);

    Fighter& a = member(0);
    BattleAction pair;
    pair.command = btl::command::kPairMagic;
    pair.partner = &member(1);
    member(1).actions[0].partner = nullptr;
    behaviors->setExecutingAction(pair, &a);
    EXPECT_FALSE(behaviors->execute(btl::kind::kPairMagic, &a));
}

TEST_F(PairMagicTest, ActorMustBeAPartyMember)
{
    EXPECT_DEATH(behaviors->pairMagic(btl::kind::kPairMagic, nullptr), "argument \\[ actor \\] is NULL\\.");
    EXPECT_DEATH(behaviors->pairMagic(btl::kind::kPairMagic, &member(5)), "actor team is invalid team\\.");
}

class ReactionTest : public BehaviorTest {
protected:
    // Monster 5 has just fought members 0 and 1.
    void monsterHit()
    {
        BattleAction fight;
        fight.command = 1;
        fight.targetSide = 0;
        fight.setTarget(0, 0);
        fight.setTarget(1, 1);
        behaviors->setExecutingAction(fight, &member(5));
    }
};

TEST_F(ReactionTest, AutoItemIsReservedForAHitMemberWithAbility166)
{
    bag.add(btl::rule::kAutoItem, 3);
    member(0).setAbilities = {btl::rule::kAbilityAutoItem};
    member(0).results[0].amount = 120;
    member(1).setAbilities = {btl::rule::kAbilityAutoItem};
    member(1).results[0].amount = 120;
    member(1).results[0].isRecovery = 1;  // healed, not hit
    monsterHit();
    behaviors->setupAutoItem(0);
    const BattleAction& r = member(0).reserveActions[0];
    EXPECT_EQ(r.command, btl::command::kAutoItem);
    EXPECT_EQ(r.item, static_cast<u32>(btl::rule::kAutoItem));
    EXPECT_EQ(r.targets[0], 0);
    EXPECT_EQ(member(1).reserveActions[0].command, 0u);
    const ItemBagEntry* entry = bag.find(btl::rule::kAutoItem);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count, 2);
    EXPECT_EQ(entry->reserved, 1);
}

TEST_F(ReactionTest, NoAutoItemWithoutOneInTheBag)
{
    member(0).setAbilities = {btl::rule::kAbilityAutoItem};
    member(0).results[0].amount = 120;
    monsterHit();
    behaviors->setupAutoItem(0);
    EXPECT_EQ(member(0).reserveActions[0].command, 0u);
}

TEST_F(ReactionTest, CounterUsesTheAutomaticAbilityOrFallsBackToAFight)
{
    member(0).autoAbility = kCounterAbility;
    monsterHit();
    behaviors->setupCounter(1);
    EXPECT_EQ(member(0).reserveActions[1].command, static_cast<u32>(kCounterAbility));
    EXPECT_EQ(targets.defaults, (std::vector<s32>{0}));  // its flags lack 6: the default target

    member(0).reserveActions[1].init();
    targets.refusedAbilities = {kCounterAbility};  // the attacker is out of its reach
    behaviors->setupCounter(1);
    EXPECT_EQ(member(0).reserveActions[1].command, 1u);
    EXPECT_EQ(member(0).reserveActions[1].targets[0], 5);
    EXPECT_EQ(member(1).reserveActions[1].command, 0u);  // no automatic ability
}

TEST_F(BehaviorTest, RandomSpellWalkEndsAtTheTableEnd)
{
    // Weights 30 and 30: rolls of 60 and more find no spell and play without effect.
    Fighter& a = member(0);
    int cast = 0, nothing = 0;
    for (int i = 0; i < 200; ++i) {
        BattleAction random;
        random.command = btl::command::kRandomSpell;
        behaviors->setExecutingAction(random, &a);
        ASSERT_TRUE(behaviors->execute(btl::kind::kRandomSpell, &a));
        if (player.word & BehaviorPlayer::kNoEffect) {
            ++nothing;
            EXPECT_TRUE(a.currentAction.hasNoTarget());
        } else {
            ++cast;
            EXPECT_TRUE(a.isBattleFlag(btl::flag::kRandomSpellCast));
            EXPECT_EQ(a.currentAction.ability, static_cast<u32>(kFire));
        }
    }
    EXPECT_GT(cast, 0);
    EXPECT_GT(nothing, 0);
}

}  // namespace
}  // namespace behaviortest
