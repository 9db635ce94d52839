// Magic damage, status conditions and their rate, recovery, and the small HP rules.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/formula/condition_formula.h"
#include "user/rules/battle/formula/magic_formula.h"

namespace fightertest {
namespace {


constexpr s32 kFire = 30, kToad = 31, kDeathSpell = 74;

class MagicTest : public FighterTest {
protected:
    void SetUp() override
    {
        FighterTest::SetUp();
        gpGetGameParameter()->setSetting(1, 0x28);
    }

    // Intellect 50, level 30 against magic defence 10, spirit 20, level 30.
    void reference(TestFighter& c, TestFighter& t)
    {
        c.baseStats.intellect = 50;
        c.level = 30;
        t.baseMagic.magicDefence = 10;
        t.baseStats.spirit = 20;
        t.level = 30;
    }
};

TEST_F(MagicTest, MagicBaseAndItsRandomMultiplier)
{
    TestFighter c(0, 0), t(5, 1);
    reference(c, t);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), 500);
    RandomSeed(Rand32Seed(301, 300));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), 649);  // 500 x 5324 >> 12
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, false), 0);  // spirit 0
    t.baseMagic.magicDefence = -60;  // a divisor below 1 counts as 1
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), 30000);
}

TEST_F(MagicTest, MagicDamageWithWeaknessAndDifficulty)
{
    TestFighter c(0, 0), t(5, 1);
    reference(c, t);
    t.baseMagic.weakElements = 0x0010;
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicDamage(kFire, c, t, 1, 1), 900);  // 500 x 1.5 x 12/10
    EXPECT_TRUE(t.isBattleFlag(28));
    t.baseDefence.resistElements = 0x0010;  // weak and resisted: 0.75
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicDamage(kFire, c, t, 1, 2), 900);  // 375 x 2 hits x 12/10
    EXPECT_EQ(btl::calcMagicDamage(6004, c, t, 1, 1), 1);
    c.baseStats.spirit = 30;
    EXPECT_EQ(btl::calcMagicDamage(4221, c, t, 1, 1), 80);  // ((30 + 50) / 4) x 16 / 4
    t.baseDefence.resistElements = 0x0080;
    EXPECT_EQ(btl::calcMagicDamage(115, c, t, 1, 1), 0);
    EXPECT_TRUE(t.isBattleFlag(8));
}

// Flag 28 marks a multiplier above 1.0 only: a neutral spell, or one whose weakness is cancelled
// down to less, leaves it clear.
TEST_F(MagicTest, WeaknessFlagOnlyAboveNeutral)
{
    const struct {
        u16 weak, resist;
        s32 damage;
        bool flagged;
    } rows[] = {{0, 0, 600, false}, {0x0010, 0, 900, true}, {0x0010, 0x0010, 450, false}};
    for (const auto& r : rows) {
        TestFighter c(0, 0), t(5, 1);
        reference(c, t);
        t.baseMagic.weakElements = r.weak;
        t.baseDefence.resistElements = r.resist;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(kFire, c, t, 1, 1), r.damage) << r.weak << " " << r.resist;
        EXPECT_EQ(t.isBattleFlag(28), r.flagged) << r.weak << " " << r.resist;
    }
}

TEST_F(MagicTest, AttributeAndMultiTargetFactors)
{
    EXPECT_EQ(btl::calcMagicAttributeMultiplier(0x0810, 0x0810, 0, false), 6144);  // 0x0800 left out
    EXPECT_EQ(btl::calcMagicAttributeMultiplier(0x0010, 0x0010, 0x1000, false), 8192);
    EXPECT_EQ(btl::calcMagicAttributeMultiplier(0x0010, 0x0010, 0x0010, false), 3072);
    const std::pair<s32, Fixed32> split[] = {{1, 4096}, {2, 2457}, {3, 2048}, {6, 819}, {8, 0}, {9, 0}};
    for (auto [n, f] : split) EXPECT_EQ(btl::calcMultiTargetFactor(n, 80, kToad), f) << n;
    EXPECT_EQ(btl::calcMultiTargetFactor(3, 80, kFire), 4096);   // does not split
    EXPECT_EQ(btl::calcMultiTargetFactor(3, 80, 9999), 2048);    // no record: splits
}

TEST_F(MagicTest, StatusRateAndItsRoll)
{
    TestFighter c(0, 0), t(5, 1);
    c.baseStats.intellect = 30;
    t.baseMagic.magicEvade = 10;
    t.baseStats.spirit = 20;
    EXPECT_EQ(btl::calcStatusRate(80, c, t, 4, false), 80);
    EXPECT_EQ(btl::calcStatusRate(80, c, t, 4, true), 48);
    EXPECT_EQ(btl::calcStatusRate(80, c, t, 11, true), 31);  // 0.4 from six targets on
    btl::FlagBits32::instance().set(btl::FlagBits32::kSurelyCondition);
    EXPECT_EQ(btl::calcStatusRate(0, c, t, 1, false), 100);
    btl::FlagBits32::instance().clear(btl::FlagBits32::kSurelyCondition);

    const MagicRecord* fire = common::AbilityData::instance().findMagic(kFire);
    RandomSeed(Rand32Seed(100, 79));
    EXPECT_TRUE(btl::inflictAbilityConditions(fire, c, t, 1));
    EXPECT_TRUE(t.actionConditions.test(5));
    t.actionConditions.clearAll();
    RandomSeed(Rand32Seed(100, 80));
    EXPECT_FALSE(btl::inflictAbilityConditions(fire, c, t, 1));
    EXPECT_FALSE(t.isBattleFlag(60));  // a failed roll sets no flag
    t.baseDefence.immunities = 1ull << 5;
    EXPECT_FALSE(btl::inflictAbilityConditions(fire, c, t, 1));
    EXPECT_TRUE(t.isBattleFlag(60));
}

TEST_F(MagicTest, FormSpellsRollAgainstEnemiesOnly)
{
    const MagicRecord* toad = common::AbilityData::instance().findMagic(kToad);
    TestFighter enemy(5, 1), ally(1, 0), frog(0, 0);
    frog.conditions.set(4);
    frog.baseDefence.immunities = 1ull << 4;  // already a frog: the refusal checks are skipped
    frog.baseStats.spirit = 200;               // the rate is below 0
    EXPECT_FALSE(btl::inflictAbilityConditions(toad, enemy, frog, 1));
    EXPECT_TRUE(btl::inflictAbilityConditions(toad, ally, frog, 1));
    EXPECT_TRUE(frog.actionConditions.test(4));
    EXPECT_FALSE(frog.isBattleFlag(60));
}

TEST_F(MagicTest, DeathAbilityNeedsTheHigherLevel)
{
    const MagicRecord* death = common::AbilityData::instance().findMagic(kDeathSpell);
    TestFighter c(5, 1), t(0, 0);
    c.level = 10;
    t.level = 15;  // d = -50: never
    for (u32 seed = 1; seed < 40; ++seed) {
        RandomSeed(seed);
        EXPECT_FALSE(btl::inflictAbilityConditions(death, c, t, 1));
    }
    c.level = 20;  // d = 50
    RandomSeed(SeedFor([] { return static_cast<u32>(ds::rand16(100)); }, 49));
    EXPECT_TRUE(btl::inflictAbilityConditions(death, c, t, 1));
    EXPECT_TRUE(t.actionConditions.test(9));
    t.actionConditions.clearAll();
    RandomSeed(SeedFor([] { return static_cast<u32>(ds::rand16(100)); }, 50));
    EXPECT_FALSE(btl::inflictAbilityConditions(death, c, t, 1));
    EXPECT_TRUE(btl::applyAbilityConditions(4022, c, t, 1));
    EXPECT_TRUE(t.isBattleFlag(25));
}

TEST_F(MagicTest, Recovery)
{
    TestFighter c(0, 0), t(1, 0);
    c.baseStats.spirit = 40;
    t.baseStats.vitality = 24;
    EXPECT_EQ(btl::calcRecoveryBase(kFire, c, t), 460);  // (3 + 20) x 20
    EXPECT_EQ(btl::calcRecoveryBase(kToad, c, t), 230);
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(kToad, c, t, 1, 1), 230);
    RandomSeed(Rand32Seed(10, 9));
    EXPECT_EQ(btl::calcRecovery(kToad, c, t, 1, 1), 209);  // 91 x 230 / 100
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(kToad, c, t, 3, 2), 274);  // 230 x 2457 / 4096 = 137, two hits
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(kToad, c, t, 10, 1), 0);   // clamped at nothing
    t.setHpAll(5000);
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(4004, c, t, 1, 1), 5000);
}

TEST_F(MagicTest, SmallHpRules)
{
    TestFighter f(0, 0), g(1, 0);
    f.setHpAll(500);
    EXPECT_EQ(btl::calcDarknessCost(f), 50);
    f.hp.current = 30;
    EXPECT_EQ(btl::calcDarknessCost(f), 29);
    f.setHpAll(50);
    EXPECT_EQ(btl::calcPoisonDamage(f), 1);
    f.setHpAll(4321);
    EXPECT_EQ(btl::calcPoisonDamage(f), 43);

    CurMaxValue mpF{50, 100}, mpG{40, 100};
    f.mp = &mpF;
    g.mp = &mpG;
    f.setHpAll(100);
    g.setHpAll(100);
    g.hp.current = 85;
    EXPECT_EQ(btl::calcSyncLevel(f, g), 2);
    g.hp.current = 79;
    EXPECT_EQ(btl::calcSyncLevel(f, g), 1);
    // Ratios 4096 and 3277 differ by 819, within 0.2; 4096 and 3276 by 820, not.
    f.setHpAll(4096);
    g.setHpAll(4096);
    g.hp.current = 3277;
    EXPECT_EQ(btl::calcSyncLevel(f, g), 2);
    g.hp.current = 3276;
    EXPECT_EQ(btl::calcSyncLevel(f, g), 1);
    mpG.maximum = 0;  // no maximum: that half is 0
    EXPECT_EQ(btl::calcSyncLevel(f, g), 0);
    mpG.maximum = 100;
    mpF.maximum = 0;  // either fighter's
    EXPECT_EQ(btl::calcSyncLevel(f, g), 0);
}

// The darkness cost is a tenth of the maximum HP, but one less than the current HP once that is
// at most the tenth, so the cost never kills.
TEST_F(MagicTest, DarknessCostAtATenthOfTheMaximum)
{
    const std::pair<s32, s32> rows[] = {{51, 50}, {50, 49}, {49, 48}, {1, 0}, {500, 50}};  // {current, cost} of 500
    for (auto [current, cost] : rows) {
        TestFighter f(0, 0);
        f.setHpAll(500);
        f.hp.current = current;
        EXPECT_EQ(btl::calcDarknessCost(f), cost) << current;
    }
}

// The random multiplier of a spell, 1.0 + r x 4096 / 1000 (rounded down), on a base of 30,000
// (divisor 1); the debug switch MAGIC_RANDOM_MAX gives 5324 whatever the draw.
TEST_F(MagicTest, MagicRandomMultiplierSteps)
{
    const std::pair<u32, s32> rows[] = {{0, 30000}, {150, 34497}, {299, 38964}, {300, 38994}};
    for (auto [r, expected] : rows) {
        TestFighter c(0, 0), t(5, 1);
        reference(c, t);
        t.baseMagic.magicDefence = -49;  // -49 + 20 + 30 = 1
        RandomSeed(Rand32Seed(301, r));
        EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), expected) << r;
    }
    TestFighter c(0, 0), t(5, 1);
    reference(c, t);
    t.baseMagic.magicDefence = -49;
    btl::FlagBits32::instance().set(btl::FlagBits32::kMagicRandomMax);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), 38994);
}

// The split table of the status rate for every target count: 1.0, 1.0, 0.8, 0.7, 0.6, 0.5,
// then 0.4 up to eleven targets (odds of 100).
TEST_F(MagicTest, StatusRateSplitTable)
{
    const s32 expected[] = {100, 100, 80, 69, 60, 50, 39, 39, 39, 39, 39, 39};
    TestFighter c(0, 0), t(5, 1);
    for (s32 n = 0; n <= 11; ++n) {
        EXPECT_EQ(btl::calcStatusRate(100, c, t, n, true), expected[n]) << n;
        EXPECT_EQ(btl::calcStatusRate(100, c, t, n, false), 100) << n;
    }
}

// A target already under frog (4), mini (6), pig (12) or float (15) takes that condition again
// past its immunity; any other condition it has and is immune to is refused with flag 60.
TEST_F(MagicTest, PresentFormsAndFloatPassTheRefusal)
{
    const std::pair<s32, bool> rows[] = {{4, true}, {6, true}, {12, true}, {15, true}, {5, false}, {16, false}};
    for (auto [c, added] : rows) {
        MagicRecord m{};
        m.id = 500;
        m.conditionLo = 1u << c;
        TestFighter caster(1, 0), t(0, 0);  // same side: the forms do not roll
        t.conditions.set(c);
        t.baseDefence.immunities = 1ull << c;
        RandomSeed(Rand32Seed(100, 99));
        EXPECT_EQ(btl::inflictAbilityConditions(&m, caster, t, 1), added) << c;
        EXPECT_EQ(t.actionConditions.test(c), added) << c;
        EXPECT_EQ(t.isBattleFlag(60), !added) << c;
    }
}

// No draw of the recovery roll goes below 91 %: 230 becomes 209 at the least (r = 9).
TEST_F(MagicTest, RecoveryRollStaysWithinNinetyOnePercent)
{
    TestFighter c(0, 0), t(1, 0);
    c.baseStats.spirit = 40;
    t.baseStats.vitality = 24;
    bool lowest = false;
    for (u32 seed = 1; seed <= 400; ++seed) {
        RandomSeed(seed);
        const s32 amount = btl::calcRecovery(kToad, c, t, 1, 1);
        EXPECT_GE(amount, 209) << seed;
        EXPECT_LE(amount, 230) << seed;
        lowest = lowest || amount == 209;
    }
    EXPECT_TRUE(lowest);
}

// Ability 4004 raises the amount to the target's maximum HP only on a single target.
TEST_F(MagicTest, FullRecoveryFloorOnlyOnOneTarget)
{
    TestFighter c(0, 0), t(1, 0);
    t.setHpAll(5000);
    for (s32 n = 2; n <= 4; ++n) {
        RandomSeed(Rand32Seed(10, 0));
        EXPECT_LT(btl::calcRecovery(4004, c, t, n, 1), 5000) << n;
    }
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(4004, c, t, 1, 1), 5000);
}

// Spells of this test's own, all of power 20 and using intellect: 40 a physical ability (ability
// record byte 37 bit 0), 41 a spell with the tornado element 0x0020, 42 and 4523 fire spells.
class OwnSpellsTest : public MagicTest {
protected:
    void SetUp() override
    {
        MagicTest::SetUp();
        orvtool::AbilityDesc physical;
        physical.id = 40;
        physical.flags = 0x0100;
        orvtool::AbilityDesc other;
        other.id = 41;
        put("ability.bbd", orvtool::WriteAbilityTable({physical, other}));
        orvtool::MagicDesc a;
        a.id = 40;
        a.power = 20;
        a.school = 1;
        orvtool::MagicDesc b = a;
        b.id = 41;
        b.fieldBits = 0x0020;
        orvtool::MagicDesc fire = a;
        fire.id = 42;
        fire.fieldBits = 0x0010;
        orvtool::MagicDesc special = fire;
        special.id = 4523;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({a, b, fire, special}));
        common::AbilityData::instance().load();
    }
    void TearDown() override
    {
        btl::BattleParameter::instance().clear();
        MagicTest::TearDown();
    }
};

// Condition 31 brings a physical ability's damage to 0 and leaves other spells alone.
TEST_F(OwnSpellsTest, Condition31NullifiesPhysicalAbilitiesOnly)
{
    struct Row {
        s32 ability, condition, expected;  // 500 x 12/10 when it lands
    };
    const Row rows[] = {{40, 31, 0}, {41, 31, 600}, {40, 30, 600}, {40, -1, 600}};
    for (const Row& r : rows) {
        TestFighter c(0, 0), t(5, 1);
        reference(c, t);
        if (r.condition >= 0) t.conditions.set(r.condition);
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(r.ability, c, t, 1, 1), r.expected) << r.ability << " " << r.condition;
    }
}

// The tornado boost (x 1.5) needs the element 0x0020 and battle state flag 15; reversal (x 2.0)
// needs set ability 167 and HP at most a quarter of the maximum.
TEST_F(OwnSpellsTest, TornadoAndReversalOnSpells)
{
    struct Row {
        s32 ability;
        bool tornado, reversal;
        s32 hp, expected;  // HP of 100; base 500, x 12/10 at the end
    };
    const Row rows[] = {
        {41, true, false, 100, 900}, {41, false, false, 100, 600}, {40, true, false, 100, 600},
        {40, false, true, 25, 1200}, {40, false, true, 26, 600},   {41, true, true, 1, 1800},
    };
    for (const Row& r : rows) {
        TestFighter c(0, 0), t(5, 1);
        reference(c, t);
        c.setHpAll(100);
        c.hp.current = r.hp;
        if (r.reversal) c.setAbilities.insert(167);
        if (r.tornado) btl::BattleParameter::instance().setStateFlag(15);
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(r.ability, c, t, 1, 1), r.expected) << r.ability << " " << r.hp;
        btl::BattleParameter::instance().clearStateFlag(15);
    }
}

// Battle state flag 2 makes the magic base 99,999 for either side's caster.
TEST_F(OwnSpellsTest, ForcedMaximumMagicBase)
{
    btl::BattleParameter::instance().setStateFlag(2);
    TestFighter c(0, 0), t(5, 1), m(6, 1), p(1, 0);
    reference(c, t);
    reference(m, p);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(40, c, t, true), 99999);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(40, m, p, true), 99999);
}

class IdMonster : public TestFighter {
public:
    IdMonster(s32 fighterId, s32 monster) : TestFighter(fighterId, 1), monsterId(monster) {}
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

// Monster 211 swaps the weakness of spell 4523 into 1.5 x 0.5, and of no other spell; no other
// monster swaps it.
TEST_F(OwnSpellsTest, Monster211SwapsOnlySpell4523)
{
    struct Row {
        s32 monster, ability, expected;  // base 500, x 12/10
    };
    const Row rows[] = {{211, 4523, 450}, {211, 42, 900}, {212, 4523, 900}, {210, 4523, 900}};
    for (const Row& r : rows) {
        TestFighter c(0, 0);
        IdMonster t(5, r.monster);
        reference(c, t);
        t.baseMagic.weakElements = 0x0010;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(r.ability, c, t, 1, 1), r.expected) << r.monster << " " << r.ability;
    }
}

// Abilities 128, 4022 and 4904 teleport their target (flag 25) without a roll; their
// neighbours do not.
TEST_F(MagicTest, TeleportAbilities)
{
    for (s32 ability : {128, 4022, 4904}) {
        TestFighter c(0, 0), t(5, 1);
        EXPECT_TRUE(btl::applyAbilityConditions(ability, c, t, 1)) << ability;
        EXPECT_TRUE(t.isBattleFlag(25)) << ability;
    }
    for (s32 ability : {127, 129, 4021, 4903, 4905}) {
        TestFighter c(0, 0), t(5, 1);
        EXPECT_FALSE(btl::applyAbilityConditions(ability, c, t, 1)) << ability;
        EXPECT_FALSE(t.isBattleFlag(25)) << ability;
    }
}

// A target in mist (battle flag 30) or a monster whose record has flag 5 takes no condition
// from a spell, and is not marked refused either.
TEST_F(MagicTest, MistAndImmuneMonstersTakeNoSpellConditions)
{
    MagicRecord m{};
    m.id = 500;
    m.conditionLo = 1u << 2;  // no roll
    MonsterParameter immune{};
    immune.flags = 1u << 5;
    MonsterParameter other{};
    other.flags = 1u << 4;
    struct Row {
        bool mist;
        const MonsterParameter* record;
        bool added;
    };
    const Row rows[] = {{false, nullptr, true}, {true, nullptr, false}, {false, &immune, false}, {false, &other, true}};
    for (const Row& r : rows) {
        TestFighter c(0, 0), t(5, 1);
        if (r.mist) t.setBattleFlag(30);
        t.record = r.record;
        EXPECT_EQ(btl::inflictAbilityConditions(&m, c, t, 1), r.added) << r.mist;
        EXPECT_EQ(t.actionConditions.test(2), r.added) << r.mist;
        EXPECT_FALSE(t.isBattleFlag(60)) << r.mist;
    }
}

// The recovery of a spell that does not split keeps its whole amount on several targets; a
// splitting one takes (9 - n) x 0.1 of it (0.6 on three).
TEST_F(MagicTest, RecoveryFactorOnlyForSplittingSpells)
{
    TestFighter c(0, 0), t(1, 0);
    c.baseStats.spirit = 40;
    t.baseStats.vitality = 24;
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(kFire, c, t, 3, 1), 460);
    RandomSeed(Rand32Seed(10, 0));
    EXPECT_EQ(btl::calcRecovery(kToad, c, t, 3, 1), 137);  // 230 x 2457 / 4096
}

// A spell that splits among its targets rolls its condition at the split rate: the frog spell
// (hit 80) on one of four targets lands below 48, not below 80.
TEST_F(MagicTest, SplittingSpellRollsItsConditionAtTheSplitRate)
{
    const MagicRecord* toad = common::AbilityData::instance().findMagic(kToad);
    const std::pair<u32, bool> rows[] = {{47, true}, {48, false}, {79, false}};
    for (auto [draw, added] : rows) {
        TestFighter c(5, 1), t(0, 0);
        c.baseStats.intellect = 30;
        t.baseMagic.magicEvade = 10;
        t.baseStats.spirit = 20;
        RandomSeed(Rand32Seed(100, draw));
        EXPECT_EQ(btl::inflictAbilityConditions(toad, c, t, 4), added) << draw;
        EXPECT_EQ(t.actionConditions.test(4), added) << draw;
    }
}

// The debug switch SURELY_MAX_DAMAGE makes a party member's magic base 99,999; a monster's
// stays its own.
TEST_F(MagicTest, SurelyMaxDamageSwitchServesThePartysSpellsOnly)
{
    btl::FlagBits32::instance().set(btl::FlagBits32::kSurelyMaxDamage);
    TestFighter c(0, 0), t(5, 1), m(6, 1), p(1, 0);
    reference(c, t);
    reference(m, p);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, c, t, true), 99999);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcMagicBase(kFire, m, p, true), 500);
    btl::FlagBits32::instance().clear(btl::FlagBits32::kSurelyMaxDamage);
}

// A condition is refused while the target holds a condition of its blocking mask, in the low
// word (condition 3) or the high one (condition 35); other conditions do not block it.
TEST_F(MagicTest, BlockingConditionsRefuseTheConditionInBothWords)
{
    std::vector<orvtool::ConditionDesc> table;
    for (s16 n = 0; n <= 38; ++n) {
        orvtool::ConditionDesc c;
        c.number = n;
        if (n == 5) c.blocking = (1ull << 3) | (1ull << 35);
        table.push_back(c);
    }
    put("condition_parameter.bbd", orvtool::WriteConditionTable(table));
    common::ConditionParameter::instance().unload();
    common::ConditionParameter::instance().load();
    const std::pair<s32, bool> rows[] = {{-1, true}, {3, false}, {35, false}, {4, true}, {34, true}};
    for (auto [held, added] : rows) {
        TestFighter t(5, 1);
        if (held >= 0) t.conditions.set(held);
        EXPECT_EQ(btl::canInflictCondition(5, t), added) << held;
        EXPECT_EQ(btl::inflictCondition(5, t), added) << held;
        EXPECT_EQ(t.isBattleFlag(60), !added) << held;
    }
}

// A mask whose first condition lands and whose last is refused still reports a condition added.
TEST_F(MagicTest, LaterRefusalKeepsAnEarlierConditionAdded)
{
    TestFighter t(5, 1);
    t.baseDefence.immunities = 1ull << 36;
    EXPECT_TRUE(btl::inflictConditionMask(t, (1ull << 2) | (1ull << 36)));
    EXPECT_TRUE(t.actionConditions.test(2));
    EXPECT_FALSE(t.actionConditions.test(36));
    EXPECT_TRUE(t.isBattleFlag(60));
}

// A target of given race bits.
class RacedTarget : public TestFighter {
public:
    RacedTarget(s32 fighterId, s32 fighterSide, u16 raceBits) : TestFighter(fighterId, fighterSide), races(raceBits) {}
    u16 getRaceBits() const override { return races; }
    u16 races;
};

// Spells of power 20 using intellect: 1511 and 1512 of the elements 0x0014, 115, 4520, 4521
// and 4909 of none.
class NamedSpellsTest : public MagicTest {
protected:
    void SetUp() override
    {
        MagicTest::SetUp();
        std::vector<orvtool::MagicDesc> spells;
        for (s16 id : {1511, 1512, 115, 4520, 4521, 4909}) {
            orvtool::MagicDesc m;
            m.id = id;
            m.power = 20;
            m.school = 1;
            m.fieldBits = id == 1511 || id == 1512 ? 0x0014 : 0;
            spells.push_back(m);
        }
        put("magic_parameter.bbd", orvtool::WriteMagicTable(spells));
        common::AbilityData::instance().unload();
        common::AbilityData::instance().load();
    }
};

// An absorbed element swaps the weakness into 1.5 x 0.5; so does the element 0x0004 against
// race 0x100, except for spell 1512. Base 500, x 12/10.
TEST_F(NamedSpellsTest, AbsorbAndRaceSwapTheSpellsWeakness)
{
    struct Row {
        s32 ability;
        u16 races, absorb;
        s32 expected;
    };
    const Row rows[] = {
        {1511, 0x0100, 0, 450}, {1512, 0x0100, 0, 900}, {1511, 0, 0, 900},
        {1512, 0, 0x0010, 450}, {1512, 0, 0x0008, 900},
    };
    for (const Row& r : rows) {
        TestFighter c(0, 0);
        RacedTarget t(5, 1, r.races);
        reference(c, t);
        t.baseMagic.weakElements = 0x0010;
        t.baseDefence.absorbElements = r.absorb;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(r.ability, c, t, 1, 1), r.expected) << r.ability << " " << r.races << " " << r.absorb;
    }
}

// Spells 115, 4520 and 4909 miss a monster with resist bit 0x0080 outright: 0, flag 8 set and
// flag 13 cleared. A party member with the bit, or another spell, takes its damage.
TEST_F(NamedSpellsTest, ThreeSpellsMissMonstersWithResistBit0x0080)
{
    struct Row {
        s32 ability, side;
        s32 expected;  // base 500; x 12/10 on a monster
    };
    const Row rows[] = {{115, 1, 0}, {4520, 1, 0}, {4909, 1, 0}, {4521, 1, 600}, {4520, 0, 500}, {4909, 0, 500}};
    for (const Row& r : rows) {
        TestFighter c(0, 0), t(r.side == 1 ? 5 : 1, r.side);
        reference(c, t);
        t.baseDefence.resistElements = 0x0080;
        t.setBattleFlag(13);
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(r.ability, c, t, 1, 1), r.expected) << r.ability << " " << r.side;
        EXPECT_EQ(t.isBattleFlag(8), r.expected == 0) << r.ability << " " << r.side;
        EXPECT_EQ(t.isBattleFlag(13), r.expected != 0) << r.ability << " " << r.side;
    }
}

// The damage of a spell that splits among its targets takes the multi-target factor: the frog
// spell (power 10, spirit 50) does 250 on one target and half of it on three. x 12/10.
TEST_F(MagicTest, SplittingSpellDamageTakesTheMultiTargetFactor)
{
    const std::pair<s32, s32> rows[] = {{1, 300}, {3, 150}, {5, 88}};  // 250 x 4096, 2048 (125), 1228 (74)
    for (auto [n, expected] : rows) {
        TestFighter c(0, 0), t(5, 1);
        reference(c, t);
        c.baseStats.spirit = 50;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcMagicDamage(kToad, c, t, n, 1), expected) << n;
    }
}

// Battle state flag 5 makes every status rate 100, split or not.
TEST_F(MagicTest, SureConditionStateMakesTheStatusRateWhole)
{
    TestFighter c(0, 0), t(5, 1);
    t.baseStats.spirit = 50;
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kSureCondition);
    EXPECT_EQ(btl::calcStatusRate(0, c, t, 1, false), 100);
    EXPECT_EQ(btl::calcStatusRate(0, c, t, 4, true), 100);
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kSureCondition);
    EXPECT_EQ(btl::calcStatusRate(0, c, t, 1, false), -50);
}

}  // namespace
}  // namespace fightertest
