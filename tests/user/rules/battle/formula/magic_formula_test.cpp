// Magic damage, status conditions and their rate, recovery, and the small HP rules.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "user/state/param/game_parameter.h"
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

}  // namespace
}  // namespace fightertest
