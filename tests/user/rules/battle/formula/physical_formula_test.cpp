// Physical damage formulas and condition infliction, with hand-computed values and random
// draws replayed from a fixed seed.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/formula/condition_formula.h"
#include "user/rules/battle/formula/physical_formula.h"

namespace fightertest {
namespace {

using btl::FlagBits32;

class FormulaTest : public FighterTest {
protected:
    void SetUp() override
    {
        FighterTest::SetUp();
        gpGetGameParameter()->setSetting(1, 0x28);  // normal difficulty
    }
    void TearDown() override
    {
        gpGetGameParameter()->setSetting(1, 0x28);
        FighterTest::TearDown();
    }

    // Level 50, strength 60, attack 100 against vitality 40, defence 60, level 50.
    void reference(TestFighter& a, TestFighter& t)
    {
        a.level = 50;
        a.baseStats.strength = 60;
        a.baseAttack.attack = 100;
        t.level = 50;
        t.baseStats.vitality = 40;
        t.baseDefence.defence = 60;
    }
};

TEST_F(FormulaTest, HitRate)
{
    struct Row {
        s16 hitRate;
        u8 agility, targetAgility;
        s32 evade;
        bool blind;
        s32 expected;
    };
    const Row rows[] = {
        {90, 30, 40, 10, false, 90}, {90, 30, 40, 10, true, 9},  {200, 30, 40, 10, false, 100},
        {90, 30, 40, 500, false, 0}, {-50, 10, 0, 0, false, 0},  {15, 3, 7, 2, true, 2},  // 29 / 10
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0), t(5, 1);
        a.baseAttack.hitRate = static_cast<u16>(r.hitRate);
        a.baseStats.agility = r.agility;
        t.baseStats.agility = r.targetAgility;
        t.baseDefence.evade = r.evade;
        if (r.blind) a.conditions.set(7);
        EXPECT_EQ(btl::calcHitRate(a, t), r.expected) << r.hitRate << " " << r.evade;
    }
    TestFighter a(0, 0), t(5, 1);
    a.baseAttack.hitRate = 50;
    FlagBits32::instance().set(FlagBits32::kSurelyMiss);
    EXPECT_EQ(btl::calcHitRate(a, t), 0);
    FlagBits32::instance().set(FlagBits32::kSurelyHit);
    EXPECT_EQ(btl::calcHitRate(a, t), 100);
}

TEST_F(FormulaTest, PhysicalBaseAndDifficulty)
{
    TestFighter a(0, 0), t(5, 1);
    reference(a, t);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 2400);  // 300,000 / 150 = 2000, x 12/10
    gpGetGameParameter()->setSetting(1, 0x38);      // hard: unchanged
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 2000);
    RandomSeed(Rand32Seed(301, 300));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 2599);  // Rm 5324
    RandomSeed(Rand32Seed(301, 150));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 2000 * (614 + 4096) / 4096);
    FlagBits32::instance().set(FlagBits32::kPhysicsRandomMax);
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 2599);
    FlagBits32::instance().clear(FlagBits32::kPhysicsRandomMax);

    // A monster hitting a party member: x 7/10 outside hard difficulty.
    gpGetGameParameter()->setSetting(1, 0x28);
    TestFighter m(6, 1), p(1, 0);
    reference(m, p);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(m, p), 1400);

    // No vitality, defence or level: the divisor is taken as 1.
    TestFighter z(7, 1);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, z), 50 * 60 * 100 * 12 / 10);
}

TEST_F(FormulaTest, DifficultyPairs)
{
    EXPECT_EQ(btl::applyDifficulty(1001, 0, 1), 1201);
    EXPECT_EQ(btl::applyDifficulty(1001, 1, 0), 700);
    EXPECT_EQ(btl::applyDifficulty(1001, 1, 1), 1001);
    EXPECT_EQ(btl::applyDifficulty(1001, 0, 0), 1001);
    gpGetGameParameter()->setSetting(1, 0x10);
    EXPECT_EQ(btl::applyDifficulty(1001, 0, 1), 1001);
}

TEST_F(FormulaTest, AttributeMultipliers)
{
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0010, 0x0010, 0, 6144, 2048, false), 6144);
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0030, 0x0030, 0, 6144, 2048, false), 9216);
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0010, 0, 0x0010, 6144, 2048, false), 2048);
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0010, 0x0010, 0, 6144, 2048, true), 3072);  // 1.5 x 0.5
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0010, 0x0010, 0, 8192, 1024, true), 2048);  // 2.0 x 0.25
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0010, 0, 0x0010, 6144, 2048, true), 4096);  // resist unread
    EXPECT_EQ(btl::calcAttributeMultiplier(0x0040, 0x0010, 0x0020, 6144, 2048, false), 4096);
    // Sixteen weak factors of 2.0: 2^28, past 32-bit products from the seventh factor on.
    EXPECT_EQ(btl::calcAttributeMultiplier(0xFFFF, 0xFFFF, 0, 8192, 2048, false), 1 << 28);
    EXPECT_EQ(btl::calcAttributeMultiplier(0xFFFF, 0xFFFF, 0, 65536, 4096, false), 0x7FFFFFFF);  // saturates

    // The weakness of a physical attack sets the target's flag 28.
    TestFighter a(0, 0), t(5, 1);
    reference(a, t);
    a.baseAttack.elements = 0x0010;
    t.baseMagic.weakElements = 0x0010;
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 3600);
    EXPECT_TRUE(t.isBattleFlag(28));
    TestFighter plain(6, 1);  // no weakness: a multiplier of 1.0 leaves flag 28 clear
    reference(a, plain);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, plain), 2400);
    EXPECT_FALSE(plain.isBattleFlag(28));
    t.baseDefence.resistElements = 0x1000;  // the strong multipliers
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 4800);
}

TEST_F(FormulaTest, CriticalThreshold)
{
    TestFighter a(0, 0), t(5, 1);
    a.baseStats.agility = 50;
    t.baseStats.agility = 20;  // 35, clamped to 25
    RandomSeed(Rand32Seed(100, 24));
    EXPECT_TRUE(btl::rollCritical(a, t));
    RandomSeed(Rand32Seed(100, 25));
    EXPECT_FALSE(btl::rollCritical(a, t));
    a.baseStats.agility = 20;
    t.baseStats.agility = 30;  // -5: never
    RandomSeed(Rand32Seed(100, 0));
    EXPECT_FALSE(btl::rollCritical(a, t));
    a.baseStats.agility = 15;  // 10, doubled by reversal at low HP
    t.baseStats.agility = 10;
    a.setAbilities.insert(167);
    a.setHpAll(100);
    a.hp.current = 25;
    RandomSeed(Rand32Seed(100, 19));
    EXPECT_TRUE(btl::rollCritical(a, t));
    RandomSeed(Rand32Seed(100, 20));
    EXPECT_FALSE(btl::rollCritical(a, t));
}

TEST_F(FormulaTest, PhysicalDamageMissesAndCriticals)
{
    TestFighter a(0, 0), t(5, 1);
    reference(a, t);
    a.baseAttack.hitRate = 0;
    t.baseStats.agility = 100;  // hit 0: every roll misses
    RandomSeed(1);
    EXPECT_EQ(btl::calcPhysicalDamage(a, t), 0);
    EXPECT_TRUE(t.isBattleFlag(8));

    a.currentAction.command = 25;  // always hits
    FlagBits32::instance().set(FlagBits32::kSurelyCritical);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalDamage(a, t), 2880);  // 2400 x 120 / 100
    EXPECT_TRUE(a.isBattleFlag(15));
    EXPECT_TRUE(t.isBattleFlag(31));

    TestFighter weak(1, 0), strong(6, 1);  // base 0 still deals 1
    weak.currentAction.command = 25;
    RandomSeed(3);
    EXPECT_EQ(btl::calcPhysicalDamage(weak, strong), 1);
}

// The hit roll's first draw against the hit chance: a draw below it hits, a draw equal to
// it misses, so a chance of 0 misses even on a draw of 0 and a chance of 100 always hits.
TEST_F(FormulaTest, HitRollAtTheChance)
{
    struct Row {
        s16 hitRate;  // the chance is this + 20 (equal agilities, no evade)
        u16 draw;
        bool hits;
    };
    const Row rows[] = {
        {20, 39, true}, {20, 40, false}, {20, 41, false}, {20, 0, true},
        {-20, 0, false}, {-19, 0, true}, {80, 99, true},
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        a.baseAttack.hitRate = static_cast<u16>(r.hitRate);
        RandomSeed(SeedFor([] { return static_cast<u32>(ds::getRand16(100)); }, r.draw));
        const s32 d = btl::calcPhysicalDamage(a, t);
        EXPECT_EQ(d != 0, r.hits) << r.hitRate << " " << r.draw;
        EXPECT_EQ(t.isBattleFlag(8), !r.hits) << r.hitRate << " " << r.draw;
    }
}

// Command 178 adds the battle's extra attack to the attack power, the extra counting at most 999.
TEST_F(FormulaTest, ExtraAttackCountsAtMost999)
{
    struct Row {
        s32 extra;
        s32 expected;  // 50 x 60 x (100 + extra) / 150, x 12/10
    };
    static s32 extra = 0;
    btl::setExtraAttackSource([](const btl::BaseBattleCharacter&) { return extra; });
    const Row rows[] = {{0, 2400}, {998, 26352}, {999, 26376}, {1000, 26376}, {30000, 26376}};
    for (const Row& r : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        a.currentAction.command = 178;
        extra = r.extra;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), r.expected) << r.extra;
        a.currentAction.command = 177;  // any other command: no extra
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), 2400) << r.extra;
    }
    btl::setExtraAttackSource(nullptr);
}

// Darkness lends a physical attack element 0x0400 only while the attacker has at least 2 HP.
TEST_F(FormulaTest, DarknessElementNeedsTwoHp)
{
    const std::pair<s32, s32> rows[] = {{1, 2400}, {2, 3600}, {3, 3600}};  // {attacker HP, damage}
    for (auto [hp, damage] : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        a.setHpAll(100);
        a.hp.current = hp;
        a.conditions.set(23);
        t.baseMagic.weakElements = 0x0400;  // x 1.5 when the element is there
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), damage) << hp;
        EXPECT_EQ(t.isBattleFlag(28), damage != 2400) << hp;
    }
}

TEST_F(FormulaTest, ConditionInfliction)
{
    TestFighter t(5, 1);
    t.baseDefence.immunities = 1ull << 1;
    EXPECT_FALSE(btl::inflictCondition(1, t));
    EXPECT_TRUE(t.isBattleFlag(60));
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kSureCondition);
    EXPECT_TRUE(btl::canInflictCondition(1, t));
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kSureCondition);
    EXPECT_TRUE(btl::inflictConditionMask(t, (1ull << 1) | (1ull << 2) | (1ull << 36)));
    EXPECT_FALSE(t.actionConditions.test(1));
    EXPECT_TRUE(t.actionConditions.test(2));
    EXPECT_TRUE(t.actionConditions.test(36));
    EXPECT_FALSE(btl::inflictConditionMask(t, 1ull << 40));  // past the timed conditions
}

// A monster of a given id, race bits and record.
class RacedMonster : public TestFighter {
public:
    RacedMonster(s32 fighterId, s32 monster, u16 raceBits)
        : TestFighter(fighterId, 1), monsterId(monster), races(raceBits)
    {
    }
    s32 getMonsterId() const override { return monsterId; }
    u16 getRaceBits() const override { return races; }
    s32 monsterId;
    u16 races;
};

// A monster whose record has flag 4 dodges every physical attack, even one that always hits;
// the piercing command 31 skips the hit test against monsters 176 and 226 only, and so gets
// through their dodge and a chance of 0 alike.
TEST_F(FormulaTest, DodgingMonstersAndThePiercingCommand)
{
    struct Row {
        s32 monster;
        u32 command;
        bool dodges;  // record flag 4
        bool hits;
    };
    const Row rows[] = {
        {100, 25, true, false}, {100, 25, false, true}, {176, 31, false, true}, {226, 31, false, true},
        {226, 31, true, true},  {175, 31, false, false}, {177, 31, false, false}, {225, 31, false, false},
        {227, 31, false, false}, {176, 30, false, false},
    };
    MonsterParameter dodging{};
    dodging.flags = 1u << 4;
    for (const Row& r : rows) {
        TestFighter a(0, 0);
        RacedMonster t(5, r.monster, 0);
        reference(a, t);
        t.baseStats.agility = 200;  // a hit chance of 0
        if (r.dodges) t.record = &dodging;
        a.currentAction.command = r.command;
        RandomSeed(Rand32Seed(301, 0));
        const s32 d = btl::calcPhysicalDamage(a, t);
        EXPECT_EQ(d != 0, r.hits) << r.monster << " " << r.command;
        EXPECT_EQ(t.isBattleFlag(8), !r.hits) << r.monster << " " << r.command;
    }
}

// The random multiplier 1.0 + r x 4096 / 1000 (rounded down) over the whole range of r, on a
// base large enough to show each step (50 x 60 x 100 / 1, hard difficulty).
TEST_F(FormulaTest, RandomMultiplierSteps)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    const std::pair<u32, s32> rows[] = {
        {0, 300000}, {1, 300292}, {150, 344970}, {299, 389648}, {300, 389941},
    };  // {r, 300,000 x (4096 + r x 4096 / 1000) / 4096}
    for (auto [r, expected] : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        t.level = 0;
        t.baseStats.vitality = 0;
        t.baseDefence.defence = 1;
        RandomSeed(Rand32Seed(301, r));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), expected) << r;
    }
}

// The race multiplier: 1.5 on a race the target has, 0.5 on one it guards against, both 0.75;
// the target's race 0x100 with the attack's element 0x0004 swaps the element weakness into
// 1.5 x 0.5 as well. Hard difficulty, base 2000.
TEST_F(FormulaTest, RaceMultiplierAndTheSwap)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    struct Row {
        u16 attackRaces, targetRaces, guard, elements, weak;
        s32 expected;
    };
    const Row rows[] = {
        {0x0002, 0x0002, 0, 0, 0, 3000},           {0x0002, 0, 0x0002, 0, 0, 1000},
        {0x0002, 0x0002, 0x0002, 0, 0, 1500},      {0x0002, 0x0004, 0x0008, 0, 0, 2000},
        {0, 0x0100, 0, 0x0014, 0x0010, 1500},      {0, 0x0100, 0, 0x0010, 0x0010, 3000},
        {0, 0x0080, 0, 0x0014, 0x0010, 3000},
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0);
        RacedMonster t(5, 100, r.targetRaces);
        reference(a, t);
        a.baseAttack.races = r.attackRaces;
        a.baseAttack.elements = r.elements;
        t.baseDefence.raceGuard = r.guard;
        t.baseMagic.weakElements = r.weak;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), r.expected)
            << r.attackRaces << " " << r.targetRaces << " " << r.elements;
    }
}

// The tornado boost (x 1.5) needs both the element 0x0020 and battle state flag 15; reversal
// (x 2.0) needs set ability 167 and HP at most a quarter of the maximum. Hard difficulty.
TEST_F(FormulaTest, TornadoAndReversalMultipliers)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    struct Row {
        u16 elements;
        bool tornado, reversal;
        s32 hp;  // of 100
        s32 expected;
    };
    const Row rows[] = {
        {0x0020, true, false, 100, 3000}, {0x0020, false, false, 100, 2000}, {0x0040, true, false, 100, 2000},
        {0, false, true, 25, 4000},       {0, false, true, 26, 2000},        {0, false, false, 25, 2000},
        {0x0020, true, true, 1, 6000},
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        a.baseAttack.elements = r.elements;
        a.setHpAll(100);
        a.hp.current = r.hp;
        if (r.reversal) a.setAbilities.insert(167);
        if (r.tornado) btl::BattleParameter::instance().setStateFlag(15);
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), r.expected) << r.elements << " " << r.hp;
        btl::BattleParameter::instance().clearStateFlag(15);
    }
}

// The row multiplier: the attacker's back-row factor when it stands in the back row, times its
// target-back-row factor when the target does; a jumping attacker (flag 21) ignores rows.
TEST_F(FormulaTest, RowMultiplier)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    struct Row {
        s32 attackerRow, targetRow;
        bool jumping;
        s32 expected;
    };
    const Row rows[] = {
        {0, 0, false, 2000}, {1, 0, false, 1000}, {0, 1, false, 1500}, {1, 1, false, 750}, {1, 1, true, 2000},
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0), t(5, 1);
        reference(a, t);
        a.baseAttack.backRowFactor = 2048;
        a.baseAttack.targetBackRowFactor = 3072;
        a.row = r.attackerRow;
        t.row = r.targetRow;
        if (r.jumping) a.setBattleFlag(21);
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), r.expected) << r.attackerRow << r.targetRow << r.jumping;
    }
}

// Battle state flag 2 forces 99,999 after the difficulty step, for both sides.
TEST_F(FormulaTest, ForcedMaximumDamage)
{
    btl::BattleParameter::instance().setStateFlag(2);
    TestFighter a(0, 0), t(5, 1), m(6, 1), p(1, 0);
    reference(a, t);
    reference(m, p);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 99999);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(m, p), 99999);
    btl::BattleParameter::instance().clearStateFlag(2);
}

// The debug switch SURELY_CONDITION adds a weapon's conditions whatever the draw.
TEST_F(FormulaTest, SurelyConditionSwitchAddsTheWeaponsConditions)
{
    TestFighter a(0, 0), t(5, 1);
    a.baseAttack.addedEffects[0] = {1ull << 5, 0};
    RandomSeed(Rand32Seed(100, 99));
    EXPECT_FALSE(btl::rollAddedEffects(a, t));
    EXPECT_FALSE(t.actionConditions.test(5));
    FlagBits32::instance().set(FlagBits32::kSurelyCondition);
    RandomSeed(Rand32Seed(100, 99));
    EXPECT_TRUE(btl::rollAddedEffects(a, t));
    EXPECT_TRUE(t.actionConditions.test(5));
}

// A fighter whose attacks are sure to hit.
class SureHitter : public TestFighter {
public:
    using TestFighter::TestFighter;
    bool hasSureHit() const override { return true; }
};

// A sure hitter lands even on a hit chance of 0; it still misses a monster whose record has
// flag 4. A hit lands the weapon's added condition; a miss does not.
TEST_F(FormulaTest, SureHitLandsOnAChanceOfZeroAndBringsTheAddedCondition)
{
    MonsterParameter dodging{};
    dodging.flags = 1u << 4;
    struct Row {
        bool sure, dodges, hits;
    };
    const Row rows[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sure * 10 + r.dodges);
        SureHitter sure(0, 0);
        TestFighter plain(1, 0);
        TestFighter& a = r.sure ? static_cast<TestFighter&>(sure) : plain;
        RacedMonster t(5, 100, 0);
        reference(a, t);
        t.baseStats.agility = 200;  // a hit chance of 0
        if (r.dodges) t.record = &dodging;
        a.baseAttack.addedEffects[0] = {1ull << 5, 100};
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalDamage(a, t) != 0, r.hits);
        EXPECT_EQ(t.actionConditions.test(5), r.hits);
    }
}

// Condition 23 lends element 0x0400 to attacks on others only: a fighter that hits itself
// does so without it. Hard difficulty, base 2000.
TEST_F(FormulaTest, PowerUpElementIsNotLentToAnAttackOnOneself)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    TestFighter a(0, 0), t(5, 1);
    for (TestFighter* f : {&a, &t}) {
        reference(*f, *f);
        f->setHpAll(100);
        f->conditions.set(23);
        f->baseMagic.weakElements = 0x0400;
    }
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 3000);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, a), 2000);
    EXPECT_FALSE(a.isBattleFlag(28));
}

// The swap flag: an element the target absorbs (outside 0x0807) makes the weak element and the
// weak race take both multipliers (1.5 x 0.5); absorbing 0x0004 or 0x0800 alone does not. The
// race multiplier keeps 1.5 and 0.5 even against a target with resist bit 0x1000. Hard
// difficulty, base 2000.
TEST_F(FormulaTest, AbsorbedElementsSwapTheWeaknessesAndRacesKeepTheirMultipliers)
{
    gpGetGameParameter()->setSetting(1, 0x38);
    struct Row {
        u16 elements, weak, absorb, attackRaces, targetRaces, resist;
        s32 expected;
    };
    const Row rows[] = {
        {0x0010, 0x0010, 0x0010, 0, 0, 0, 1500},          {0x0010, 0x0010, 0x0008, 0, 0, 0, 3000},
        {0x0014, 0, 0x0014, 0x0002, 0x0002, 0, 1500},     {0x0004, 0, 0x0004, 0x0002, 0x0002, 0, 3000},
        {0x0800, 0, 0x0800, 0x0002, 0x0002, 0, 3000},     {0x0004, 0, 0, 0x0002, 0x0102, 0, 1500},
        {0, 0, 0, 0x0002, 0x0002, 0x1000, 3000},          {0, 0, 0, 0x0002, 0x0102, 0, 3000},
    };
    for (const Row& r : rows) {
        TestFighter a(0, 0);
        RacedMonster t(5, 100, r.targetRaces);
        reference(a, t);
        a.baseAttack.elements = r.elements;
        a.baseAttack.races = r.attackRaces;
        t.baseMagic.weakElements = r.weak;
        t.baseDefence.absorbElements = r.absorb;
        t.baseDefence.resistElements = r.resist;
        RandomSeed(Rand32Seed(301, 0));
        EXPECT_EQ(btl::calcPhysicalBase(a, t), r.expected)
            << r.elements << " " << r.absorb << " " << r.targetRaces << " " << r.resist;
    }
}

// The debug switch SURELY_MAX_DAMAGE gives a party member's attack 99,999 exactly (past the
// difficulty step); a monster's attack is left as it is.
TEST_F(FormulaTest, SurelyMaxDamageSwitchServesThePartyOnly)
{
    FlagBits32::instance().set(FlagBits32::kSurelyMaxDamage);
    TestFighter a(0, 0), t(5, 1), m(6, 1), p(1, 0);
    reference(a, t);
    reference(m, p);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(a, t), 99999);
    RandomSeed(Rand32Seed(301, 0));
    EXPECT_EQ(btl::calcPhysicalBase(m, p), 1400);
    FlagBits32::instance().clear(FlagBits32::kSurelyMaxDamage);
}

}  // namespace
}  // namespace fightertest
