// Spells with reflection and absorption, revival, items and the drain of a draining weapon.
#include <map>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "user/common/efficacy/efficacy_data.h"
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

class FallenFighter : public TestFighter {
public:
    using TestFighter::TestFighter;
    bool canAct() const override { return false; }
};

class MpFighter : public TestFighter {
public:
    using TestFighter::TestFighter;
    s32 getCurrentMp() const override { return mpNow; }
    s32 mpNow = 0;
};

MagicRecord Reflectable(s16 id, s16 power, u8 kind)
{
    MagicRecord m = Spell(id, power, 0, kind);
    m.flags = 0x02;
    return m;
}

// Conditions-only spells 1517, 4020 and 5052 leave their targets showing no number (flag 13),
// other conditions-only spells do not, and spell 3029 does so whatever its kind, without
// damage. Targets that absorb (flag 26) or jump (flag 21) are passed over.
TEST_F(CalculationTest, NumberlessSpellsAndTheTargetsPassedOver)
{
    struct Row {
        s16 id;
        u8 kind;
        bool marked;
    };
    const Row rows[] = {{1517, 2, true}, {4020, 2, true}, {5052, 2, true}, {1518, 2, false}, {3029, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Roster local;
        btl::CalculationContext c{local, local};
        TestFighter caster(0, 0), jumping(5, 1), absorbing(6, 1), plain(7, 1);
        for (TestFighter* f : {&caster, &jumping, &absorbing, &plain}) {
            f->setHpAll(1000);
            local.add(*f);
        }
        caster.baseStats.intellect = 50;
        jumping.setBattleFlag(21);
        absorbing.setBattleFlag(26);
        for (u32 i = 0; i < 3; ++i) caster.currentAction.setTarget(i, static_cast<s32>(5 + i));
        btl::applySpell(c, caster, Spell(r.id, 9, 0, r.kind));
        EXPECT_EQ(plain.isBattleFlag(13), r.marked);
        EXPECT_EQ(plain.results[0].amount, 0);
        EXPECT_FALSE(jumping.isBattleFlag(13));
        EXPECT_FALSE(absorbing.isBattleFlag(13));
    }
}

// A spell bounces off a target with reflect only when it is reflectable, the caster's ability
// is not 1515, the caster lacks set ability 78, and neither the TRANSFIX switch nor the battle
// state flag 14 is on.
TEST_F(CalculationTest, WhatAReflectionNeeds)
{
    enum Change { kNone, kAbility1515, kNotReflectable, kNoReflect, kSetAbility78, kStateFlag14 };
    const std::pair<Change, bool> rows[] = {{kNone, true},         {kAbility1515, false}, {kNotReflectable, false},
                                            {kNoReflect, false},   {kSetAbility78, false}, {kStateFlag14, false}};
    for (auto [change, reflected] : rows) {
        SCOPED_TRACE(change);
        TestFighter caster(0, 0), t(5, 1);
        MagicRecord m = Reflectable(40, 9, 0);
        if (change != kNoReflect) t.conditions.set(20);
        if (change == kAbility1515) caster.currentAction.ability = 1515;
        if (change == kNotReflectable) m.flags = 0;
        if (change == kSetAbility78) caster.setAbilities.insert(78);
        if (change == kStateFlag14) btl::BattleParameter::instance().setStateFlag(14);
        EXPECT_EQ(btl::isReflected(caster, t, m), reflected);
        btl::BattleParameter::instance().clearStateFlag(14);
    }
}

// A spell reflected off a party member may land on any of the six monster slots, the last one
// (fighter 10) included, and takes effect there.
TEST_F(CalculationTest, ReflectionReachesTheSixthMonsterSlot)
{
    TestFighter member(0, 0);
    TestFighter monsters[6] = {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}};
    roster.add(member);
    for (TestFighter& m : monsters) roster.add(m);
    roster.refused = {5, 6, 7, 8, 9};
    member.conditions.set(20);
    monsters[0].currentAction.setTarget(0, 0);
    btl::applySpell(ctx, monsters[0], Reflectable(1517, 0, 2));
    EXPECT_TRUE(member.isBattleFlag(19));
    EXPECT_FALSE(member.isBattleFlag(13));
    EXPECT_EQ(member.reflectedTo, 10);
    EXPECT_TRUE(monsters[5].isBattleFlag(23));
    EXPECT_TRUE(monsters[5].isBattleFlag(13));
}

// The reflections landing on a fighter count only targets still in play: a jumping target
// whose last bounce went to the same fighter adds no hit.
TEST_F(CalculationTest, AJumpingTargetAddsNoReflectedHit)
{
    TestFighter caster(0, 0), member(1, 0), m1(5, 1), jumper(6, 1);
    for (TestFighter* f : {&caster, &member, &m1, &jumper}) roster.add(*f);
    roster.refused = {0};
    caster.baseStats.intellect = 50;
    caster.level = 30;
    member.baseMagic.magicDefence = 10;
    member.baseStats.spirit = 20;
    member.level = 30;
    m1.conditions.set(20);
    jumper.setBattleFlag(21);
    jumper.reflectedTo = 1;  // left from an earlier spell
    caster.currentAction.setTarget(0, 5);
    caster.currentAction.setTarget(1, 6);
    btl::FlagBits32::instance().set(btl::FlagBits32::kMagicRandomMax);
    btl::applySpell(ctx, caster, *common::AbilityData::instance().findMagic(32));
    EXPECT_EQ(m1.reflectedTo, 1);
    EXPECT_EQ(member.results[0].amount, 649);  // 500 x 5324 >> 12, one hit
}

// Cures reach only conditions 0-38.
TEST_F(CalculationTest, CuresCoverConditionsUpTo38)
{
    TestFighter c(0, 0), t(1, 0);
    t.conditions.set(38);
    t.conditions.set(40);
    EXPECT_TRUE(btl::cureConditions(c, t, (1ull << 38) | (1ull << 40)));
    EXPECT_TRUE(t.actionConditions.test(38));
    EXPECT_FALSE(t.actionConditions.test(40));
    EXPECT_EQ(t.results[0].isRecovery, 1);
    TestFighter u(2, 0);
    u.conditions.set(40);
    EXPECT_FALSE(btl::cureConditions(c, u, 1ull << 40));
    EXPECT_FALSE(u.actionConditions.any());
}

// The revive table by id: 57 and 152 give 9999 to the dead (and mark the hit with flag 8),
// 5008 a tenth of the maximum like 4006, 4007 9999; on the living they fail.
TEST_F(CalculationTest, RevivalTableById)
{
    struct Row {
        s32 id;
        bool dead;
        s32 amount;
        bool revived, flag8, flag13;
    };
    const Row rows[] = {
        {57, true, 9999, true, true, true},    {152, true, 9999, true, true, true},
        {57, false, 0, false, true, false},    {152, false, 0, false, true, false},
        {5008, true, 100, true, false, true},  {4007, true, 9999, true, false, true},
        {5008, false, 0, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id * 10 + r.dead);
        TestFighter t(1, 0);
        t.setHpAll(1000);
        if (r.dead) t.conditions.set(9);
        btl::applyRevive(t, 0x200, r.id);
        EXPECT_EQ(t.results[0].amount, r.amount);
        EXPECT_EQ(t.results[0].isRecovery, r.revived ? 1 : 0);
        EXPECT_EQ(t.actionConditions.test(9), r.revived);
        EXPECT_EQ(t.isBattleFlag(8), r.flag8);
        EXPECT_EQ(t.isBattleFlag(13), r.flag13);
    }
}

// Revivals 57 and 152 make no undead test: a fallen undead monster is revived like anyone,
// a standing one is missed.
TEST_F(CalculationTest, Revivals57And152TreatTheUndeadLikeAnyone)
{
    const MonsterParameter record = Undead();
    for (s32 id : {57, 152}) {
        SCOPED_TRACE(id);
        TestFighter fallen(5, 1), standing(6, 1);
        fallen.record = standing.record = &record;
        fallen.setHpAll(1000);
        standing.setHpAll(1000);
        fallen.conditions.set(9);
        btl::applyRevive(fallen, 0x200, id);
        EXPECT_EQ(fallen.results[0].amount, 9999);
        EXPECT_EQ(fallen.results[0].isRecovery, 1);
        EXPECT_TRUE(fallen.actionConditions.test(9));
        btl::applyRevive(standing, 0x200, id);
        EXPECT_EQ(standing.results[0].amount, 0);
        EXPECT_TRUE(standing.isBattleFlag(8));
        EXPECT_FALSE(standing.isBattleFlag(13));
        EXPECT_FALSE(standing.actionConditions.test(9));
    }
}

// An absorbing spell always marks its caster with flag 26, even when it takes nothing; a spell
// without the absorbing element does not.
TEST_F(CalculationTest, AbsorbingSpellMarksItsCasterEvenEmptyHanded)
{
    TestFighter caster(0, 0), t(5, 1);
    roster.add(caster);
    roster.add(t);
    t.setHpAll(100);
    caster.currentAction.setTarget(0, 5);
    btl::applySpellAbsorb(ctx, caster, Spell(33, 10, 0x0000, 0));
    EXPECT_FALSE(caster.isBattleFlag(26));
    btl::applySpellAbsorb(ctx, caster, Spell(33, 10, 0x0004, 0));
    EXPECT_TRUE(caster.isBattleFlag(26));
    EXPECT_EQ(caster.results[0].amount, 0);
    EXPECT_FALSE(caster.isTargetedBy(0));
}

// Absorbing MP takes at most the MP the target holds and gives it to the caster as MP.
TEST_F(CalculationTest, AbsorbingMpIsHeldToTheTargetsMp)
{
    TestFighter caster(0, 0);
    MpFighter t(5, 1);
    roster.add(caster);
    roster.add(t);
    t.setHpAll(1000);
    t.mpNow = 120;
    t.results[0].amount = 300;
    caster.currentAction.setTarget(0, 5);
    btl::applySpellAbsorb(ctx, caster, Spell(33, 10, 0x0804, 0));
    EXPECT_EQ(t.results[0].amount, 120);
    EXPECT_EQ(caster.results[0].amount, 120);
    EXPECT_EQ(caster.results[0].isMp, 1);
    EXPECT_EQ(caster.results[0].isRecovery, 1);
}

// Spell 1512 shares what it takes among the caster's side, leaving out the dead and the
// stoned; each share is added to what the fighter's result already held, the fighter joins the
// caster's targets, and an undead victim gives its HP like any other.
TEST_F(CalculationTest, Spell1512SharesAmongTheLivingOfTheCastersSide)
{
    TestFighter caster(0, 0), stoned(1, 0), dead(2, 0), ally(3, 0), victim(5, 1);
    const MonsterParameter record = Undead();
    victim.record = &record;
    for (TestFighter* f : {&caster, &stoned, &dead, &ally, &victim}) {
        f->setHpAll(1000);
        roster.add(*f);
    }
    stoned.conditions.set(3);
    dead.conditions.set(9);
    ally.results[0].amount = 10;
    victim.results[0].amount = 300;
    caster.currentAction.setTarget(0, 5);
    btl::applySpellAbsorb(ctx, caster, Spell(1512, 10, 0x0004, 0));
    EXPECT_EQ(victim.results[0].isRecovery, 0);
    EXPECT_EQ(caster.results[0].amount, 150);  // 300 / 2
    EXPECT_EQ(ally.results[0].amount, 160);
    EXPECT_EQ(ally.results[0].isRecovery, 1);
    EXPECT_EQ(stoned.results[0].amount, 0);
    EXPECT_EQ(dead.results[0].amount, 0);
    EXPECT_TRUE(caster.isTargetedBy(0));
    EXPECT_TRUE(caster.isTargetedBy(3));
    EXPECT_FALSE(caster.isTargetedBy(1));
    EXPECT_TRUE(caster.isBattleFlag(26));
}

class ItemCalculationTest : public CalculationTest {
protected:
    static constexpr s16 kHealer = 320, kTonic = 321, kDrop = 322, kSip = 323;
    void SetUp() override
    {
        CalculationTest::SetUp();
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 0, 0}, {11, 0, 40, 0}, {12, 1, 0, 0}, {13, 0, 1, 0}}}}));
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc healer, tonic, bomb, drop, sip;
        healer.id = kHealer;  // restores 500 HP
        healer.efficacyId = 10;
        tonic.id = kTonic;  // restores 40 MP
        tonic.efficacyId = 11;
        bomb.id = kBomb;  // no ability link (0)
        drop.id = kDrop;  // restores 1 HP
        drop.efficacyId = 12;
        sip.id = kSip;  // restores 1 MP
        sip.efficacyId = 13;
        items[0] = {healer, tonic, bomb, drop, sip};
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().unload();
        ItemManager::instance().load();
    }
    void TearDown() override
    {
        common::EfficacyData::instance().unload();
        CalculationTest::TearDown();
    }
};

// An item with ability link 0 works on each target by its own record.
TEST_F(ItemCalculationTest, AnItemWithoutAnAbilityLinkWorksOnEachTarget)
{
    TestFighter user(0, 0), t(5, 1);
    roster.add(user);
    roster.add(t);
    user.currentAction.item = kBomb;
    user.currentAction.setTarget(0, 5);
    btl::applyItem(ctx, user);
    EXPECT_TRUE(t.isBattleFlag(13));
    EXPECT_EQ(t.results[0].isRecovery, 1);
}

// HP and MP items: the HP (500) heals, hurts the undead, the MP (40) heals MP; a party member
// with set ability 30 doubles them, a monster with it does not.
TEST_F(ItemCalculationTest, HpAndMpItemsAndTheDoubling)
{
    const MonsterParameter record = Undead();
    struct Row {
        s16 item;
        s32 userSide;
        bool setAbility, undead;
        s32 amount;
        u8 recovery, mp;
    };
    const Row rows[] = {
        {kHealer, 0, false, false, 500, 1, 0},  {kHealer, 0, true, false, 1000, 1, 0},
        {kHealer, 1, true, false, 500, 1, 0},   {kHealer, 0, false, true, 500, 0, 0},
        {kTonic, 0, false, false, 40, 1, 1},    {kTonic, 0, true, false, 80, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item * 1000 + r.userSide * 100 + r.setAbility * 10 + r.undead);
        Roster local;
        btl::CalculationContext c{local, local};
        TestFighter user(r.userSide == 0 ? 0 : 6, r.userSide), t(5, 1);
        local.add(user);
        local.add(t);
        if (r.setAbility) user.setAbilities.insert(30);
        if (r.undead) t.record = &record;
        t.setBattleFlag(13);
        user.currentAction.item = static_cast<u32>(r.item);
        user.currentAction.setTarget(0, 5);
        btl::applyItem(c, user);
        EXPECT_EQ(t.results[0].amount, r.amount);
        EXPECT_EQ(t.results[0].isRecovery, r.recovery);
        EXPECT_EQ(t.results[0].isMp, r.mp);
        EXPECT_FALSE(t.isBattleFlag(13));
    }
}

// An item that restores a single HP or MP still restores it: 1 is enough.
TEST_F(ItemCalculationTest, ItemsRestoringOnePointStillRestore)
{
    struct Row {
        s16 item;
        u8 mp;
    };
    for (const Row& r : {Row{kDrop, 0}, Row{kSip, 1}}) {
        SCOPED_TRACE(r.item);
        Roster local;
        btl::CalculationContext c{local, local};
        TestFighter user(0, 0), t(1, 0);
        local.add(user);
        local.add(t);
        user.currentAction.item = static_cast<u32>(r.item);
        user.currentAction.setTarget(0, 1);
        btl::applyItem(c, user);
        EXPECT_EQ(t.results[0].amount, 1);
        EXPECT_EQ(t.results[0].isRecovery, 1);
        EXPECT_EQ(t.results[0].isMp, r.mp);
        EXPECT_FALSE(t.isBattleFlag(13));
    }
}

// An item without an ability link passes over the targets that absorb (flag 26) or jump (flag
// 21): only the third target here is healed.
TEST_F(ItemCalculationTest, AnItemPassesOverAbsorbingAndJumpingTargets)
{
    TestFighter user(0, 0), absorbing(1, 0), jumping(2, 0), plain(3, 0);
    for (TestFighter* f : {&user, &absorbing, &jumping, &plain}) roster.add(*f);
    absorbing.setBattleFlag(26);
    jumping.setBattleFlag(21);
    user.currentAction.item = static_cast<u32>(kHealer);
    user.currentAction.setTarget(0, 1);
    user.currentAction.setTarget(1, 2);
    user.currentAction.setTarget(2, 3);
    btl::applyItem(ctx, user);
    for (TestFighter* f : {&absorbing, &jumping}) {
        EXPECT_EQ(f->results[0].amount, 0) << f->getId();
        EXPECT_EQ(f->results[0].isRecovery, 0) << f->getId();
        EXPECT_FALSE(f->isBattleFlag(13)) << f->getId();
    }
    EXPECT_EQ(plain.results[0].amount, 500);
    EXPECT_EQ(plain.results[0].isRecovery, 1);
}

// A spell reflected off a monster may land on any of the five party slots, the last one
// (fighter 4) included.
TEST_F(CalculationTest, ReflectionReachesTheFifthPartySlot)
{
    TestFighter members[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    TestFighter monster(5, 1);
    for (TestFighter& m : members) roster.add(m);
    roster.add(monster);
    roster.refused = {0, 1, 2, 3};
    monster.conditions.set(20);
    members[0].currentAction.setTarget(0, 5);
    btl::applySpell(ctx, members[0], Reflectable(1517, 0, 2));
    EXPECT_TRUE(monster.isBattleFlag(19));
    EXPECT_EQ(monster.reflectedTo, 4);
    EXPECT_TRUE(members[4].isBattleFlag(23));
    EXPECT_TRUE(members[4].isBattleFlag(13));
}

// The fighter a spell bounces to is candidate number rand32(count): with three candidates and
// a first raw draw of 21,846 (rand32 gives 2, rand16 would give 0) the third one takes it.
TEST_F(CalculationTest, BounceTargetIsDrawnWithRand32)
{
    TestFighter members[3] = {{0, 0}, {1, 0}, {2, 0}};
    TestFighter monster(5, 1);
    for (TestFighter& m : members) roster.add(m);
    roster.add(monster);
    monster.conditions.set(20);
    members[0].currentAction.setTarget(0, 5);
    const u32 seed = SeedFor([] { return static_cast<u32>(RandomDraw15()); }, 21846);
    RandomSeed(seed);
    btl::applySpell(ctx, members[0], Reflectable(1517, 0, 2));
    EXPECT_EQ(monster.reflectedTo, 2);
    EXPECT_TRUE(members[2].isBattleFlag(23));
    EXPECT_FALSE(members[0].isBattleFlag(23));
}

// Spell 1512 cast by a monster shares among the living of all six monster slots, the last one
// included.
TEST_F(CalculationTest, Spell1512FromAMonsterReachesTheSixthSlot)
{
    TestFighter member(0, 0);
    TestFighter monsters[6] = {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}};
    roster.add(member);
    for (TestFighter& m : monsters) roster.add(m);
    member.setHpAll(1000);
    member.results[0].amount = 600;
    monsters[0].currentAction.setTarget(0, 0);
    btl::applySpellAbsorb(ctx, monsters[0], Spell(1512, 10, 0x0004, 0));
    for (TestFighter& m : monsters) {
        EXPECT_EQ(m.results[0].amount, 100) << m.getId();
        EXPECT_EQ(m.results[0].isRecovery, 1) << m.getId();
    }
}

// A damage spell takes away a mark of an earlier spell that the target shows no number (flag 13).
TEST_F(CalculationTest, DamageSpellShowsItsNumberAgain)
{
    TestFighter caster(0, 0), t(5, 1);
    roster.add(caster);
    roster.add(t);
    t.setHpAll(1000);
    caster.currentAction.setTarget(0, 5);
    t.setBattleFlag(13);
    btl::applySpellDamage(caster, t, *common::AbilityData::instance().findMagic(32), 1);
    EXPECT_FALSE(t.isBattleFlag(13));
}

// What an absorbing spell takes is added to what the caster's first result already holds.
TEST_F(CalculationTest, AbsorbedAmountAddsToTheCastersResult)
{
    TestFighter caster(0, 0), living(5, 1);
    for (TestFighter* f : {&caster, &living}) {
        f->setHpAll(1000);
        roster.add(*f);
    }
    caster.results[0].amount = 40;
    living.results[0].amount = 300;
    caster.currentAction.setTarget(0, 5);
    btl::applySpellAbsorb(ctx, caster, Spell(33, 10, 0x0004, 0));
    EXPECT_EQ(caster.results[0].amount, 340);
    EXPECT_EQ(caster.results[0].isRecovery, 1);
}

// Items 5030, 5031 and 5061 only mark the target; 5007 restores like 5006.
TEST_F(CalculationTest, MarkingItemsAndTheFullRestorers)
{
    for (s32 item : {5030, 5031, 5061}) {
        TestFighter u(0, 0), t(1, 0);
        t.results[0].amount = 5;
        btl::applyItemToTarget(u, t, item, true);
        EXPECT_TRUE(t.isBattleFlag(13)) << item;
        EXPECT_EQ(t.results[0].amount, 5) << item;
        EXPECT_EQ(t.results[0].isRecovery, 0) << item;
    }
    TestFighter u(0, 0), t(1, 0);
    btl::applyItemToTarget(u, t, 5007, false);
    EXPECT_EQ(t.results[0].amount, 9999);
    EXPECT_EQ(t.results[0].isRecovery, 1);
    EXPECT_EQ(t.results[1].amount, 999999);
    EXPECT_EQ(t.results[1].isMp, 1);
}

// A draining weapon takes a tenth from each target that can act; from an undead target the
// share turns round: the target is healed and the attacker hurt. Without the drain element
// nothing happens.
TEST_F(CalculationTest, DrainSharesByTarget)
{
    TestFighter a(0, 0), living(5, 1), undead(7, 1);
    FallenFighter fallen(6, 1);
    const MonsterParameter record = Undead();
    undead.record = &record;
    for (TestFighter* f : {&a, &living, static_cast<TestFighter*>(&fallen), &undead}) roster.add(*f);
    a.baseAttack.elements = 0x0004;
    living.results[0].amount = 300;
    fallen.results[0].amount = 500;
    a.currentAction.setTarget(0, 5);
    a.currentAction.setTarget(1, 6);
    btl::applyDrainAttack(ctx, a);
    EXPECT_EQ(a.results[0].amount, 30);
    EXPECT_EQ(a.results[0].isRecovery, 1);

    TestFighter b(1, 0);
    roster.add(b);
    b.baseAttack.elements = 0x0004;
    undead.results[0].amount = 300;
    b.currentAction.setTarget(0, 7);
    btl::applyDrainAttack(ctx, b);
    EXPECT_EQ(undead.results[0].isRecovery, 1);
    EXPECT_EQ(b.results[0].amount, 30);
    EXPECT_EQ(b.results[0].isRecovery, 0);
    EXPECT_TRUE(b.isBattleFlag(26));

    TestFighter plain(2, 0);
    roster.add(plain);
    living.results[0].amount = 300;
    plain.currentAction.setTarget(0, 5);
    btl::applyDrainAttack(ctx, plain);
    EXPECT_EQ(plain.results[0].amount, 0);
    EXPECT_FALSE(plain.isBattleFlag(26));
}

}  // namespace
}  // namespace fightertest
