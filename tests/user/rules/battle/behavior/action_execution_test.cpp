#include <gtest/gtest.h>

#include <vector>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace behaviortest {
namespace {

TEST(BehaviorKinds, TablesHoldEveryEntryAndNothingElse)
{
    // Count, sum of kinds and sum of command x kind of each table's entries.
    s64 count = 0, kinds = 0, weighted = 0;
    for (u32 c = 0; c < 3000; ++c) {
        const s32 k = btl::commandKind(c);
        if (k == btl::kind::kNone) continue;
        ++count;
        kinds += k;
        weighted += static_cast<s64>(c) * k;
    }
    EXPECT_EQ(count, 89);
    EXPECT_EQ(kinds, 5284);
    EXPECT_EQ(weighted, 575356);
    count = kinds = weighted = 0;
    for (u32 c = 3000; c < 3100; ++c) {
        const s32 k = btl::commandKind(c);
        if (k == btl::kind::kNone) continue;
        ++count;
        kinds += k;
        weighted += static_cast<s64>(c) * k;
    }
    EXPECT_EQ(count, 38);
    EXPECT_EQ(kinds, 3232);
    EXPECT_EQ(weighted, 9767254);
}

TEST(BehaviorKinds, IdsOutsideBothTablesAreRefusedNotIndexed)
{
    struct Case {
        u32 command;
        s32 kind;
    };
    const Case cases[] = {
        {0, -1},    {1, 1},     {41, -1},   {178, 1},  {179, -1}, {255, -1},        {256, -1},
        {2999, -1}, {3000, 27}, {3035, -1}, {3036, 127}, {3038, 129}, {3039, -1}, {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(btl::commandKind(c.command), c.kind) << c.command;
    EXPECT_EQ(btl::commandKind(btl::command::kJump), -1);
    EXPECT_EQ(btl::commandKindFor(btl::command::kJump, true), btl::kind::kLand);
    EXPECT_EQ(btl::commandKindFor(btl::command::kJump, false), btl::kind::kJump);
    EXPECT_EQ(btl::commandKindFor(65, true), 41);
}

TEST_F(BehaviorTest, ActionAbilityIdByCommand)
{
    struct Case {
        u32 command;
        u32 item;
        u32 ability;
        s32 expected;
    };
    const Case cases[] = {
        {3, 7, 8, 3},                     // below 4: itself
        {4, kPotion, 8, kPotion},         // an item without an equipment record: its id
        {166, kBomb, 9, kBomb},
        {5, 7, 31, 31},                   // spell commands: the ability
        {83, 7, 32, 32},
        {7, 2, 33, 7},                    // any other: itself
        {167, 2, 34, 167},
    };
    for (const Case& c : cases) {
        BattleAction a;
        a.command = c.command;
        a.item = c.item;
        a.ability = c.ability;
        EXPECT_EQ(btl::actionAbilityId(a), c.expected) << c.command;
    }
}

TEST_F(BehaviorTest, FightAtAFallenTargetRetargetsTheFirstLivingMonsterOrFails)
{
    Fighter& a = member(0);
    member(5).conditions.set(btl::cond::kDeath);
    chooseFight(a, 5, 1);
    EXPECT_EQ(behaviors->setExecutingAction(a.actions[0], &a), btl::kind::kFight);
    EXPECT_TRUE(behaviors->validateTargets(&a));
    EXPECT_EQ(a.currentAction.targets[0], 6);
    EXPECT_EQ(a.currentAction.countTargets(), 1);

    member(6).conditions.set(btl::cond::kDeath);
    behaviors->setExecutingAction(a.actions[0], &a);
    EXPECT_FALSE(behaviors->execute(btl::kind::kFight, &a));
    EXPECT_TRUE(a.currentAction.hasNoTarget());
}

// The target of command 63 was chosen under the command's own rules (it reaches a fallen
// member); the check when the action runs asks the same rules, so the target stays.
TEST_F(BehaviorTest, ACommandThatReachesTheFallenKeepsItsFallenTargetWhenItRuns)
{
    Fighter& a = member(0);
    member(1).conditions.set(btl::cond::kDeath);
    a.actions[0].init();
    a.actions[0].command = static_cast<u32>(kReachFallen);
    a.actions[0].targetSide = BaseBattleCharacter::kSideParty;
    a.actions[0].setTarget(0, 1);
    a.actionState = BaseBattleCharacter::kActing;
    behaviors->setExecutingAction(a.actions[0], &a);
    EXPECT_TRUE(behaviors->validateTargets(&a));
    EXPECT_EQ(a.currentAction.targets[0], 1);
    EXPECT_EQ(a.currentAction.countTargets(), 1);
}

TEST_F(BehaviorTest, MonsterRetargetsThroughThePickerOfItsTargetSide)
{
    Fighter& m = member(5);
    chooseFight(m, 0, 0);
    member(0).conditions.set(btl::cond::kDeath);
    behaviors->setExecutingAction(m.actions[0], &m);
    EXPECT_TRUE(behaviors->validateTargets(&m));
    EXPECT_EQ(m.currentAction.targets[0], 1);
    m.actions[0].targetSide = -1;
    behaviors->setExecutingAction(m.actions[0], &m);
    EXPECT_FALSE(behaviors->validateTargets(&m));
}

TEST_F(BehaviorTest, UndeadTurnsDeathIntoA9999HealAndRecoveryIntoDamage)
{
    Fighter& a = member(0);
    Fighter& undead = member(5);
    undead.conditions.set(btl::cond::kUndead);
    BattleAction death;  // the special ability that fells every target
    death.command = 9;
    death.ability = 155;
    death.targetSide = 1;
    death.setTarget(0, 5);
    death.setTarget(1, 6);
    behaviors->setExecutingAction(death, &a);
    ASSERT_TRUE(behaviors->execute(btl::kind::kSpecial, &a));
    EXPECT_EQ(undead.results[0].amount, 9999);
    EXPECT_EQ(undead.results[0].isRecovery, 1);
    EXPECT_FALSE(undead.actionConditions.test(btl::cond::kDeath));
    EXPECT_TRUE(member(6).actionConditions.test(btl::cond::kDeath));
    EXPECT_EQ(member(6).results[0].amount, 0);

    BattleAction heal;  // recovers the caster's maximum HP / 14
    heal.command = 9;
    heal.ability = 95;
    heal.targetSide = 1;
    heal.setTarget(0, 5);
    undead.setBattleFlag(btl::flag::kResultShown13);
    behaviors->setExecutingAction(heal, &a);
    ASSERT_TRUE(behaviors->execute(btl::kind::kSpecial, &a));
    EXPECT_EQ(undead.results[0].amount, 100);
    EXPECT_EQ(undead.results[0].isRecovery, 0);
    EXPECT_TRUE(undead.isBattleFlag(btl::flag::kWakesUp));  // marked as damaged

    heal.setTarget(0, 6);
    behaviors->setExecutingAction(heal, &a);
    ASSERT_TRUE(behaviors->execute(btl::kind::kSpecial, &a));
    EXPECT_EQ(member(6).results[0].amount, 100);
    EXPECT_EQ(member(6).results[0].isRecovery, 1);
}

TEST_F(BehaviorTest, ExecuteClearsCoverAndNoEffectBitsAndKindsSkipTheTargetCheck)
{
    Fighter& a = member(0);
    player.word = BehaviorPlayer::kNoEffect | BehaviorPlayer::kCover | 1u;
    BattleAction defend;
    defend.command = 7;  // kind 8, no target needed but validated: no ability record for 7
    behaviors->setExecutingAction(defend, &a);
    EXPECT_TRUE(behaviors->execute(btl::kind::kDefend, &a));
    EXPECT_EQ(player.word, 1u);

    // The jump clears its current targets and is never refused for them.
    BattleAction jump;
    jump.command = btl::command::kJump;
    jump.setTarget(0, 5);
    EXPECT_EQ(behaviors->setExecutingAction(jump, &a), btl::kind::kJump);
    EXPECT_TRUE(a.currentAction.hasNoTarget());
    EXPECT_TRUE(behaviors->execute(btl::kind::kJump, &a));
    a.setBattleFlag(btl::flag::kJumping);
    EXPECT_EQ(behaviors->setExecutingAction(jump, &a), btl::kind::kLand);
    EXPECT_EQ(a.currentAction.targets[0], 5);
}

TEST_F(BehaviorTest, BattleStateFlag4MarksEveryActionWithoutEffect)
{
    Fighter& a = member(0);
    btl::BattleParameter::instance().setStateFlag(btl::rule::kStateFlagNoStaging);
    BattleAction charge;
    charge.command = 37;
    behaviors->setExecutingAction(charge, &a);
    EXPECT_TRUE(behaviors->execute(btl::kind::kCharge, &a));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_EQ(a.chargeLevel, 1);
    btl::BattleParameter::instance().clearStateFlag(btl::rule::kStateFlagNoStaging);
}

// The intellect boost lasts until the actor's next action has been worked out, its partner's
// too; ticks, the boost itself and the first half of a double action leave it.
TEST_F(BehaviorTest, TheIntellectBoostEndsWithTheNextActionButNotWithTicksBoostsOrAFirstHalf)
{
    struct Case {
        u32 command;
        s32 kind;
        bool secondHalf;
        u8 left;
    };
    const Case cases[] = {
        {7, btl::kind::kDefend, false, 0},   {7, btl::kind::kPoison, false, 1},
        {7, btl::kind::kPartyMp, false, 1},  {67, btl::kind::kBoost, false, 1},
        {17, btl::kind::kDefend, false, 1},  {17, btl::kind::kDefend, true, 0},
    };
    for (const Case& c : cases) {
        Fighter& a = member(0);
        Fighter& partner = member(1);
        a.intellectBoost = 1;
        partner.intellectBoost = 1;
        if (c.secondHalf) {
            a.setBattleFlag(btl::flag::kSecondHalf);
        } else {
            a.clearBattleFlag(btl::flag::kSecondHalf);
        }
        BattleAction action;
        action.command = c.command;
        action.partner = &partner;
        behaviors->setExecutingAction(action, &a);
        EXPECT_TRUE(behaviors->execute(c.kind, &a)) << c.command << " " << c.kind;
        EXPECT_EQ(a.intellectBoost, c.left) << c.command << " " << c.kind << " " << c.secondHalf;
        EXPECT_EQ(partner.intellectBoost, c.left) << c.command << " " << c.kind << " " << c.secondHalf;
    }
}

// The party's heal passes over members that have fallen, are stoned or stopped, or are in the air.
TEST_F(BehaviorTest, ThePartyHealPassesOverTheFallenStonedStoppedAndAirborne)
{
    Fighter& healer = member(0);
    healer.holding = btl::rule::kHoldingHealer;
    struct Case {
        s32 condition;
        bool inAir;
        s32 healed;
    };
    const Case cases[] = {{-1, false, 70},
                          {btl::cond::kDeath, false, 0},
                          {btl::cond::kStone, false, 0},
                          {btl::cond::kStop, false, 0},
                          {-1, true, 0}};
    for (const Case& c : cases) {
        Fighter& m = member(1);
        m.conditions.clearAll();
        if (c.condition >= 0) m.conditions.set(c.condition);
        if (c.inAir) {
            m.setBattleFlag(btl::flag::kJumping);
        } else {
            m.clearBattleFlag(btl::flag::kJumping);
        }
        BattleAction heal;
        behaviors->setExecutingAction(heal, &healer);
        EXPECT_TRUE(behaviors->execute(btl::kind::kPartyHeal, &healer));
        EXPECT_EQ(m.results[0].amount, c.healed) << c.condition << " " << c.inAir;
        EXPECT_EQ(healer.currentAction.targets[1], c.healed != 0 ? 1 : -1) << c.condition << " " << c.inAir;
    }
}

// A charge raises the level by one up to 3.
TEST_F(BehaviorTest, ChargeLevelStopsAtThree)
{
    Fighter& a = member(0);
    BattleAction charge;
    charge.command = 37;
    std::vector<s32> levels;
    for (int i = 0; i < 4; ++i) {
        behaviors->setExecutingAction(charge, &a);
        EXPECT_TRUE(behaviors->execute(btl::kind::kCharge, &a));
        levels.push_back(a.chargeLevel);
    }
    EXPECT_EQ(levels, (std::vector<s32>{1, 2, 3, 3}));
}

// The rule steps that only mark: command 28 marks each fighter it names, 69 starts the party's
// MP effect, a boost already held is refused, the defend clears flag 55, and 46, 163 and 164
// play without effect.
TEST_F(BehaviorTest, MarkingRuleStepsSetTheirFlagsAndTheNoEffectBit)
{
    Fighter& a = member(0);
    BattleAction mark;
    mark.command = 28;
    mark.setTarget(1, 1);
    mark.setTarget(5, 5);
    behaviors->setExecutingAction(mark, &a);
    ASSERT_TRUE(behaviors->execute(14, &a));
    for (s32 id : {0, 1, 2, 5, 6}) EXPECT_EQ(member(id).isBattleFlag(13), id == 1 || id == 5) << id;

    BattleAction partyMp;
    partyMp.command = 69;
    behaviors->setExecutingAction(partyMp, &a);
    EXPECT_FALSE(a.isBattleFlag(18));
    ASSERT_TRUE(behaviors->execute(72, &a));
    EXPECT_TRUE(a.isBattleFlag(18));
    EXPECT_FALSE(member(1).isBattleFlag(18));

    BattleAction boost;
    boost.command = 67;
    a.intellectBoost = 0;
    behaviors->setExecutingAction(boost, &a);
    ASSERT_TRUE(behaviors->execute(39, &a));
    EXPECT_EQ(a.intellectBoost, 1);
    EXPECT_FALSE(a.isBattleFlag(60));
    behaviors->setExecutingAction(boost, &a);
    ASSERT_TRUE(behaviors->execute(39, &a));
    EXPECT_EQ(a.intellectBoost, 1);
    EXPECT_TRUE(a.isBattleFlag(60));

    BattleAction defend;
    defend.command = 7;
    a.setBattleFlag(55);
    member(1).setBattleFlag(55);
    behaviors->setExecutingAction(defend, &a);
    ASSERT_TRUE(behaviors->execute(8, &a));
    EXPECT_FALSE(a.isBattleFlag(55));
    EXPECT_TRUE(member(1).isBattleFlag(55));

    const struct {
        u32 command;
        s32 kind;
        bool noEffect;
    } cases[] = {{46, 26, true}, {163, 75, true}, {164, 76, true}, {37, 21, false}};
    for (const auto& c : cases) {
        BattleAction act;
        act.command = c.command;
        player.word = 0;
        behaviors->setExecutingAction(act, &a);
        ASSERT_TRUE(behaviors->execute(c.kind, &a)) << c.command;
        EXPECT_EQ((player.word & BehaviorPlayer::kNoEffect) != 0, c.noEffect) << c.command;
    }
}

// At the start of every action with an actor, each fighter's stances are marked as used (3
// gives 1, 4 gives 2) and its reflection is forgotten.
TEST_F(BehaviorTest, AnActionMarksEveryFightersStancesAndForgetsReflections)
{
    member(5).setBattleFlag(3);
    member(1).setBattleFlag(4);
    member(6).reflectedTo = 2;
    member(2).reflectedTo = 5;
    BattleAction defend;
    defend.command = 7;
    behaviors->setExecutingAction(defend, &member(0));
    ASSERT_TRUE(behaviors->execute(8, &member(0)));
    EXPECT_TRUE(member(5).isBattleFlag(1));
    EXPECT_FALSE(member(5).isBattleFlag(2));
    EXPECT_TRUE(member(1).isBattleFlag(2));
    EXPECT_FALSE(member(1).isBattleFlag(1));
    for (s32 id : {0, 2, 6}) {
        EXPECT_FALSE(member(id).isBattleFlag(1)) << id;
        EXPECT_FALSE(member(id).isBattleFlag(2)) << id;
    }
    EXPECT_EQ(member(6).reflectedTo, -1);
    EXPECT_EQ(member(2).reflectedTo, -1);
}

// Command 3004 runs only while a monster with monster id 162 is on the field.
TEST_F(BehaviorTest, TheCommandThatNeedsMonster162FailsWithoutIt)
{
    Fighter& m = member(5);
    Fighter& other = member(6);
    BattleAction act;
    act.command = 3004;
    const struct {
        s32 monsterId;
        bool present;
        bool runs;
    } cases[] = {{161, true, false}, {163, true, false}, {162, false, false}, {162, true, true}};
    for (const auto& c : cases) {
        other.monsterId = c.monsterId;
        other.active = c.present;
        behaviors->setExecutingAction(act, &m);
        EXPECT_EQ(behaviors->execute(44, &m), c.runs) << c.monsterId << " " << c.present;
    }
    other.active = true;
}

// A special command with ability 125 raises battle state flag 15; another ability does not.
TEST_F(BehaviorTest, TheSpecialAbility125RaisesBattleStateFlag15)
{
    btl::BattleParameter& p = btl::BattleParameter::instance();
    for (u32 ability : {124u, 126u, 125u}) {
        p.clearStateFlag(15);
        BattleAction act;
        act.command = 9;
        act.ability = ability;
        act.targetSide = 1;
        act.setTarget(0, 5);
        behaviors->setExecutingAction(act, &member(0));
        ASSERT_TRUE(behaviors->execute(4, &member(0)));
        EXPECT_EQ(p.isStateFlag(15), ability == 125) << ability;
    }
    p.clearStateFlag(15);
}

// The poison tick hurts its own fighter and names it as the action's only target; command 32
// starts the actor's timer of condition 23.
TEST_F(BehaviorTest, ThePoisonTickTargetsItsFighterAndCommand32StartsTheTimerOf23)
{
    Fighter& a = member(1);
    a.conditions.set(8);
    BattleAction tick;
    behaviors->setExecutingAction(tick, &a);
    ASSERT_TRUE(behaviors->execute(32, &a));
    EXPECT_EQ(a.currentAction.targets[0], 1);
    EXPECT_EQ(a.currentAction.countTargets(), 1);
    EXPECT_GT(a.results[0].amount, 0);
    EXPECT_EQ(a.results[0].isRecovery, 0);

    // Condition 23 lasts 6 time units.
    orvtool::ConditionDesc c23;
    c23.number = 23;
    c23.duration = 6;
    put("condition_parameter.bbd", orvtool::WriteConditionTable({c23}));
    common::ConditionParameter::instance().unload();
    common::ConditionParameter::instance().load();
    Fighter& b = member(2);
    b.conditionTimers[23] = 0;
    BattleAction start;
    start.command = 32;
    behaviors->setExecutingAction(start, &b);
    ASSERT_TRUE(behaviors->execute(18, &b));
    EXPECT_EQ(b.conditionTimers[23], 6 * 4096);
    EXPECT_EQ(member(0).conditionTimers[23], 0);
}

// Command 54 uses one reserved unit of its item and takes the element word of the item's
// record as the actor's attack element.
TEST_F(BehaviorTest, Command54UsesAReservedUnitAndTakesTheItemsElements)
{
    constexpr s16 kShard = 410;
    std::vector<orvtool::ItemDesc> items[4];
    orvtool::ItemDesc shard;
    shard.id = kShard;
    shard.spellId = -1;
    shard.consumableFlags = 0x0124;
    items[0].push_back(shard);
    put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    ItemManager::instance().load();
    bag.add(kShard, 2);
    Fighter& a = member(0);
    a.reserveItem(kShard, 1);
    a.attackElementOverride = 0;
    member(1).attackElementOverride = 7;
    BattleAction act;
    act.command = 54;
    act.item = static_cast<u32>(kShard);
    behaviors->setExecutingAction(act, &a);
    ASSERT_TRUE(behaviors->execute(89, &a));
    EXPECT_EQ(a.attackElementOverride, 0x0124);
    EXPECT_EQ(member(1).attackElementOverride, 7);
    const ItemBagEntry* entry = bag.find(kShard);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count, 1);
    EXPECT_EQ(entry->reserved, 0);
}

// A monster's fight at a guarded member strikes its guard instead: the guard covers, the guarded
// member is handed to the behaviour and the cover bit is set. A member's fight is never covered.
TEST_F(BehaviorTest, AMonstersFightAtAGuardedMemberStrikesTheGuard)
{
    members.coverGuard = &member(2);
    members.coveredId = 1;
    Fighter& m = member(5);
    chooseFight(m, 1, 0);
    behaviors->setExecutingAction(m.actions[0], &m);
    ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &m));
    EXPECT_EQ(m.currentAction.targets[0], 2);
    EXPECT_TRUE(member(2).isBattleFlag(0));
    EXPECT_EQ(behaviors->request().coveredPlayer, &member(1));
    EXPECT_TRUE(player.word & BehaviorPlayer::kCover);
    EXPECT_GT(member(2).results[0].amount, 0);
    EXPECT_EQ(member(1).results[0].amount, 0);

    // The fighter it guards is not the target: nothing changes.
    member(2).clearBattleFlag(0);
    chooseFight(m, 0, 0);
    behaviors->setExecutingAction(m.actions[0], &m);
    ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &m));
    EXPECT_EQ(m.currentAction.targets[0], 0);
    EXPECT_FALSE(player.word & BehaviorPlayer::kCover);
    EXPECT_FALSE(member(2).isBattleFlag(0));
}

// A target that cannot be touched keeps its results empty and is not marked as struck; the
// other targets are hit.
TEST_F(BehaviorTest, AnUntouchableTargetIsPassedOver)
{
    Fighter& a = member(0);
    chooseFight(a, 5, 1);
    a.actions[0].setTarget(1, 6);
    behaviors->setExecutingAction(a.actions[0], &a);
    member(5).setBattleFlag(26);
    member(5).setBattleFlag(8);
    behaviors->applyPhysical(a);
    EXPECT_EQ(member(5).results[0].amount, 0);
    EXPECT_FALSE(member(5).isBattleFlag(53));
    EXPECT_FALSE(member(5).isBattleFlag(8));
    EXPECT_GT(member(6).results[0].amount, 0);
    EXPECT_TRUE(member(6).isBattleFlag(53));
}

}  // namespace
}  // namespace behaviortest
