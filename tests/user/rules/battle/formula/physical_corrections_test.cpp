// The sixteen physical corrections, each alone and in their order.
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "user/rules/battle/formula/physical_corrections.h"

namespace fightertest {
namespace {

struct Hit {
    std::vector<s32> targetFlags;
    std::vector<s32> attackerConditions;
    std::vector<s32> attackerFlags;
    u32 command;
    u8 charge;
    s32 targets;
};

class CorrectionTest : public FighterTest {
protected:
    s32 corrected(const Hit& s, s32 amount)
    {
        TestFighter a(0, 0), t(5, 1);
        a.setHpAll(100);
        for (s32 f : s.targetFlags) t.setBattleFlag(f);
        for (s32 c : s.attackerConditions) a.conditions.set(c);
        for (s32 f : s.attackerFlags) a.setBattleFlag(f);
        a.currentAction.command = s.command;
        a.chargeLevel = s.charge;
        for (s32 i = 0; i < s.targets; ++i) a.currentAction.targets[i] = static_cast<s16>(5 + i);
        t.results[0].amount = amount;
        btl::applyPhysicalCorrections(a, t);
        return t.results[0].amount;
    }
};

TEST_F(CorrectionTest, EachCorrectionAlone)
{
    struct Row {
        Hit setup;
        s32 amount, expected;
    };
    const Row rows[] = {
        {{{6}, {}, {}, 0, 0, 0}, 1000, 1800},     // running away x 1.8
        {{{1}, {}, {}, 0, 0, 0}, 7, 3},           // defend
        {{{1}, {}, {}, 0, 0, 0}, 1, 1},           // ... never below 1
        {{{1}, {}, {}, 0, 0, 0}, 0, 0},           // ... but a miss stays 0
        {{{0}, {}, {}, 0, 0, 0}, 100, 75},        // cover x 3/4
        {{{0}, {}, {}, 0, 0, 0}, 1, 1},           // 3 < 4
        {{{0}, {}, {}, 0, 0, 0}, 2, 1},           // 6 >> 2
        {{{2}, {}, {}, 0, 0, 0}, 100, 25},        // endure
        {{{2}, {}, {}, 0, 0, 0}, 3, 1},
        {{{}, {14}, {}, 0, 0, 0}, 1000, 1500},    // berserk
        {{{}, {}, {}, 134, 0, 0}, 1000, 2000},
        {{{}, {}, {}, 62, 0, 0}, 1000, 2000},
        {{{}, {}, {21}, 0, 0, 0}, 1000, 2000},    // jump
        {{{}, {23}, {}, 0, 0, 0}, 1000, 2000},    // darkness
        {{{}, {}, {}, 0, 1, 0}, 1000, 2000},      // charge 1
        {{{}, {}, {}, 0, 2, 0}, 1000, 3300},      // charge 2: 13,517
        {{{}, {}, {}, 0, 3, 0}, 1000, 4500},
        {{{}, {}, {}, 68, 0, 1}, 1000, 1000},     // kick, one target
        {{{}, {}, {}, 68, 0, 2}, 1000, 600},      // 2458
        {{{}, {}, {}, 68, 0, 3}, 1000, 500},
        {{{}, {}, {}, 68, 0, 4}, 1000, 399},      // 1638
        {{{}, {}, {}, 68, 0, 5}, 1000, 300},      // 1229
        {{{}, {}, {}, 68, 0, 6}, 1000, 199},      // 819
        {{{}, {}, {}, 68, 0, 6}, 1, 1},           // 0 becomes 1
        {{{}, {}, {}, 0, 0, 0}, 20000, 9999},     // the limit
    };
    for (const Row& r : rows) EXPECT_EQ(corrected(r.setup, r.amount), r.expected) << r.amount;
}

TEST_F(CorrectionTest, OrderOfTheSteps)
{
    EXPECT_EQ(corrected({{6, 1}, {}, {}, 0, 0, 0}, 3), 2);      // x 1.8 (5), then halved
    EXPECT_EQ(corrected({{1, 0}, {}, {}, 0, 0, 0}, 11), 3);     // halved (5), then x 3/4
    EXPECT_EQ(corrected({{0, 2}, {}, {}, 0, 0, 0}, 11), 2);     // x 3/4 (8), then quartered
    EXPECT_EQ(corrected({{6}, {14}, {21}, 0, 0, 0}, 1000), 5400);  // 1800, 2700, 5400
    EXPECT_EQ(corrected({{2}, {14}, {}, 0, 0, 0}, 5), 1);       // quartered to 1, then x 1.5 = 1
    EXPECT_EQ(corrected({{}, {}, {}, 68, 2, 3}, 1000), 1650);   // charge, then the kick's spread
}

TEST_F(CorrectionTest, FlagsAbsorptionNullifyAndImages)
{
    TestFighter a(0, 0), t(5, 1);
    a.setHpAll(100);
    a.conditions.set(23);
    a.chargeLevel = 1;
    a.baseAttack.elements = 0x0010;
    t.baseDefence.absorbElements = 0x0010;
    t.setBattleFlag(30);
    t.conditions.set(24);
    t.imageCount = 2;
    t.results[0].amount = 10;
    t.results[1].amount = 50000;
    btl::applyPhysicalCorrections(a, t);
    EXPECT_TRUE(a.isBattleFlag(57));
    EXPECT_TRUE(a.isBattleFlag(56));
    EXPECT_TRUE(t.isBattleFlag(8));
    EXPECT_EQ(t.results[0].isRecovery, 1);
    EXPECT_EQ(t.results[0].amount, 40);
    EXPECT_EQ(t.results[1].amount, 9999);
    EXPECT_EQ(t.imageCount, 1);
    t.conditions.set(31);
    btl::applyPhysicalCorrections(a, t);
    EXPECT_EQ(t.results[0].amount, 0);

    // Darkness needs 2 HP and another target.
    TestFighter self(1, 0);
    self.setHpAll(100);
    self.conditions.set(23);
    self.results[0].amount = 10;
    btl::applyPhysicalCorrections(self, self);
    EXPECT_EQ(self.results[0].amount, 10);
    EXPECT_FALSE(self.isBattleFlag(57));

    EXPECT_TRUE(btl::isAbsorbed(0x0010, 0x0030));
    EXPECT_FALSE(btl::isAbsorbed(0x0807, 0xFFFF));  // bits outside 0xF7F8 do not count
}

// Darkness doubles a hit only while the attacker has at least 2 HP.
TEST_F(CorrectionTest, DarknessNeedsTwoHp)
{
    const std::pair<s32, bool> rows[] = {{1, false}, {2, true}, {3, true}};  // {attacker HP, doubled}
    for (auto [hp, doubled] : rows) {
        TestFighter a(0, 0), t(5, 1);
        a.setHpAll(100);
        a.hp.current = hp;
        a.conditions.set(23);
        t.results[0].amount = 1000;
        btl::applyPhysicalCorrections(a, t);
        EXPECT_EQ(t.results[0].amount, doubled ? 2000 : 1000) << hp;
        EXPECT_EQ(a.isBattleFlag(57), doubled) << hp;
    }
}

// Mist form (flag 30) and images (condition 24) each mark the target missed (flag 8) on their
// own; mist leaves the amount to the later steps, images use one image up.
TEST_F(CorrectionTest, MistAndImagesEachMarkAMiss)
{
    struct Row {
        bool mist, images;
        bool missed;
        s32 imagesLeft;
    };
    const Row rows[] = {{true, false, true, 2}, {false, true, true, 1}, {false, false, false, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mist * 10 + r.images);
        TestFighter a(0, 0), t(5, 1);
        a.setHpAll(100);
        if (r.mist) t.setBattleFlag(30);
        if (r.images) t.conditions.set(24);
        t.imageCount = 2;
        t.results[0].amount = 40;
        btl::applyPhysicalCorrections(a, t);
        EXPECT_EQ(t.isBattleFlag(8), r.missed);
        EXPECT_EQ(t.results[0].amount, 40);
        EXPECT_EQ(t.imageCount, r.imagesLeft);
    }
}

}  // namespace
}  // namespace fightertest
