// The battle's side of the bosses' form behaviours reads its data exactly: a monster's master
// values, a summoner's record from the battle parameters, and the entries of the current
// formation row, where a placement index outside the row's six entries gives no place.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/battle/monster_action/boss_form_records.h"
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

// Round-trips records through the tool's writers and the game's own readers: each test packs a few
// descriptions in memory, parses them into a process-wide table and asks the world for them by id
// or index. The world is built with two null arguments, so these queries have to work from the
// tables alone. Since the tables outlive a test, TearDown empties all three, and each test has to
// parse its data before it expects a record to be found.
class BossFormWorldTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        // Without this, rows parsed by one test would still answer in the next; the formation test
        // starts by expecting an empty party table.
        MonsterManager::instance().unload();
        MonsterPartyTable::instance().unload();
        btl::BattleParameter::instance().clear();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    btl::BattleMonsterActionWorld world{nullptr, nullptr};
};

TEST_F(BossFormWorldTest, MasterValuesOfAMonsterId)
{
    orvtool::MonsterChainDesc chain;
    // Every value differs, so a reader that mixed up two fields, such as model 42 and id 171,
    // would fail.
    chain.monsters.push_back({.modelNumber = 42, .id = 171, .hp = 2400, .mp = 80});
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    btl::MasterValues v;
    ASSERT_TRUE(world.masterValues(171, &v));
    EXPECT_EQ(v.hp, 2400);
    EXPECT_EQ(v.mp, 80);
    EXPECT_EQ(v.model, 42);
    EXPECT_FALSE(world.masterValues(172, &v));
}

TEST_F(BossFormWorldTest, SummonRecordFromTheBattleParameters)
{
    orvtool::BattleParamDesc d;
    // The -1 gaps check that candidates keep their positions: if they were closed up, 65 would
    // move from index 4 to index 2.
    d.summons.push_back(orvtool::SummonRecordDesc({.monsterId = 160, .candidates = {61, -1, 63, -1, 65}, .package = 380,
                                                   .number = 2, .soundGroup = 131, .soundNumber = 4, .placement = 5}));
    const orvtool::Bytes pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    btl::SummonRecord r;
    ASSERT_TRUE(world.summonRecord(160, &r));
    EXPECT_EQ(r.candidates[0], 61);
    EXPECT_EQ(r.candidates[4], 65);
    EXPECT_EQ(r.package, 380);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.soundGroup, 131);
    EXPECT_EQ(r.soundNumber, 4);
    EXPECT_EQ(r.placement, 5);
    EXPECT_FALSE(world.summonRecord(161, &r));
}

TEST_F(BossFormWorldTest, FormationEntriesStopAtTheRowsSixth)
{
    btl::MonsterPlacement p;
    // Has to come before the parse below, while the table is still empty.
    EXPECT_FALSE(world.formationEntry(0, &p));  // no table
    orvtool::MonsterPartyDesc row{.id = 44};
    for (s16 i = 0; i < 6; ++i) {
        row.slots[static_cast<size_t>(i)] = {.monsterId = static_cast<s16>(50 + i), .value = static_cast<s16>(i % 2),
                                             .x = 100 + i, .y = 200 + i, .z = 300 + i, .direction = 400 + i};
    }
    // Row 43 comes first, so a lookup that took the first row instead of matching the encounter id
    // 44 would return the wrong entries.
    const orvtool::Bytes rows = orvtool::WriteMonsterPartyRecords({orvtool::MonsterPartyDesc{.id = 43}, row});
    ASSERT_TRUE(MonsterPartyTable::instance().parse(ByteSpan(rows.data(), rows.size())));
    btl::BattleOutsideData::instance().encounterId = 44;
    struct Case {
        u32 index;
        bool found;
    } cases[] = {{0, true}, {5, true}, {6, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Cleared so that values left from the previous index cannot satisfy the checks; index 5
        // must itself give monster 55, row 1 and facing 405.
        p = {};
        ASSERT_EQ(world.formationEntry(c.index, &p), c.found);
        if (!c.found) continue;
        const s32 i = static_cast<s32>(c.index);
        EXPECT_EQ(p.monsterId, 50 + i);
        EXPECT_EQ(p.row, i % 2);
        EXPECT_EQ(p.position.x, 100 + i);
        EXPECT_EQ(p.position.y, 200 + i);
        EXPECT_EQ(p.position.z, 300 + i);
        EXPECT_EQ(p.facing, 400 + i);
    }
}

}  // namespace
