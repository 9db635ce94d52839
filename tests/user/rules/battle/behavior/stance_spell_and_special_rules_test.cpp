// Rules of the action steps a player meets at one exact value: the defend and endure stances
// marked for the action, a charge spent by a fight, the escape spells' targets, the chance
// spell's three draws, and the special abilities' MP payment, shifted targets and mark.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/behavior/behavior_kinds.h"

namespace behaviortest {
namespace {

namespace flag = btl::flag;
namespace rule = btl::rule;

// A fighter braced with flag 3 (defend) or 4 (endure) acts, or is hit, with flag 1 or 2 set
// for that action; a fighter with neither gets neither.
TEST_F(BehaviorTest, TheStancesAreMarkedForTheAction)
{
    member(1).setBattleFlag(3);
    member(2).setBattleFlag(4);
    chooseFight(member(5), 1, 0);
    behaviors->setExecutingAction(member(5).actions[0], &member(5));
    ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &member(5)));
    EXPECT_TRUE(member(1).isBattleFlag(1));
    EXPECT_FALSE(member(1).isBattleFlag(2));
    EXPECT_TRUE(member(2).isBattleFlag(2));
    EXPECT_FALSE(member(2).isBattleFlag(1));
    EXPECT_FALSE(member(0).isBattleFlag(1));
    EXPECT_FALSE(member(0).isBattleFlag(2));
}

// A fight with a charge stored spends all of it.
TEST_F(BehaviorTest, AChargedFightSpendsTheCharge)
{
    Fighter& a = member(0);
    a.chargeLevel = 2;
    chooseFight(a, 5, 1);
    behaviors->setExecutingAction(a.actions[0], &a);
    ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &a));
    EXPECT_EQ(a.chargeLevel, 0);
    EXPECT_GT(member(5).results[0].amount, 0);
}

class SpellRuleTest : public BehaviorTest {
protected:
    bool cast(s32 spell, std::vector<s16> targets = {5})
    {
        BattleAction a;
        a.command = 6;
        a.ability = static_cast<u32>(spell);
        a.targetSide = 1;
        for (std::size_t i = 0; i < targets.size(); ++i) a.setTarget(static_cast<u32>(i), targets[i]);
        behaviors->setExecutingAction(a, &member(0));
        return behaviors->execute(btl::kind::kMagic, &member(0));
    }
    std::vector<s16> targetsOf(const BattleAction& a)
    {
        std::vector<s16> ids;
        for (const s16 t : a.targets) ids.push_back(t);
        return ids;
    }
    void allowEscape(bool allowed)
    {
        u8* bytes = reinterpret_cast<u8*>(&flow.record);
        bytes[rule::kEscapeBitsOffset] = allowed ? 1 : 0;
    }
};

// Where the encounter lets the party run, an escape spell takes every member in the battle that
// is neither absent (condition 25) nor in the air, each in its own slot; where it does not, the
// spell is refused with flag 11 and the intellect boost ends.
TEST_F(SpellRuleTest, EscapeSpellsTakeTheMembersOnTheFieldOrAreRefused)
{
    member(1).conditions.set(btl::cond::kStop);
    member(2).setBattleFlag(flag::kJumping);
    for (const s32 spell : {rule::kEscapeSpellA, rule::kEscapeSpellB}) {
        SCOPED_TRACE(spell);
        allowEscape(true);
        ASSERT_TRUE(cast(spell));
        EXPECT_EQ(targetsOf(member(0).currentAction), (std::vector<s16>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_FALSE(member(0).isBattleFlag(flag::kSpellRefused));

        allowEscape(false);
        member(0).intellectBoost = 1;
        ASSERT_TRUE(cast(spell));
        EXPECT_TRUE(member(0).isBattleFlag(flag::kSpellRefused));
        EXPECT_EQ(member(0).intellectBoost, 0);
    }
}

// The chance spell draws one of three: the first sets neither event flag, the second flag 995,
// the third flag 996 and takes the whole party as its targets.
TEST_F(SpellRuleTest, TheChanceSpellsThreeDraws)
{
    const struct {
        u32 draw;
        bool flag995, flag996;
        std::vector<s16> targets;
    } cases[] = {
        {0, false, false, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {1, true, false, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {2, false, true, {0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        evt::FlagManager::set(rule::kEventFlagBank, rule::kEventFlagChance1);
        evt::FlagManager::set(rule::kEventFlagBank, rule::kEventFlagChance2);
        const u32 seed = fightertest::Rand32Seed(3, c.draw);
        BattleAction a;
        a.command = 6;
        a.ability = static_cast<u32>(rule::kChanceSpell);
        a.targetSide = 1;
        a.setTarget(0, 5);
        behaviors->setExecutingAction(a, &member(0));
        RandomSeed(seed);
        ASSERT_TRUE(behaviors->execute(btl::kind::kMagic, &member(0)));
        EXPECT_EQ(evt::FlagManager::isOn(rule::kEventFlagBank, rule::kEventFlagChance1), c.flag995);
        EXPECT_EQ(evt::FlagManager::isOn(rule::kEventFlagBank, rule::kEventFlagChance2), c.flag996);
        EXPECT_EQ(targetsOf(member(0).currentAction), c.targets);
    }
}

// Special abilities: spell 30 costs 7 MP; ability 89 is a self-destruct, 124 marks its target.
class SpecialRuleTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        orvtool::MagicDesc fire;
        fire.id = kFire;
        fire.power = 5;
        fire.mpCost = 7;
        common::AbilityData::instance().unload();
        put("magic_parameter.bbd", orvtool::WriteMagicTable({fire}));
        common::AbilityData::instance().load();
    }
    void special(Fighter& actor, u32 ability, std::vector<s16> targets)
    {
        BattleAction a;
        a.command = 9;
        a.ability = ability;
        a.targetSide = actor.isMonster() ? 0 : 1;
        for (std::size_t i = 0; i < targets.size(); ++i) a.setTarget(static_cast<u32>(i), targets[i]);
        behaviors->setExecutingAction(a, &actor);
        ASSERT_TRUE(behaviors->execute(btl::kind::kSpecial, &actor));
    }
};

// A member pays the spell's whole cost, half of it (rounded down) with set ability 81, nothing
// as a guest; a monster pays nothing.
TEST_F(SpecialRuleTest, MembersPayTheSpellsCostHalvedWithAbility81AndGuestsNothing)
{
    member(1).setAbilities = {rule::kAbilityHalfMp};
    member(2).setBattleFlag(flag::kGuest);
    const struct {
        s32 actor, mpLeft;
    } cases[] = {{0, 43}, {1, 47}, {2, 50}, {5, 50}};
    for (const auto& c : cases) {
        special(member(c.actor), static_cast<u32>(kFire), {member(c.actor).isMonster() ? s16{0} : s16{5}});
        EXPECT_EQ(member(c.actor).mpValue.current, c.mpLeft) << "actor " << c.actor;
    }
}

// Ability 89 strikes each target for the actor's current HP, then the targets move up one slot
// behind the actor, which leaves the battle.
TEST_F(SpecialRuleTest, SelfDestructShiftsTheTargetsBehindTheActor)
{
    Fighter& a = member(0);
    a.hp.current = 321;
    special(a, 89, {5, 6});
    EXPECT_EQ(member(5).results[0].amount, 321);
    EXPECT_EQ(member(6).results[0].amount, 321);
    const s16* t = a.currentAction.targets;
    EXPECT_EQ(std::vector<s16>(t, t + 4), (std::vector<s16>{0, 5, 6, -1}));
    EXPECT_TRUE(a.actionConditions.test(btl::cond::kDeath));
    EXPECT_TRUE(a.isBattleFlag(flag::kLeavesBattle));
}

// Ability 124 marks its first target as the actor's and sets that target's flag 13.
TEST_F(SpecialRuleTest, TheMarkingAbilityMarksItsFirstTarget)
{
    special(member(5), 124, {2, 1});
    EXPECT_EQ(member(5).markedTargetId, 2);
    EXPECT_TRUE(member(2).isBattleFlag(flag::kResultShown13));
    EXPECT_FALSE(member(1).isBattleFlag(flag::kResultShown13));
}

// Ability 95 heals its first target by the actor's maximum HP / 14, 106 by a third of it; the
// actor's flag 13 is cleared by both.
TEST_F(SpecialRuleTest, TheHealingAbilitiesGiveAFourteenthOrAThirdOfTheActorsMaximum)
{
    Fighter& a = member(0);
    a.hp = {900, 1000};
    a.baseMaxHp = 1000;
    member(1).hp = {10, 3000};
    const struct {
        u32 ability;
        s32 amount;
    } cases[] = {{95, 71}, {106, 333}};
    for (const auto& c : cases) {
        a.setBattleFlag(flag::kResultShown13);
        special(a, c.ability, {1, 2});
        EXPECT_EQ(member(1).results[0].amount, c.amount) << c.ability;
        EXPECT_EQ(member(1).results[0].isRecovery, 1) << c.ability;
        EXPECT_EQ(member(1).results[0].isMp, 0) << c.ability;
        EXPECT_EQ(member(2).results[0].amount, 0) << c.ability;
        EXPECT_FALSE(a.isBattleFlag(flag::kResultShown13)) << c.ability;
    }
}

// A special whose spell is 82 plays without effect; its neighbours do not.
TEST_F(SpecialRuleTest, Spell82PlaysWithoutEffect)
{
    std::vector<orvtool::MagicDesc> spells;
    for (s16 id : {s16{81}, s16{82}, s16{83}}) {
        orvtool::MagicDesc d;
        d.id = id;
        d.power = 5;
        spells.push_back(d);
    }
    common::AbilityData::instance().unload();
    put("magic_parameter.bbd", orvtool::WriteMagicTable(spells));
    common::AbilityData::instance().load();
    for (u32 ability : {81u, 83u, 82u}) {
        special(member(0), ability, {5});
        EXPECT_EQ((player.word & BehaviorPlayer::kNoEffect) != 0, ability == 82) << ability;
    }
}

}  // namespace
}  // namespace behaviortest
