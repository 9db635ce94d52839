// The map parameter tables: per-map and per-chip packs from an archive made by the writer,
// with the chips of the stage tests' 6 × 6 field (chip index 6 × column + row).
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/egs/stage_fixture.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/stage_mng.h"
#include "user/world/param/map_parameter.h"

namespace {

using orvtool::MapParamTables;
using world::MapParameter;

// Tables whose every value carries the tag, so tables of different packs tell apart.
MapParamTables Tagged(s16 tag)
{
    MapParamTables t;
    for (int i = 0; i < 12; ++i) {
        t.battleMap[0].formation[i] = static_cast<s16>(tag + i);
        t.battleMap[0].battleMap[i] = static_cast<s16>(tag + 100 + i);
    }
    t.battleMap[0].extra = static_cast<s16>(tag + 200);
    t.enemyParty[0].groups[1][2] = static_cast<s16>(tag + 300);
    t.enemyParty[0].rare = static_cast<s16>(tag + 400);
    t.encount[0].areaLevel = static_cast<s16>(tag + 500);
    t.encount[0].revise[0] = 1.5f;
    t.encount[0].revise[1] = 2.25f;
    t.encount[0].revise[2] = -3.0f;
    t.envEffect[0].effects[3] = static_cast<s16>(tag + 600);
    return t;
}

// The field pack's chip sub-packs: 15 entries, chip 7 (f01_11) and chip 14 (f01_22) with
// tables, chip 8 (f01_12) and the others without.
std::vector<std::optional<MapParamTables>> FieldChips()
{
    std::vector<std::optional<MapParamTables>> chips(15);
    chips[7] = Tagged(1000);
    chips[14] = Tagged(3000);
    return chips;
}

// The maps are read with the process-wide stage manager holding the field with the walker
// on chip (1, 1), unless a test moves it.
class MapParameterTest : public staging_fixture::FieldTest {
protected:
    MapParameterTest() : FieldTest(&CStageMng::instance()) {}
    void SetUp() override
    {
        FieldTest::SetUp();
        std::map<std::string, std::vector<u8>> entries;
        entries["f01.pak"] = orvtool::WriteFieldMapParamPack(FieldChips());
        entries["t00_00.pak"] = orvtool::WriteMapParamPack(Tagged(5000));
        MapParamTables shortTables = Tagged(7000);
        shortTables.encount.clear();
        entries["d02_01.pak"] = orvtool::WriteMapParamPack(shortTables);
        entries["t09_00.pak"] = {};
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        mass_.open(world::kMapParameterArchive);
        open(0, 1, 1);
    }
    void TearDown() override
    {
        params().mpRelease();
        mass_.close();
        FieldTest::TearDown();
    }
    static MapParameter& params() { return MapParameter::instance(); }
    static s32 level()
    {
        world::EncountRow row;
        return params().mpReadEncountRow(0, &row) ? row.areaLevel : -1;
    }

    ds::fs::CMassFile mass_;
};

TEST_F(MapParameterTest, FieldMapsShareOnePackAndFollowTheChip)
{
    ASSERT_EQ(stage->getCurrentChipIndex(), 7);
    ASSERT_TRUE(params().mpLoad("f01_00", &mass_));
    EXPECT_EQ(level(), 1500);  // the current chip, 7
    params().mpSelectChip("f01_23");  // rows 6 × 2 + 3 = chip 15: past the pack
    EXPECT_EQ(params().mpGetEncountRow(0), nullptr);
    params().mpSelectChip("f01_22");  // chip 14
    EXPECT_EQ(level(), 3500);
    params().mpSelectChip("f01_12");  // chip 8 is absent
    EXPECT_EQ(params().mpGetBattleMapRow(0), nullptr);
    params().mpSelectChip(nullptr);  // back to the current chip
    EXPECT_EQ(level(), 1500);

    // Loading on another chip picks that chip, whatever the map name's digits.
    stage->releaseStage();
    open(0, 2, 2);
    ASSERT_TRUE(params().mpLoad("f01_11", &mass_));
    world::BattleMapRow battle;
    ASSERT_TRUE(params().mpReadBattleMapRow(0, &battle));
    EXPECT_EQ(battle.formation[0], 3000);
    EXPECT_EQ(battle.formation[11], 3011);
    EXPECT_EQ(battle.battleMap[0], 3100);
    EXPECT_EQ(battle.battleMap[11], 3111);
    EXPECT_EQ(battle.extra, 3200);
    EXPECT_EQ(params().mpBattleMapValue(0, 12), 3100);
    EXPECT_EQ(params().mpBattleMapValue(0, 24), 3200);
    EXPECT_EQ(params().mpBattleMapValue(0, 25), -1);
}

TEST_F(MapParameterTest, FieldPackWithoutAFieldStageHasNoTables)
{
    stage->releaseStage();
    ASSERT_FALSE(stage->isFieldStage());
    ASSERT_TRUE(params().mpLoad("f01_11", &mass_));
    EXPECT_EQ(params().mpGetEncountRow(0), nullptr);
    params().mpSelectChip("f01_22");
    EXPECT_EQ(params().mpGetEncountRow(0), nullptr);
}

TEST_F(MapParameterTest, TownsUseTheirOwnEntryAndIgnoreChips)
{
    ASSERT_TRUE(params().mpLoad("t00_00", &mass_));
    params().mpSelectChip("f01_22");
    world::EncountRow encount;
    ASSERT_TRUE(params().mpReadEncountRow(0, &encount));
    EXPECT_EQ(encount.areaLevel, 5500);
    EXPECT_EQ(encount.revise[0], 1.5f);
    EXPECT_EQ(encount.revise[1], 2.25f);
    EXPECT_EQ(encount.revise[2], -3.0f);
    world::EnemyPartyRow enemies;
    ASSERT_TRUE(params().mpReadEnemyPartyRow(0, &enemies));
    EXPECT_EQ(enemies.groups[1][2], 5300);
    EXPECT_EQ(enemies.groups[1][1], world::kNoEnemyParty);
    EXPECT_EQ(enemies.rare, 5400);
    world::EnvEffectRow env;
    ASSERT_TRUE(params().mpReadEnvEffectRow(0, &env));
    EXPECT_EQ(env.effects[3], 5600);
    EXPECT_EQ(env.effects[0], 0);
    EXPECT_EQ(params().mpGetEnvEffectRow(1), nullptr);  // one row only
}

TEST_F(MapParameterTest, MissingEmptyOrShortEntriesLeaveNoTables)
{
    ASSERT_TRUE(params().mpLoad("t00_00", &mass_));
    const s32 blocks = ds::CHeap::get_block_count_app();
    EXPECT_FALSE(params().mpLoad("t05_00", &mass_));
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks - 1);
    EXPECT_FALSE(params().mpIsLoaded());
    EXPECT_EQ(params().mpGetBattleMapRow(0), nullptr);
    EXPECT_FALSE(params().mpLoad("t09_00", &mass_));
    EXPECT_FALSE(params().mpLoad(nullptr, &mass_));
    ds::fs::CMassFile closed;
    EXPECT_FALSE(params().mpLoad("t00_00", &closed));
}

// A town or dungeon record with a table that holds no whole row stops when it is read,
// naming the entry and the archive, not at the first step that needs the row.
TEST_F(MapParameterTest, ShortTownRecordStopsWhenReadNamingItsEntry)
{
    EXPECT_DEATH(params().mpLoad("d02_01", &mass_),
                 "map parameter table 2 is missing or cut short \\(d02_01\\.pak in MAPPARAMETER\\.dat\\)");
}

TEST_F(MapParameterTest, TheDataHoldsAMapWhenItsKindAndEntryAreThere)
{
    struct Case {
        const char* name;
        bool held;
    };
    const Case cases[] = {
        {"t00_00", true},   // its own entry
        {"f01_37", true},   // the field's shared entry
        {"d02_01", true},   // a damaged entry still is one
        {"t05_00", false},  // no entry
        {"f09_00", false},  // no entry for that field
        {"x00_00", false},  // no such kind
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(world::mpDataHoldsMap(c.name), c.held) << (c.name ? c.name : "null");
}

TEST(EnemyPartyPick, EmptyGroupGivesPartyOneAndOthersPickACandidate)
{
    world::EnemyPartyRow row = {};
    for (auto& group : row.groups)
        for (u16& id : group) id = world::kNoEnemyParty;
    EXPECT_EQ(world::mpPickEnemyParty(row, 0), 1);
    row.groups[2][3] = 77;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(world::mpPickEnemyParty(row, 2), 77);
    row.groups[4][0] = 5;
    row.groups[4][2] = 9;
    for (int i = 0; i < 16; ++i) {
        const s32 party = world::mpPickEnemyParty(row, 4);
        EXPECT_TRUE(party == 5 || party == 9) << party;
    }
}

}  // namespace
