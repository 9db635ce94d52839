// Spells with reflection and absorption, revival, items and the drain of a draining weapon.
#include <map>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace fightertest {
namespace {

class Roster : public btl::FighterRoster, public btl::TargetRules {
public:
    void add(TestFighter& f)
    {
        byId[f.getId()] = &f;
        if (f.isPartyMember()) party[f.getId()] = &f;
        else monsters[f.getId() - 5] = &f;
    }
    BaseBattleCharacter* findCharacter(s32 id) const override
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    BaseBattleCharacter* partySlot(s32 s) const override { return party[s]; }
    BaseBattleCharacter* monsterSlot(s32 s) const override { return monsters[s]; }
    bool canTarget(const BaseBattleCharacter&, const BaseBattleCharacter& c, s32) const override
    {
        return refused.count(c.getId()) == 0;
    }
    bool canTargetByCommand(const BaseBattleCharacter& u, const BaseBattleCharacter& c, s32 ability, u32) const override
    {
        return canTarget(u, c, ability);
    }

    std::map<s32, BaseBattleCharacter*> byId;
    BaseBattleCharacter* party[5] = {};
    BaseBattleCharacter* monsters[6] = {};
    std::set<s32> refused;
};

MagicRecord Spell(s16 id, s16 power, u16 elements, u8 kind)
{
    MagicRecord m{};
    m.id = id;
    m.power = power;
    m.fieldBits = elements;
    reinterpret_cast<u8*>(&m)[20] = kind;
    return m;
}

MonsterParameter Undead()
{
    MonsterParameter r{};
    r.flags = 0x100;
    return r;
}

class CalculationTest : public FighterTest {
protected:
    void SetUp() override
    {
        FighterTest::SetUp();
        gpGetGameParameter()->setSetting(1, 0x28);
    }
    Roster roster;
    btl::CalculationContext ctx{roster, roster};
};

TEST_F(CalculationTest, ReflectionFromTwoMonstersLandsOnceWithTwoHits)
{
    TestFighter caster(0, 0), member(1, 0), refused(2, 0), m1(5, 1), m2(6, 1);
    for (TestFighter* f : {&caster, &member, &refused, &m1, &m2}) roster.add(*f);
    roster.refused = {0, 2};  // only member 1 may take the bounce
    caster.baseStats.intellect = 50;
    caster.level = 30;
    member.baseMagic.magicDefence = 10;
    member.baseStats.spirit = 20;
    member.level = 30;
    m1.conditions.set(20);
    m2.conditions.set(20);
    caster.currentAction.setTarget(0, 5);
    caster.currentAction.setTarget(1, 6);
    btl::FlagBits32::instance().set(btl::FlagBits32::kMagicRandomMax);
    btl::applySpell(ctx, caster, *common::AbilityData::instance().findMagic(32));
    EXPECT_TRUE(m1.isBattleFlag(19));
    EXPECT_TRUE(m2.isBattleFlag(19));
    EXPECT_EQ(m1.reflectedTo, 1);
    EXPECT_EQ(m2.reflectedTo, 1);
    EXPECT_EQ(m1.results[0].amount, 0);
    EXPECT_TRUE(member.isBattleFlag(23));
    EXPECT_EQ(member.results[0].amount, 1298);  // (500 x 5324 >> 12) x 2 hits
    EXPECT_EQ(refused.results[0].amount, 0);

    // A transfixing caster is not reflected.
    EXPECT_TRUE(btl::isReflected(caster, m1, *common::AbilityData::instance().findMagic(32)));
    btl::FlagBits32::instance().set(btl::FlagBits32::kTransfix);
    EXPECT_FALSE(btl::isReflected(caster, m1, *common::AbilityData::instance().findMagic(32)));
}

TEST_F(CalculationTest, AbsorbingFromTheUndeadHurtsTheCaster)
{
    TestFighter caster(0, 0), living(5, 1), undead(6, 1);
    const MonsterParameter record = Undead();
    undead.record = &record;
    for (TestFighter* f : {&caster, &living, &undead}) {
        f->setHpAll(1000);
        roster.add(*f);
    }
    const MagicRecord drain = Spell(33, 10, 0x0004, 0);
    undead.results[0].amount = 300;
    caster.currentAction.setTarget(0, 6);
    btl::applySpellAbsorb(ctx, caster, drain);
    EXPECT_EQ(undead.results[0].isRecovery, 1);
    EXPECT_EQ(caster.results[0].amount, 300);
    EXPECT_EQ(caster.results[0].isRecovery, 0);  // a damage
    EXPECT_TRUE(caster.isTargetedBy(0));
    EXPECT_TRUE(caster.isBattleFlag(26));

    TestFighter c2(1, 0);
    c2.setHpAll(1000);
    roster.add(c2);
    living.results[0].amount = 5000;  // capped at the HP held
    c2.currentAction.setTarget(0, 5);
    btl::applySpellAbsorb(ctx, c2, drain);
    EXPECT_EQ(living.results[0].amount, 1000);
    EXPECT_EQ(c2.results[0].amount, 1000);
    EXPECT_EQ(c2.results[0].isRecovery, 1);
}

// The damage steps of a spell need a power above 0: a death spell of power 0 leaves an undead
// monster's result alone, one of power 1 heals it fully.
TEST_F(CalculationTest, DamageStepsNeedAPowerAbove0)
{
    const MonsterParameter record = Undead();
    for (s16 power : {0, 1}) {
        TestFighter caster(0, 0), undead(6, 1);
        undead.record = &record;
        undead.setHpAll(1000);
        MagicRecord death = Spell(34, power, 0, 0);
        death.conditionLo = 1u << 9;
        btl::applySpellDamage(caster, undead, death, 1);
        EXPECT_EQ(undead.results[0].amount, power > 0 ? 9999 : 0) << power;
        EXPECT_EQ(undead.results[0].isRecovery, power > 0 ? 1 : 0) << power;
    }
}

TEST_F(CalculationTest, DrainStopsWhenTheAttackerTargetsItself)
{
    TestFighter a(0, 0), t(5, 1);
    roster.add(a);
    roster.add(t);
    a.baseAttack.elements = 0x0004;
    t.results[0].amount = 505;
    a.currentAction.setTarget(0, 5);
    a.currentAction.setTarget(1, 0);
    btl::applyDrainAttack(ctx, a);
    EXPECT_EQ(a.results[0].amount, 0);
    EXPECT_FALSE(a.isBattleFlag(26));
    a.currentAction.clearTarget(1);
    btl::applyDrainAttack(ctx, a);
    EXPECT_EQ(a.results[0].amount, 50);
    EXPECT_EQ(a.results[0].isRecovery, 1);
    EXPECT_TRUE(a.isBattleFlag(26));
}

TEST_F(CalculationTest, RevivalByIdAndTheUndeadReversal)
{
    TestFighter immune(5, 1), mortal(6, 1), dead(1, 0), alive(2, 0);
    const MonsterParameter record = Undead();
    immune.record = mortal.record = &record;
    immune.baseDefence.immunities = 1ull << 9;
    for (TestFighter* f : {&immune, &mortal, &dead, &alive}) f->setHpAll(1000);
    immune.hp.current = 800;
    dead.conditions.set(9);
    btl::applyRevive(immune, 0x200, 4006);
    EXPECT_EQ(immune.results[0].amount, 40);  // 5 % of 800
    EXPECT_EQ(immune.results[0].isRecovery, 0);
    btl::applyRevive(mortal, 0x200, 4006);
    EXPECT_TRUE(mortal.actionConditions.test(9));
    EXPECT_TRUE(mortal.isBattleFlag(58));
    btl::applyRevive(dead, 0x200, 4006);
    EXPECT_EQ(dead.results[0].amount, 100);
    EXPECT_EQ(dead.results[0].isRecovery, 1);
    btl::applyRevive(alive, 0x200, 4006);
    EXPECT_TRUE(alive.isBattleFlag(8));
    EXPECT_FALSE(alive.isBattleFlag(13));
    btl::applyRevive(immune, 0x200, 4007);
    EXPECT_EQ(immune.results[0].amount, 80);
    TestFighter other(3, 0);
    btl::applyRevive(other, 0x100, 57);  // no revive bit: nothing
    EXPECT_FALSE(other.isBattleFlag(13));
}

TEST_F(CalculationTest, CuresAndUnknownKinds)
{
    TestFighter c(0, 0), t(1, 0);
    t.conditions.set(2);
    t.conditions.set(14);
    t.conditions.set(9);
    t.berserkFixed = true;
    EXPECT_TRUE(btl::cureConditions(c, t, (1ull << 2) | (1ull << 14) | (1ull << 9) | (1ull << 5)));
    EXPECT_TRUE(t.actionConditions.test(2));
    EXPECT_FALSE(t.actionConditions.test(14));  // fixed berserk stays
    EXPECT_FALSE(t.actionConditions.test(9));   // death is the revival's
    EXPECT_FALSE(t.actionConditions.test(5));   // not present
    EXPECT_TRUE(t.isBattleFlag(13));
    TestFighter wild(2, 0);  // berserk that is not fixed is cured like any other
    wild.conditions.set(14);
    EXPECT_TRUE(btl::cureConditions(c, wild, 1ull << 14));
    EXPECT_TRUE(wild.actionConditions.test(14));
    const MagicRecord odd = Spell(40, 0, 0, 3);
    EXPECT_EXIT(btl::applySpellByKind(c, t, odd, 1), testing::ExitedWithCode(1), "魔法の種類");
    c.currentAction.item = 999;
    EXPECT_EXIT(btl::applyItem(ctx, c), testing::ExitedWithCode(1), "not found item data\\.");
}

}  // namespace
}  // namespace fightertest
