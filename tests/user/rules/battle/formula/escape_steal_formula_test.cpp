// The escape roll and the steal bands.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/formula/escape_steal_formula.h"

namespace fightertest {
namespace {

class EscapeStealTest : public FighterTest {
protected:
    void SetUp() override
    {
        FighterTest::SetUp();
        orvtool::MonsterChainDesc d;
        for (auto [id, level] : std::vector<std::pair<s16, u8>>{{1, 20}, {2, 20}, {3, 9}}) {
            orvtool::MonsterDesc m;
            m.id = id;
            m.level = level;
            d.monsters.push_back(m);
        }
        d.monsters[0].pairs[0][0] = 501;  // item A, 30 %
        d.monsters[0].pairs[0][1] = 30;
        d.monsters[0].pairs[1][0] = 502;  // item B, 10 %
        d.monsters[0].pairs[1][1] = 10;
        d.monsters[0].pairs[2][0] = 503;  // item C, 0 %
        d.monsters[0].pairs[2][1] = 0;
        for (auto& pair : d.monsters[1].pairs) pair[0] = -1;  // nothing to steal
        const orvtool::Bytes pack = orvtool::WriteMonsterPack(d);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
        for (MonsterPartyRecord::Slot& s : party.slots) s.monsterId = -1;
        party.slots[0].monsterId = 1;
        party.slots[3].monsterId = 2;
    }
    void TearDown() override
    {
        MonsterManager::instance().unload();
        FighterTest::TearDown();
    }

    s32 escapesPer100(s32 partyLevel)
    {
        s32 escapes = 0;
        for (u32 d = 0; d < 100; ++d) {
            RandomSeed(SeedFor([] { return ds::rand32(100); }, d));
            escapes += btl::rollEscape(partyLevel, &party) ? 1 : 0;
        }
        return escapes;
    }

    MonsterPartyRecord party{};
};

TEST_F(EscapeStealTest, EscapeOddsAgainstStrongerAndWeakerMonsters)
{
    EXPECT_EQ(escapesPer100(10), 89);  // draws 11-99
    EXPECT_EQ(escapesPer100(19), 89);
    EXPECT_EQ(escapesPer100(20), 49);  // not below: draws 51-99
    EXPECT_EQ(escapesPer100(30), 49);
    EXPECT_EQ(escapesPer100(0x100 + 10), 89);  // a signed byte
    btl::FlagBits32::instance().set(btl::FlagBits32::kSurelyEscape);
    EXPECT_EQ(escapesPer100(30), 100);
    for (MonsterPartyRecord::Slot& s : party.slots) s.monsterId = -1;
    btl::FlagBits32::instance().clear(btl::FlagBits32::kSurelyEscape);
    EXPECT_EQ(escapesPer100(0), 49);  // no monster listed: average 0
}

TEST_F(EscapeStealTest, StealBands)
{
    TestFighter thief(0, 0), monster(5, 1);
    thief.baseStats.agility = 100;
    monster.record = MonsterManager::instance().findMonster(1);
    // The first rand16(100) is the odds test, the second picks the band.
    struct Band {
        u32 from, to;
        s32 item;
    };
    for (const Band& b : {Band{0, 29, 501}, Band{30, 39, 502}, Band{40, 99, -1}}) {
        for (u32 r : {b.from, b.to}) {
            const u32 seed = SeedFor(
                [r] {
                    const u16 odds = ds::rand16(100);
                    return odds < 100 && ds::rand16(100) == r ? 1u : 0u;
                },
                1);
            RandomSeed(seed);
            EXPECT_EQ(btl::StealFormula::calcSteal(thief, monster), b.item) << r;
        }
    }
    thief.baseStats.agility = 0;  // never passes the odds
    for (u32 seed = 1; seed < 50; ++seed) {
        RandomSeed(seed);
        EXPECT_EQ(btl::StealFormula::calcSteal(thief, monster), -1);
    }
    thief.baseStats.agility = 100;
    monster.setBattleFlag(17);
    EXPECT_EQ(btl::StealFormula::calcSteal(thief, monster), -1);
    TestFighter empty(6, 1);
    empty.record = MonsterManager::instance().findMonster(2);
    EXPECT_EQ(btl::StealFormula::calcSteal(thief, empty), -1);
}

// The odds draw passes only below the thief's agility: a draw equal to it takes nothing, and
// an agility of 0 fails even a first draw of 0.
TEST_F(EscapeStealTest, StealOddsBelowTheAgility)
{
    struct Row {
        u8 agility;
        u32 odds;
        s32 item;
    };
    const Row rows[] = {{37, 36, 501}, {37, 37, -1}, {37, 38, -1}, {37, 0, 501}, {0, 0, -1}, {1, 0, 501}, {99, 98, 501}};
    TestFighter monster(5, 1);
    monster.record = MonsterManager::instance().findMonster(1);
    for (const Row& r : rows) {
        TestFighter thief(0, 0);
        thief.baseStats.agility = r.agility;
        // The second draw (0) picks the first band when the odds pass.
        RandomSeed(SeedFor([] { return ds::rand16(100) * 100u + ds::rand16(100); }, r.odds * 100));
        EXPECT_EQ(btl::StealFormula::calcSteal(thief, monster), r.item) << int(r.agility) << " " << r.odds;
    }
}

// A steal takes an item named by any of the three entries, each band following the one before:
// entries {10 %, 20 %, 30 %} give the first for draws 0-9, the second for 10-29, the third for
// 30-59 and nothing from 60 on. An item id of 0 is an item.
TEST_F(EscapeStealTest, StealBandsOfAllThreeEntries)
{
    orvtool::MonsterChainDesc d;
    orvtool::MonsterDesc three, zero;
    three.id = 1;
    const s16 threeEntries[3][2] = {{601, 10}, {602, 20}, {603, 30}};
    for (int i = 0; i < 3; ++i) {
        three.pairs[i][0] = threeEntries[i][0];
        three.pairs[i][1] = threeEntries[i][1];
    }
    zero.id = 2;
    zero.pairs[0][0] = 0;
    zero.pairs[0][1] = 100;
    zero.pairs[1][0] = zero.pairs[2][0] = -1;
    d.monsters = {three, zero};
    MonsterManager::instance().unload();
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(d);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));

    TestFighter thief(0, 0), monster(5, 1), zeroMonster(6, 1);
    thief.baseStats.agility = 100;
    monster.record = MonsterManager::instance().findMonster(1);
    zeroMonster.record = MonsterManager::instance().findMonster(2);
    const std::pair<u32, s32> rows[] = {{0, 601}, {9, 601}, {10, 602}, {29, 602}, {30, 603}, {59, 603}, {60, -1}, {99, -1}};
    for (auto [band, item] : rows) {
        // The first draw (the odds) is 0 and passes; the second picks the band.
        RandomSeed(SeedFor([] { return ds::rand16(100) * 100u + ds::rand16(100); }, band));
        EXPECT_EQ(btl::StealFormula::calcSteal(thief, monster), item) << band;
    }
    RandomSeed(SeedFor([] { return ds::rand16(100) * 100u + ds::rand16(100); }, 50));
    EXPECT_EQ(btl::StealFormula::calcSteal(thief, zeroMonster), 0);
}

// The monster average is the sum of the listed monsters' levels divided by their count,
// rounded down: levels 20 and 9 average 14, so a party of level 14 is not below it.
TEST_F(EscapeStealTest, MonsterAverageLevelRoundsDown)
{
    party.slots[3].monsterId = 3;
    EXPECT_EQ(escapesPer100(13), 89);
    EXPECT_EQ(escapesPer100(14), 49);
}

}  // namespace
}  // namespace fightertest
