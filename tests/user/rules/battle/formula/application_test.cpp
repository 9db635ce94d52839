// Thrown weapons, a weapon's added effects, fang items, spell damage and the item rules on
// one target, with hand-computed values and scripted random draws.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/formula/magic_formula.h"
#include "user/rules/battle/formula/physical_formula.h"

namespace fightertest {
namespace {

using btl::BattleParameter;

// A seed whose first two rand32(100) draws are `first` and `second`.
u32 SeedForTwo(u32 first, u32 second)
{
    return SeedFor(
        [] {
            const u32 a = ds::rand32(100);
            return a * 100 + ds::rand32(100);
        },
        first * 100 + second);
}

MonsterParameter RecordWithFlags(u16 flags)
{
    MonsterParameter r{};
    r.flags = flags;
    return r;
}

MagicRecord Spell(s16 id, s16 power, u16 elements, u64 conditions = 0, u8 flags = 0)
{
    MagicRecord m{};
    m.id = id;
    m.power = power;
    m.fieldBits = elements;
    m.flags = flags;
    m.conditionLo = static_cast<u32>(conditions);
    m.conditionHi = static_cast<u32>(conditions >> 32);
    return m;
}

constexpr s16 kSpear = 2001;
constexpr s16 kFang = 5035;

class ApplicationTest : public FighterTest {
protected:
    void SetUp() override
    {
        FighterTest::SetUp();
        gpGetGameParameter()->setSetting(1, 0x28);
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc fang;
        fang.id = kFang;
        fang.consumableFlags = 0x0010;  // its element word: fire
        orvtool::ItemDesc elixir;
        elixir.id = 5006;
        orvtool::ItemDesc spear;
        spear.kind = 1;
        spear.id = kSpear;
        spear.attack = 40;
        spear.hitRate = 70;
        items[0] = {fang, elixir};
        items[1] = {spear};
        ItemManager::instance().unload();
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().load();
    }
};

TEST_F(ApplicationTest, ThrownWeapon)
{
    TestFighter thrower(0, 0), target(5, 1);
    thrower.baseStats.agility = 12;
    target.baseStats.agility = 30;
    target.baseDefence.evade = 5;
    EXPECT_EQ(btl::calcThrowHitRate(kSpear, thrower, target), 67);  // 70 + 20 + 12 - 30 - 5
    thrower.conditions.set(7);
    EXPECT_EQ(btl::calcThrowHitRate(kSpear, thrower, target), 6);
    target.conditions.set(7);  // the target's blindness does not count
    EXPECT_EQ(btl::calcThrowHitRate(kSpear, thrower, target), 6);
    thrower.currentAction.item = kSpear;
    RandomSeed(Rand32Seed(100, 5));
    EXPECT_TRUE(btl::rollThrowHit(thrower, target));
    RandomSeed(Rand32Seed(100, 6));
    EXPECT_FALSE(btl::rollThrowHit(thrower, target));

    // t = 40 x 25 / 10 + 100 = 200, then 200 x 1010 / 10 / 10 = 2020.
    const std::pair<u32, s32> draws[] = {{0, 2424}, {80, 4363}, {33, 3223}};  // (r + 100) x t / 100, x 12/10
    for (auto [r, expected] : draws) {
        RandomSeed(Rand32Seed(81, r));
        EXPECT_EQ(btl::calcThrowDamage(thrower), expected) << r;
    }
    gpGetGameParameter()->setSetting(1, 0x38);  // hard
    RandomSeed(Rand32Seed(81, 80));
    EXPECT_EQ(btl::calcThrowDamage(thrower), 3636);
    thrower.currentAction.item = kFang;  // not a weapon
    EXPECT_EQ(btl::calcThrowDamage(thrower), 0);
}

TEST_F(ApplicationTest, AddedEffectsDrawForBothRecords)
{
    TestFighter a(0, 0), t(5, 1);
    a.baseAttack.addedEffects[0] = {1ull << 5, 30};
    a.baseAttack.addedEffects[1] = {1ull << 6, 50};
    struct Row {
        u32 first, second;
        bool five, six;
    };
    const Row rows[] = {{29, 50, true, false}, {30, 49, false, true}, {0, 0, true, true}, {99, 99, false, false}};
    for (const Row& r : rows) {
        t.actionConditions.clearAll();
        RandomSeed(SeedForTwo(r.first, r.second));
        EXPECT_EQ(btl::rollAddedEffects(a, t), r.five || r.six) << r.first << " " << r.second;
        EXPECT_EQ(t.actionConditions.test(5), r.five);
        EXPECT_EQ(t.actionConditions.test(6), r.six);
    }
    // An empty first record still takes its draw: the second record reads the second one.
    a.baseAttack.addedEffects[0] = {0, 100};
    a.baseAttack.addedEffects[1] = {1ull << 6, 1};
    t.actionConditions.clearAll();
    RandomSeed(SeedForTwo(99, 0));
    EXPECT_TRUE(btl::rollAddedEffects(a, t));
    t.actionConditions.clearAll();
    RandomSeed(SeedForTwo(0, 99));
    EXPECT_FALSE(btl::rollAddedEffects(a, t));
    BattleParameter::instance().setStateFlag(BattleParameter::kSureCondition);
    RandomSeed(SeedForTwo(0, 99));
    EXPECT_TRUE(btl::rollAddedEffects(a, t));
}

TEST_F(ApplicationTest, FangItems)
{
    TestFighter u(0, 0), t(5, 1);
    u.setHpAll(801);  // half: 400
    t.baseMagic.weakElements = 0x0010;
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 720);  // 400 x 1.5 x 12/10
    EXPECT_TRUE(t.isBattleFlag(28));
    t.baseDefence.resistElements = 0x1000;  // the strong multipliers
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 960);
    t.baseDefence.resistElements = 0x1010;  // weak and resisted: 2.0 x 0.25
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 240);
    BattleParameter::instance().setStateFlag(15);  // no tornado bit in the fang's word
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 240);
    EXPECT_EXIT(btl::calcFangDamage(5036, u, t), testing::ExitedWithCode(1), "this item is not fang item\\.");

    t.baseDefence.resistElements = 0;
    t.baseDefence.absorbElements = 0x0010;
    btl::applyItemToTarget(u, t, kFang, false);
    EXPECT_EQ(t.results[0].amount, 720);
    EXPECT_EQ(t.results[0].isRecovery, 1);
    const MonsterParameter immune = RecordWithFlags(1u << 5);
    t.record = &immune;
    btl::applyItemToTarget(u, t, kFang, false);
    EXPECT_EQ(t.results[0].amount, 0);
}

TEST_F(ApplicationTest, ItemRulesOnOneTarget)
{
    TestFighter u(9, 1), t(5, 1), undead(6, 1);  // a monster's HP may pass 9999
    u.setHpAll(12345);
    u.hp.current = 10345;
    btl::applyItemToTarget(u, t, 5045, false);  // gives up the user's HP, capped
    EXPECT_EQ(u.selfDamage, 10345);
    EXPECT_EQ(t.results[0].amount, 9999);
    EXPECT_EQ(t.results[0].isRecovery, 0);

    btl::applyItemToTarget(u, t, 5006, false);
    EXPECT_EQ(t.results[0].amount, 9999);
    EXPECT_EQ(t.results[0].isRecovery, 1);
    EXPECT_EQ(t.results[1].amount, 999999);
    EXPECT_EQ(t.results[1].isMp, 1);
    EXPECT_EQ(t.results[1].isRecovery, 1);
    EXPECT_TRUE(t.isBattleFlag(13));
    const MonsterParameter record = RecordWithFlags(0x100);
    undead.record = &record;
    btl::applyItemToTarget(u, undead, 5006, false);
    EXPECT_EQ(undead.results[0].isRecovery, 0);
    EXPECT_FALSE(undead.isBattleFlag(13));

    TestFighter marked(7, 1);
    btl::applyItemToTarget(u, marked, 5031, false);
    EXPECT_TRUE(marked.isBattleFlag(13));
    EXPECT_EQ(marked.results[0].isRecovery, 0);  // nothing else
}

// Item 5045 costs its user the HP it holds even when the target takes nothing: an immune
// monster and a target in mist form (flag 30) both take 0.
TEST_F(ApplicationTest, HpGivingItemSparesImmuneAndMistTargets)
{
    const MonsterParameter immune = RecordWithFlags(1u << 5);
    for (bool mist : {false, true}) {
        SCOPED_TRACE(mist);
        TestFighter u(0, 0), t(5, 1);
        u.setHpAll(500);
        u.hp.current = 321;
        if (mist) t.setBattleFlag(30);
        else t.record = &immune;
        btl::applyItemToTarget(u, t, 5045, false);
        EXPECT_EQ(u.selfDamage, 321);
        EXPECT_EQ(t.results[0].amount, 0);
    }
}

class SpellDamageTest : public ApplicationTest {
protected:
    // Ability 4221: ((spirit + intellect) / 4) x 16 / 4, no draw and no multiplier.
    MagicRecord fixed(u16 elements = 0, u64 conditions = 0, u8 flags = 0)
    {
        caster.baseStats.spirit = 100;
        caster.baseStats.intellect = 100;  // 200
        return Spell(4221, 9, elements, conditions, flags);
    }
    TestFighter caster{0, 0};
    TestFighter target{5, 1};
};

TEST_F(SpellDamageTest, StancesAbsorptionAndFloat)
{
    const MagicRecord m = fixed();
    btl::applySpellDamage(caster, target, m, 1);
    EXPECT_EQ(target.results[0].amount, 200);
    target.setBattleFlag(2);  // endure: 50
    btl::applySpellDamage(caster, target, m, 1);
    EXPECT_EQ(target.results[0].amount, 50);
    target.setBattleFlag(1);  // then defend: 25
    btl::applySpellDamage(caster, target, m, 1);
    EXPECT_EQ(target.results[0].amount, 25);

    TestFighter t2(6, 1);
    t2.baseDefence.absorbElements = 0x0010;
    btl::applySpellDamage(caster, t2, fixed(0x0810), 1);  // fire on MP
    EXPECT_EQ(t2.results[0].isMp, 1);
    EXPECT_EQ(t2.results[0].isRecovery, 1);

    TestFighter floating(7, 1);
    floating.conditions.set(15);
    btl::applySpellDamage(caster, floating, fixed(0, 0, 0x04), 1);
    EXPECT_EQ(floating.results[0].amount, 0);
    EXPECT_TRUE(floating.isBattleFlag(13));

    TestFighter mist(8, 1);
    mist.setBattleFlag(30);
    mist.results[1].amount = 77;
    btl::applySpellDamage(caster, mist, m, 1);
    EXPECT_EQ(mist.results[0].amount, 0);
    EXPECT_EQ(mist.results[1].amount, 0);
}

TEST_F(SpellDamageTest, DeathSpellHealsTheUndeadAndPairMagicTakesTheHigherLimit)
{
    const MonsterParameter record = RecordWithFlags(0x100);
    target.record = &record;
    btl::applySpellDamage(caster, target, fixed(0, 1ull << 9), 1);
    EXPECT_EQ(target.results[0].amount, 9999);
    EXPECT_EQ(target.results[0].isRecovery, 1);

    // Forced maximum damage: 99,999 x 12/10, capped by the caster at 9999 or by a
    // partner that breaks the limit.
    BattleParameter::instance().setStateFlag(BattleParameter::kForcedMaxDamage);
    TestFighter partner(1, 0), t2(6, 1);
    partner.setAbilities.insert(72);
    const MagicRecord big = Spell(40, 5, 0);
    caster.currentAction.setTarget(0, 6);  // one target: no spread factor
    RandomSeed(1);
    btl::applySpellDamage(caster, t2, big, 1);
    EXPECT_EQ(t2.results[0].amount, 9999);
    caster.currentAction.command = 65;
    caster.currentAction.partner = &partner;
    RandomSeed(1);
    btl::applySpellDamage(caster, t2, big, 1);
    EXPECT_EQ(t2.results[0].amount, 99999);
}

// A healing spell: cures what its mask names, revives by its id, then heals by the recovery
// formula (230 for spell 31 with these values and the first draw), and hurts the undead.
TEST_F(SpellDamageTest, RecoverySpellsCureThenHealAndHurtTheUndead)
{
    caster.baseStats.spirit = 40;
    caster.currentAction.setTarget(0, 5);  // one target
    const u64 poison = 1ull << 2;
    const MagicRecord heal = Spell(31, 5, 0, poison);
    target.baseStats.vitality = 24;
    target.setHpAll(3000);
    target.conditions.set(2);
    RandomSeed(Rand32Seed(10, 0));
    btl::applySpellRecovery(caster, target, heal, 1);
    EXPECT_TRUE(target.actionConditions.test(2));
    EXPECT_FALSE(target.isBattleFlag(13));  // a heal shows its number
    EXPECT_EQ(target.results[0].amount, 230);
    EXPECT_EQ(target.results[0].isRecovery, 1);

    const MonsterParameter undeadRecord = RecordWithFlags(0x100);
    TestFighter undead(6, 1);
    undead.record = &undeadRecord;
    undead.baseStats.vitality = 24;
    undead.setHpAll(3000);
    RandomSeed(Rand32Seed(10, 0));
    btl::applySpellRecovery(caster, undead, heal, 1);
    EXPECT_EQ(undead.results[0].amount, 230);
    EXPECT_EQ(undead.results[0].isRecovery, 0);

    // An amount already set stays; a spell of no power only cures.
    TestFighter set(7, 1), weak(8, 1);
    set.results[0].amount = 77;
    btl::applySpellRecovery(caster, set, heal, 1);
    EXPECT_EQ(set.results[0].amount, 77);
    weak.conditions.set(2);
    btl::applySpellRecovery(caster, weak, Spell(31, 0, 0, poison), 1);
    EXPECT_EQ(weak.results[0].amount, 0);
    EXPECT_TRUE(weak.actionConditions.test(2));
    EXPECT_TRUE(weak.isBattleFlag(13));  // only the cure: no number
}

TEST_F(SpellDamageTest, ConditionOnlySpells)
{
    const MagicRecord& doom = *common::AbilityData::instance().findMagic(23);  // power 0, adds death
    TestFighter immune(6, 1);
    immune.baseDefence.immunities = 1ull << 9;
    btl::applySpellDamage(caster, immune, doom, 1);
    EXPECT_TRUE(immune.isBattleFlag(8));
    EXPECT_FALSE(immune.isBattleFlag(13));
    EXPECT_FALSE(immune.isBattleFlag(58));
    target.setBattleFlag(8);
    btl::applySpellDamage(caster, target, doom, 1);
    EXPECT_FALSE(target.isBattleFlag(8));
    EXPECT_FALSE(target.isBattleFlag(13));  // a kill shows its number
    EXPECT_TRUE(target.isBattleFlag(58));
    EXPECT_TRUE(target.actionConditions.test(9));
}

// A party member's item command with set ability 30 doubles a damage spell; a monster with
// the set ability, another command or no set ability leave it as it is (200).
TEST_F(SpellDamageTest, ItemBoostNeedsAPartyMembersItemCommand)
{
    struct Row {
        s32 side;
        u32 command;
        bool setAbility;
        s32 expected;
    };
    const Row rows[] = {{0, 4, true, 400}, {1, 4, true, 200}, {0, 5, true, 200}, {0, 4, false, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.side * 100 + static_cast<s32>(r.command) * 10 + r.setAbility);
        TestFighter c(r.side == 0 ? 1 : 6, r.side), t(7, 1);
        c.baseStats.spirit = 100;
        c.baseStats.intellect = 100;
        c.currentAction.command = r.command;
        if (r.setAbility) c.setAbilities.insert(30);
        btl::applySpellDamage(c, t, Spell(4221, 9, 0), 1);
        EXPECT_EQ(t.results[0].amount, r.expected);
    }
}

class NumberedMonster : public TestFighter {
public:
    NumberedMonster(s32 fighterId, s32 monster) : TestFighter(fighterId, 1), monsterId(monster) {}
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

class FallenFighter : public TestFighter {
public:
    using TestFighter::TestFighter;
    bool canAct() const override { return false; }
};

// Monster 211 takes spell 4523 as a recovery; another monster or another spell does not.
TEST_F(SpellDamageTest, Monster211DrinksSpell4523)
{
    struct Row {
        s32 monster;
        s16 spell;
        u8 recovery;
    };
    const Row rows[] = {{211, 4523, 1}, {212, 4523, 0}, {211, 4524, 0}};
    for (const Row& r : rows) {
        NumberedMonster t(5, r.monster);
        t.setHpAll(5000);
        btl::applySpellDamage(caster, t, Spell(r.spell, 9, 0), 1);
        EXPECT_EQ(t.results[0].isRecovery, r.recovery) << r.monster << " " << r.spell;
    }
}

// A death spell heals an undead monster only while it can act; a monster with the immune flag
// takes nothing on either result.
TEST_F(SpellDamageTest, DeathSpellNeedsAnUndeadThatCanActAndImmuneMonstersTakeNothing)
{
    const MonsterParameter undeadRecord = RecordWithFlags(0x100);
    FallenFighter fallen(5, 1);
    fallen.record = &undeadRecord;
    btl::applySpellDamage(caster, fallen, fixed(0, 1ull << 9), 1);
    EXPECT_EQ(fallen.results[0].amount, 200);
    EXPECT_EQ(fallen.results[0].isRecovery, 0);

    const MonsterParameter immuneRecord = RecordWithFlags(1u << 5);
    TestFighter immune(6, 1);
    immune.record = &immuneRecord;
    immune.results[1].amount = 77;
    btl::applySpellDamage(caster, immune, fixed(), 1);
    EXPECT_EQ(immune.results[0].amount, 0);
    EXPECT_EQ(immune.results[1].amount, 0);
}

// A conditions-only spell that lands condition 29 marks the target with flag 47.
TEST_F(SpellDamageTest, ArmourBreakingSpellSetsFlag47)
{
    orvtool::MagicDesc brk;
    brk.id = 24;
    brk.conditions = 1ull << 29;
    put("magic_parameter.bbd", orvtool::WriteMagicTable({brk}));
    common::AbilityData::instance().unload();
    common::AbilityData::instance().load();
    btl::applySpellDamage(caster, target, *common::AbilityData::instance().findMagic(24), 1);
    ASSERT_TRUE(target.actionConditions.test(29));
    EXPECT_TRUE(target.isBattleFlag(47));
    EXPECT_TRUE(target.isBattleFlag(13));
    EXPECT_FALSE(target.isBattleFlag(8));
}

// A recovery spell whose mask holds death heals nothing by the formula: with an id outside the
// revive table the target only shows no number.
TEST_F(SpellDamageTest, RecoverySpellWithDeathInItsMaskDoesNotHeal)
{
    caster.baseStats.spirit = 40;
    target.setHpAll(3000);
    target.hp.current = 1000;
    RandomSeed(Rand32Seed(10, 0));
    btl::applySpellRecovery(caster, target, Spell(31, 5, 0, 1ull << 9), 1);
    EXPECT_EQ(target.results[0].amount, 0);
    EXPECT_TRUE(target.isBattleFlag(13));
}

// The heal is held to the caster's damage limit: spell 30 (power 20) gives
// (255 / 8 + 255 / 2) x 20 = 3160 a hit, and four hits are past 9999.
TEST_F(SpellDamageTest, RecoveryIsHeldToTheCastersLimit)
{
    caster.baseStats.spirit = 255;
    caster.currentAction.setTarget(0, 5);
    target.baseStats.vitality = 255;
    target.setHpAll(50000);
    RandomSeed(Rand32Seed(10, 0));
    btl::applySpellRecovery(caster, target, Spell(30, 20, 0, 1ull << 2), 4);
    EXPECT_EQ(target.results[0].amount, 9999);
    EXPECT_EQ(target.results[0].isRecovery, 1);
}

// A fang item's damage is held to the user's limit: half of 30,000 HP is far past 9999.
TEST_F(ApplicationTest, FangDamageIsHeldToTheUsersLimit)
{
    TestFighter u(9, 1), t(5, 1);
    u.setHpAll(30000);
    btl::applyItemToTarget(u, t, kFang, false);
    EXPECT_EQ(t.results[0].amount, 9999);
}

// A fang deals half of its user's current HP, not of the maximum, and an element word with
// 0x0020 takes the tornado boost under battle state flag 15.
TEST_F(ApplicationTest, FangHalvesTheCurrentHpAndTakesTheTornado)
{
    std::vector<orvtool::ItemDesc> items[4];
    orvtool::ItemDesc wind;
    wind.id = kFang;
    wind.consumableFlags = 0x0020;
    items[0] = {wind};
    ItemManager::instance().unload();
    put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    ItemManager::instance().load();
    TestFighter u(0, 0), t(5, 1);
    u.setHpAll(2000);
    u.hp.current = 801;  // half: 400
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 480);  // x 12/10
    EXPECT_FALSE(t.isBattleFlag(28));
    BattleParameter::instance().setStateFlag(15);
    EXPECT_EQ(btl::calcFangDamage(kFang, u, t), 720);  // and x 1.5
    BattleParameter::instance().clearStateFlag(15);
}

}  // namespace
}  // namespace fightertest
