// A fighter's parameters after condition modifiers, its damage limit and fallen-target tests.
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "user/common/efficacy/efficacy_data.h"

namespace fightertest {
namespace {

// One case: the conditions to set, the intellect boost, and the five stats expected afterwards,
// strength first and intellect fourth.
struct StatsRow {
    std::vector<s32> conditions;
    bool boost;
    btl::FighterStats expected;
};

// Results are truncated and capped at 99 after a step, not just at the end. With conditions 28 and
// 13, strength 95 becomes 104, is capped to 99 and then halved to 49; halving the uncapped 104
// would give 52.
TEST_F(FighterTest, StatsUnderEachModifier)
{
    // Strength 95 lies close enough to the cap for a raise to reach it, and the odd 21 and 11 show
    // the rounding down: halved they give 10 and 5.
    const btl::FighterStats base{95, 40, 21, 60, 11};
    const StatsRow rows[] = {
        {{}, false, {95, 40, 21, 60, 11}},
        {{28}, false, {99, 44, 23, 66, 12}},   // x 4506 / 4096, at most 99
        {{35}, false, {99, 40, 21, 60, 11}},   // 95 x 1.2 = 113, capped
        {{36}, false, {95, 40, 21, 71, 11}},   // 60 x 4915 >> 12 = 71
        {{13}, false, {47, 20, 10, 30, 5}},    // halved
        {{}, true, {95, 40, 21, 99, 11}},      // intellect doubled, capped
        {{4}, false, {1, 1, 21, 60, 11}},      // frog
        {{6, 28}, false, {1, 1, 23, 66, 12}},  // mini after the others
        {{28, 13}, false, {49, 22, 11, 33, 6}},
    };
    for (const StatsRow& r : rows) {
        TestFighter f(0, 0);
        f.baseStats = base;
        f.intellectBoost = r.boost ? 1 : 0;
        // The order of setting does not decide the order of application: the row {6, 28} sets mini
        // first, yet strength and vitality still end at 1.
        for (s32 c : r.conditions) f.conditions.set(c);
        const btl::FighterStats* s = f.getStats();
        const btl::FighterStats& e = r.expected;
        EXPECT_EQ(s->strength, e.strength);
        EXPECT_EQ(s->vitality, e.vitality);
        EXPECT_EQ(s->agility, e.agility);
        EXPECT_EQ(s->intellect, e.intellect);
        EXPECT_EQ(s->spirit, e.spirit);
        EXPECT_EQ(f.baseStats.strength, 95);  // the base stays
    }
}

// The modifiers go in a fixed order: all five up, strength up, intellect up, weakened, the
// intellect boost, then the frog and mini forms; each order below gives another value.
TEST_F(FighterTest, StatModifiersApplyInTheirOrder)
{
    struct Row {
        btl::FighterStats base;
        std::vector<s32> conditions;
        bool boost;
        btl::FighterStats expected;
    };
    // The 1.2 is 4915 / 4096, slightly less than it looks, so 55 gives 65 and not 66. The base
    // values are picked so that truncation or the cap makes the two orders differ.
    const Row rows[] = {
        {{50, 40, 21, 21, 11}, {28, 35}, false, {65, 44, 23, 23, 12}},  // 55 x 1.2; not 59 x 1.1 = 64
        {{50, 40, 21, 60, 11}, {28, 36}, false, {55, 44, 23, 79, 12}},  // 66 x 1.2; not 71 x 1.1 = 78
        {{50, 40, 21, 21, 11}, {36, 13}, false, {25, 20, 10, 12, 5}},   // 25 halved; not 10 x 1.2 = 11
        {{50, 40, 21, 60, 11}, {13}, true, {25, 20, 10, 60, 5}},        // 30 doubled; not 99 halved = 49
    };
    for (const Row& r : rows) {
        TestFighter f(0, 0);
        f.baseStats = r.base;
        f.intellectBoost = r.boost ? 1 : 0;
        for (s32 c : r.conditions) f.conditions.set(c);
        const btl::FighterStats* s = f.getStats();
        const btl::FighterStats& e = r.expected;
        // Needs at least one condition in each row, since front() on an empty vector is undefined.
        // Only the first condition is shown on failure, so the first two rows both report 28.
        SCOPED_TRACE(r.conditions.front());
        EXPECT_EQ(s->strength, e.strength);
        EXPECT_EQ(s->vitality, e.vitality);
        EXPECT_EQ(s->agility, e.agility);
        EXPECT_EQ(s->intellect, e.intellect);
        EXPECT_EQ(s->spirit, e.spirit);
    }
}

// Condition 34 doubles the maximum and 13 takes a tenth off, so 1000 with both gives 1000 x 2 x
// 0.9 = 1800. The cap depends on the side. The current value is then held between 0 and the new
// maximum, not the base: 8000 stays although the base is 6000.
TEST_F(FighterTest, HpMaximumUnderConditions)
{
    struct Row {
        s32 side, base, current;
        std::vector<s32> conditions;
        s32 max, cur;
    };
    const Row rows[] = {
        {0, 6000, 8000, {34}, 9999, 8000},        // party cap
        {1, 600000, 5, {34}, 999999, 5},          // monster cap
        {1, 1000, 1000, {13}, 900, 900},          // current follows the lower maximum
        {1, 1000, 1000, {34, 13}, 1800, 1000},
        {0, 500, -3, {}, 500, 0},
    };
    for (const Row& r : rows) {
        TestFighter f(r.side == 0 ? 0 : 5, r.side);
        f.baseMaxHp = r.base;
        // The maximum starts at 0, so the expected one can only come from getHp working it out
        // from baseMaxHp.
        f.hp = {r.current, 0};
        for (s32 c : r.conditions) f.conditions.set(c);
        const CurMaxValue* hp = f.getHp();
        EXPECT_EQ(hp->maximum, r.max) << r.base;
        EXPECT_EQ(hp->current, r.cur) << r.base;
    }
    TestFighter idle(0, 0);
    // An inactive fighter skips the calculation: a maximum worked out from the base would be 50,
    // but the stored 60 comes back.
    idle.active = 0;
    idle.baseMaxHp = 50;
    idle.hp = {70, 60};
    EXPECT_EQ(idle.getHp()->maximum, 60);  // untouched while not active
}

// One fighter is taken through several forms in turn, so each expectation depends on the
// conditions and the override left by the lines before it.
TEST_F(FighterTest, AttackBlockForms)
{
    TestFighter f(0, 0);
    f.baseAttack.attack = 300;
    f.baseAttack.elements = 0x0104;
    f.baseAttack.addedEffects[0].chance = 30;
    f.baseAttack.addedEffects[1].chance = 40;
    EXPECT_EQ(f.getAttackBlock()->elements, 0x0104);
    // The override replaces the elements except for bit 2 of the base: 0x0104 loses 0x0100, keeps
    // 0x04 and gains 0x20, which makes 0x24.
    f.attackElementOverride = 0x20;
    EXPECT_EQ(f.getAttackBlock()->elements, 0x24);  // the special set bit stays
    f.conditions.set(12);                           // pig
    const btl::AttackBlock* a = f.getAttackBlock();
    // A pig keeps its full attack power but loses the elements, the override's included, and both
    // added effects.
    EXPECT_EQ(a->attack, 300);
    EXPECT_EQ(a->elements, 0);
    EXPECT_EQ(a->addedEffects[0].chance, 0);
    EXPECT_EQ(a->addedEffects[1].chance, 0);
    f.conditions.clear(12);
    f.conditions.set(6);  // mini: attack 1, elements kept
    a = f.getAttackBlock();
    EXPECT_EQ(a->attack, 1);
    EXPECT_EQ(a->elements, 0x24);
    // Mini is still set here, so this also shows that the frog form clears the elements when both
    // apply.
    f.conditions.set(4);
    EXPECT_EQ(f.getAttackBlock()->elements, 0);
    // The forms change only the calculated block; the base effects survive the pig form that
    // emptied them.
    EXPECT_EQ(f.baseAttack.addedEffects[1].chance, 40);
}

// Condition 21 multiplies by 1.5, 29 halves, and set ability 55 doubles at low HP. The limit of
// 9999 holds within the sequence: 6000 doubled is 12000, cut to 9999, then halved to 4999 rather
// than 6000. Charging, frog and mini override the rest and leave 1.
TEST_F(FighterTest, DefenceUnderModifiers)
{
    struct Row {
        s32 defence;
        std::vector<s32> conditions;
        bool lastStand, lowHp;
        u8 charge;
        s32 expected;
    };
    const Row rows[] = {
        {5000, {21}, false, false, 0, 7500},
        {7000, {21}, false, false, 0, 9999},
        {5000, {29}, false, false, 0, 2500},
        {3001, {29, 21}, false, false, 0, 2250},  // halved first: 1500 x 1.5
        {3000, {}, true, true, 0, 6000},
        {6000, {}, true, true, 0, 9999},
        {3000, {}, true, false, 0, 3000},
        {3000, {}, false, true, 0, 3000},
        {3000, {21}, false, false, 1, 1},         // charging
        {3000, {4}, false, false, 0, 1},
        {3000, {6}, false, false, 0, 1},          // mini
        {6000, {29}, true, true, 0, 4999},        // doubled and clamped first, then halved
    };
    for (const Row& r : rows) {
        TestFighter f(0, 0);
        f.setHpAll(100);
        // These two values sit on either side of the limit for ability 55: 25 of 100 HP counts as
        // low and 26 does not.
        if (r.lowHp) f.hp.current = 25;
        else f.hp.current = 26;
        if (r.lastStand) f.setAbilities.insert(55);
        f.chargeLevel = r.charge;
        f.baseDefence.defence = r.defence;
        // Evade is a bystander that no modifier here may touch.
        f.baseDefence.evade = 17;
        for (s32 c : r.conditions) f.conditions.set(c);
        const btl::DefenceBlock* d = f.getDefenceBlock();
        EXPECT_EQ(d->defence, r.expected) << r.defence;
        EXPECT_EQ(d->evade, 17);
    }
}

// Magic defence takes the same kinds of modifier, but its limit is the 16-bit range rather than
// 9999: 20000 doubled would be 40000 and is held at 32767. Negative values are scaled as they are,
// so -300 becomes -450 instead of stopping at 0.
TEST_F(FighterTest, MagicDefenceStaysWithin16Bits)
{
    struct Row {
        s16 magicDefence;
        std::vector<s32> conditions;
        bool lastStandLow;
        s16 expected;
    };
    const Row rows[] = {
        {100, {22}, false, 150},
        {101, {29}, false, 50},
        {100, {}, true, 200},
        {101, {29, 22}, false, 75},
        {20000, {}, true, 32767},   // saturates rather than wrapping negative
        {30000, {22}, false, 32767},
        {-300, {22}, false, -450},
        {103, {29, 22}, false, 76},  // halved first: 51 x 1.5; not 154 halved = 77
        {101, {29}, true, 101},      // doubled first: 202 halved; not 50 doubled = 100
    };
    for (const Row& r : rows) {
        TestFighter f(5, 1);
        f.setHpAll(100);
        f.hp.current = r.lastStandLow ? 10 : 100;
        // Low HP and ability 55 are switched together here; that neither works alone is covered by
        // the defence rows.
        if (r.lastStandLow) f.setAbilities.insert(55);
        f.baseMagic = {0x0040, r.magicDefence, 9};
        for (s32 c : r.conditions) f.conditions.set(c);
        const btl::MagicBlock* m = f.getMagicBlock();
        EXPECT_EQ(m->magicDefence, r.expected) << r.magicDefence;
        EXPECT_EQ(m->weakElements, 0x0040);
        EXPECT_EQ(m->magicEvade, 9);
    }
}

TEST_F(FighterTest, DamageLimitAndCharge)
{
    TestFighter f(0, 0);
    EXPECT_EQ(f.capDamage(150000), 9999);
    EXPECT_EQ(f.capDamage(9998), 9998);
    // As an unsigned number -1 is 4294967295, far over the limit, so it comes back as the limit
    // itself.
    EXPECT_EQ(f.capDamage(-1), 9999);  // compared unsigned
    f.currentAction.ability = 4526;
    EXPECT_EQ(f.capDamage(150000), 99999);
    // Each way to the higher limit is taken back before the next is tried, so 99999 can only come
    // from the one under test: the action's ability 4526, set ability 72, or the shared flag.
    f.currentAction.ability = 0;
    f.setAbilities.insert(72);
    EXPECT_EQ(f.getDamageLimit(), 99999);
    f.setAbilities.clear();
    btl::FlagBits32::instance().set(btl::FlagBits32::kDamageOverLimit);
    EXPECT_EQ(f.getDamageLimit(), 99999);

    // With 4096 as 1.0 these are 1.0, 2.0, about 3.3 and 4.5 for charge levels 0 to 3. The last
    // value is repeated because a fourth raise must leave the level at 3.
    const Fixed32 multipliers[] = {4096, 8192, 13517, 18432, 18432};
    for (Fixed32 m : multipliers) {
        EXPECT_EQ(f.getChargeMultiplier(), m);
        f.raiseChargeLevel();
    }
    EXPECT_EQ(f.chargeLevel, 3);
}

TEST_F(FighterTest, LevelAndMonsterRecordTests)
{
    TestFighter f(0, 0);
    f.level = 12;
    EXPECT_EQ(f.getLevel(), 12);
    f.active = 0;
    EXPECT_EQ(f.getLevel(), 0);
    EXPECT_FALSE(f.isScanRefused());
    TestFighter monster(5, 1);
    EXPECT_FALSE(monster.isScanRefused());  // no record
    // This battle-wide flag refuses the scan even for a monster without a record, which was not
    // refused a line earlier. The party's fighter stays unaffected.
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kProhibitionLibra);
    EXPECT_TRUE(monster.isScanRefused());
    EXPECT_FALSE(f.isScanRefused());
}

// The arguments are an item and an ability, with 0 for none. The fallen test is the widest and
// takes both the dead and the stoned, so spell 21 passes it but fails the test for the dead alone.
TEST_F(FighterTest, FallenTargetRules)
{
    TestFighter f(0, 0);
    // Spells 20 (revives), 21 (cures stone), 22 (element bit 0) count; 23 lacks the kind bit.
    EXPECT_TRUE(f.canTargetFallen(0, 20));
    EXPECT_TRUE(f.canTargetFallen(0, 21));
    EXPECT_TRUE(f.canTargetFallen(0, 22));
    EXPECT_FALSE(f.canTargetFallen(0, 23));
    EXPECT_TRUE(f.canTargetDead(0, 20));
    EXPECT_FALSE(f.canTargetDead(0, 21));
    EXPECT_TRUE(f.canTargetDead(0, 22));
    EXPECT_TRUE(f.canTargetFallen(kPhoenix, 0));
    EXPECT_TRUE(f.canTargetDead(kPhoenix, 0));
    EXPECT_FALSE(f.canTargetFallen(kPotion, 0));

    btl::BattleAction a;
    EXPECT_FALSE(f.canTargetStone(a));
    a.ability = 21;
    EXPECT_TRUE(f.canTargetStone(a));
    a.ability = 20;
    EXPECT_FALSE(f.canTargetStone(a));
    // Both halves of the action now revive, and neither cures stone, so the answer stays false.
    a.item = kPhoenix;
    EXPECT_FALSE(f.canTargetStone(a));

    // The override admits spell 23, which failed above, and lets the reviving action target stone,
    // but it still needs an action that names an ability or item.
    f.targetsFallenAlways = 1;
    EXPECT_TRUE(f.canTargetFallen(0, 23));
    EXPECT_TRUE(f.canTargetStone(a));
    a.ability = 0;
    a.item = 0;
    EXPECT_FALSE(f.canTargetStone(a));  // no action at all
}

// The item half of the fallen-target tests: an item counts only with bit 0 of its flag byte,
// and then by the conditions it cures or by restoring HP; each test has its own conditions.
TEST_F(FighterTest, FallenTargetRulesForItems)
{
    constexpr s16 kSoft = 310, kElixir = 311, kTonic = 312, kBlind = 313;
    // Efficacy 10 restores 500 HP and efficacy 11 restores 40 MP, so the items below can differ in
    // what they restore.
    put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 0, 0}, {11, 0, 40, 0}}}}));
    common::EfficacyData::instance().enable();
    common::EfficacyData::instance().load();
    std::vector<orvtool::ItemDesc> items[4];
    // The conditions argument is a mask with one bit for each condition cured: bit 9 is death, bit
    // 3 is stone, and bit 5 stands for one that none of the tests accepts.
    auto item = [](s16 id, u32 flags, u64 conditions, u16 efficacy) {
        orvtool::ItemDesc d;
        d.id = id;
        d.consumableFlags = flags;
        d.conditions = conditions;
        d.efficacyId = efficacy;
        return d;
    };
    items[0] = {item(kPhoenix, 1, 1ull << 9, 0), item(kSoft, 1, 1ull << 3, 0), item(kElixir, 1, 0, 10),
                item(kTonic, 0, 1ull << 9, 10), item(kBlind, 1, 1ull << 5, 11)};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    // Any table loaded earlier is dropped first, so that the rows are answered from the file just
    // put in place.
    ItemManager::instance().unload();
    ItemManager::instance().load();

    struct Row {
        s16 item;
        bool fallen, dead, stone;
    };
    const Row rows[] = {
        {kPhoenix, true, true, false},  // cures death
        {kSoft, true, false, true},     // cures stone
        {kElixir, true, true, true},    // restores HP
        {kTonic, false, false, false},  // no flag bit: neither its cure nor its HP count
        {kBlind, false, false, false},  // restores only MP, cures another condition
    };
    TestFighter f(0, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        // Ability 0 leaves the item as the only thing that can make the answer true.
        EXPECT_EQ(f.canTargetFallen(r.item, 0), r.fallen);
        EXPECT_EQ(f.canTargetDead(r.item, 0), r.dead);
        btl::BattleAction a;
        a.item = static_cast<u32>(r.item);
        EXPECT_EQ(f.canTargetStone(a), r.stone);
    }
    // The efficacy data sits in a shared instance and would otherwise outlive this test.
    common::EfficacyData::instance().unload();
}

// A frog's attack power is 1, like a mini fighter's.
TEST_F(FighterTest, FrogAttacksWithPower1)
{
    TestFighter f(0, 0);
    f.baseAttack.attack = 300;
    // Frog is set alone here. In AttackBlockForms it joins mini, which already brings the power
    // down to 1 and would hide a frog that did not.
    f.conditions.set(4);
    EXPECT_EQ(f.getAttackBlock()->attack, 1);
}

}  // namespace
}  // namespace fightertest
