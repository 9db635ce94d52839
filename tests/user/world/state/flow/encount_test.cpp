// The encounter hand-over: the battle-kind and party choices with scripted draws, the random
// battle's setting, the event battle's, and the ring burst's phases and picture.
#include <gtest/gtest.h>

#include <deque>

#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/encount_ring.h"
#include "user/world/state/user/flow/encount_states.h"

namespace {

using world::WSEncountSetting;

// The scripted draws: each value is taken in turn (modulo the asked range); the calls are
// counted.
std::deque<u32> g_draws;
u32 g_drawCalls = 0;
u32 scripted(u32 max)
{
    ++g_drawCalls;
    if (g_draws.empty()) return 99 % (max ? max : 1);
    const u32 v = g_draws.front();
    g_draws.pop_front();
    return max ? v % max : 0;
}

class EncountChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_draws.clear();
        g_drawCalls = 0;
        world::wsSetEncountRandom(&scripted);
    }
    void TearDown() override { world::wsSetEncountRandom(nullptr); }
};

struct KindCase {
    u8 flag;
    s32 party, area;
    std::vector<u32> draws;
    s32 kind;
};

// Each row's thresholds: the first draw below its limit wins; none gives a normal attack.
TEST_F(EncountChoiceTest, BattleKindTable)
{
    const KindCase cases[] = {
        // flag 1, party below the area: 3, 5, 3
        {1, 4, 5, {2}, 3},  {1, 4, 5, {3, 4}, 1}, {1, 4, 5, {3, 5, 2}, 2}, {1, 4, 5, {3, 5, 3}, 0},
        // flag 1, party at or above: 7, 15, 7
        {1, 5, 5, {6}, 3},  {1, 9, 5, {7, 14}, 1}, {1, 9, 5, {7, 15, 6}, 2}, {1, 9, 5, {7, 15, 7}, 0},
        // other flags, party below: 7, 5, 7
        {0, 1, 5, {6}, 3},  {2, 1, 5, {7, 4}, 1}, {0, 1, 5, {7, 5, 6}, 2}, {0, 1, 5, {7, 5, 7}, 0},
        // other flags, at or above: 3, 7, 3
        {0, 5, 5, {2}, 3},  {0, 6, 5, {3, 6}, 1}, {0, 6, 5, {3, 7, 2}, 2}, {0, 6, 5, {3, 7, 3}, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.flag) << " " << c.party << " " << c.area << " -> " << c.kind);
        g_draws.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(WSEncountSetting::chooseBattleKind(c.flag, c.party, c.area), c.kind);
        EXPECT_TRUE(g_draws.empty());
    }
}

TEST_F(EncountChoiceTest, PartyPickSkipsEmptyPlacesAndAnEmptyGroupGivesOne)
{
    world::EnemyPartyRow row{};
    for (auto& g : row.groups)
        for (u16& id : g) id = 0xFFFF;
    EXPECT_EQ(WSEncountSetting::pickParty(row, 2), 1);
    EXPECT_EQ(g_drawCalls, 0u);
    row.groups[2][1] = 40;
    row.groups[2][3] = 41;
    g_draws = {1};
    EXPECT_EQ(WSEncountSetting::pickParty(row, 2), 41);
    g_draws = {0};
    EXPECT_EQ(WSEncountSetting::pickParty(row, 2), 40);
}

}  // namespace

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/user/egs/stage_fixture.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/stage_mng.h"
#include "user/world/object/vehicle_object.h"

namespace {

// Every chip of the 6 × 6 test field: battle map per area index 0-11 as given, group 0 with
// the parties given, area level 5.
orvtool::MapParamTables Tables(std::vector<s16> battleMaps, std::vector<s16> group0, s16 special)
{
    orvtool::MapParamTables t;
    for (size_t i = 0; i < battleMaps.size() && i < 12; ++i) t.battleMap[0].battleMap[i] = battleMaps[i];
    for (size_t i = 0; i < group0.size() && i < 4; ++i) t.enemyParty[0].groups[0][i] = group0[i];
    t.enemyParty[0].rare = special;
    t.encount[0].areaLevel = 5;
    return t;
}

struct Ship : object::VOOmbrask {
    Ship() : VOOmbrask("vehicle_03", 3) {}
};

class EncountSettingTest : public flowtest::FlowTestT<staging_fixture::FieldTest> {
protected:
    EncountSettingTest() : FlowTestT(&CStageMng::instance()) {}
    void SetUp() override
    {
        FlowTestT::SetUp();
        g_draws.clear();
        g_drawCalls = 0;
        world::wsSetEncountRandom(&scripted);
        btl::BattleOutsideData::reset();
        player_ = flowtest::fieldPlayer(FixedVec3{4096, 0, 2 * 4096});
        root_.player = player_;
        root_.wscSetMapName("t05_00");
        player_->areaAttribute = 0;
        player_->encounterAttribute = 0;
        load(Tables({3, 31, -1, 30}, {21, 22, -1, -1}, -1));
    }
    void TearDown() override
    {
        world::wsSetEncountRandom(nullptr);
        world::MapParameter::instance().mpRelease();
        FlowTestT::TearDown();
    }
    // The tables as a town's pack (and every chip of f01).
    void load(const orvtool::MapParamTables& t)
    {
        std::map<std::string, std::vector<u8>> entries;
        entries["t05_00.pak"] = orvtool::WriteMapParamPack(t);
        entries["f01.pak"] = orvtool::WriteFieldMapParamPack(std::vector<std::optional<orvtool::MapParamTables>>(36, t));
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        ds::fs::CMassFile mass;
        mass.open(world::kMapParameterArchive);
        world::MapParameter::instance().mpRelease();
        world::MapParameter::instance().mpLoad(root_.mapName[0] == 'f' ? "f01" : root_.mapName, &mass);
        mass.close();
    }
    // Runs "world encount set" once; answers the battle-entry record.
    const btl::BattleOutsideData& run()
    {
        u32 result = 0;
        EXPECT_EQ(runAlone(state("world encount set"), 1, &result), 1);
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(gmGetNextPartId(), 8);
        return btl::BattleOutsideData::instance();
    }
    object::PCObject* player_ = nullptr;
};

// Draws: special-party chance, repeat-avoid chance, pick(s), then the three kind draws.
TEST_F(EncountSettingTest, ARandomBattleWritesTheEntryRecordAndTheReturnPlace)
{
    evt::FlagManager::set(0, 915);
    g_draws = {50, 70, 1, 99, 99, 99};
    const btl::BattleOutsideData& b = run();
    EXPECT_EQ(b.battleMap, 3u);
    EXPECT_EQ(b.encounterId, 22);
    EXPECT_EQ(b.openingKind, 0u);
    EXPECT_EQ(b.situation, 1u);
    EXPECT_EQ(encount_.lastParty, -1);  // the single draw leaves the last party alone
    EXPECT_TRUE(evt::FlagManager::isOn(0, 2));
    EXPECT_EQ(root_.position.x, 4096);
    EXPECT_EQ(root_.position.z, 8192);
}

TEST_F(EncountSettingTest, BattleMapsOutsideTheRangeBecomeZero)
{
    const struct {
        s32 area;
        u32 map;
    } cases[] = {{1, 0}, {2, 0}, {3, 30}, {0, 3}};
    for (const auto& c : cases) {
        player_->areaAttribute = c.area;
        player_->encounterAttribute = 0;
        EXPECT_EQ(run().battleMap, c.map) << c.area;
    }
}

TEST_F(EncountSettingTest, TheDebugForcedKindWins)
{
    debug_.forcedBattleKind = 3;
    g_draws = {50, 70, 0, 0};  // the first kind draw would give a surprise attack
    EXPECT_EQ(run().openingKind, 2u);
}

TEST_F(EncountSettingTest, AnEmptyGroupGivesPartyOne)
{
    player_->areaAttribute = 0;
    player_->encounterAttribute = 3;
    g_draws = {50, 10};
    EXPECT_EQ(run().encounterId, 1);
}

// The repeat-avoiding draw: eight picks of a one-party group that equals the last party.
TEST_F(EncountSettingTest, RepeatAvoidanceGivesUpAfterEightDraws)
{
    load(Tables({3}, {21, -1, -1, -1}, -1));
    encount_.lastParty = 21;
    g_draws = {50, 10};
    EXPECT_EQ(run().encounterId, 21);
    // The special chance, the repeat chance, eight picks and three kind draws.
    EXPECT_EQ(g_drawCalls, 13u);
    EXPECT_EQ(encount_.lastParty, 21);
}

TEST_F(EncountSettingTest, TheRepeatAvoidingDrawStoresTheNewParty)
{
    encount_.lastParty = 21;
    g_draws = {50, 10, 0, 0, 1};  // picks 21, 21, then 22
    EXPECT_EQ(run().encounterId, 22);
    EXPECT_EQ(encount_.lastParty, 22);
}

// The special party below 5 of 100; the repeat-avoiding draw at 50 or less of 100.
TEST_F(EncountSettingTest, TheSpecialAndRepeatChancesAtTheirBoundaries)
{
    load(Tables({3}, {21, 22, -1, -1}, 88));
    const struct {
        u32 special, repeat;
        s32 party, lastAfter;
    } cases[] = {
        {4, 99, 88, 21},   // the special party, no further party draw
        {5, 50, 22, 22},   // ordinary: picks 21 (the last party) and then 22
        {5, 51, 21, 21},   // one pick, the last party left alone
        {6, 0, 22, 22},
    };
    for (const auto& c : cases) {
        encount_.lastParty = 21;
        g_draws = {c.special, c.repeat, 0, 1};
        if (c.special < 5) g_draws = {c.special};
        EXPECT_EQ(run().encounterId, c.party) << c.special << " " << c.repeat;
        EXPECT_EQ(encount_.lastParty, c.lastAfter) << c.special << " " << c.repeat;
    }
}

// The special-party item on a map without a special party: the mark is reset and the
// ordinary draw used; with one, the special party fights.
TEST_F(EncountSettingTest, TheSpecialPartyItem)
{
    menu_.usedItem = 5029;
    g_draws = {70, 0};
    EXPECT_EQ(run().encounterId, 21);
    EXPECT_EQ(menu_.usedItem, -1);
    load(Tables({3}, {21, -1, -1, -1}, 88));
    menu_.usedItem = 5029;
    EXPECT_EQ(run().encounterId, 88);
    debug_.encounterMode = 3;
    EXPECT_EQ(run().encounterId, 88);
    debug_.encounterMode = 0;
    g_draws = {4};
    EXPECT_EQ(run().encounterId, 88);
}

// On the looping moon field the return place is wrapped into the field, and the parked moon
// ship moves with it; inside the bounds nothing moves.
TEST_F(EncountSettingTest, TheLoopingMoonFieldWrapsTheReturnPlace)
{
    open(1, 2, 2);
    root_.wscSetMapName("f02_00");
    load(Tables({3}, {21, -1, -1, -1}, -1));
    FixedVec3 origin{}, corner{}, extent{};
    CStageMng::instance().getFieldOrigin(&origin);
    CStageMng::instance().getFieldMaxCorner(&corner);
    CStageMng::instance().getFieldExtent(&extent);
    ASSERT_TRUE(CStageMng::instance().isFieldLooping());
    auto* ship = new Ship;
    vehicle_.wscSetVehicleObject(3, ship);
    ship->moSetPosition({100, 0, 200});

    player_->moSetPosition({corner.x + 40, 7, origin.z + 50});
    run();
    EXPECT_EQ(root_.position.x, corner.x + 40 - extent.x);
    EXPECT_EQ(root_.position.y, 7);
    EXPECT_EQ(root_.position.z, origin.z + 50);
    EXPECT_EQ(ship->moGetPosition().x, 100 - extent.x);
    EXPECT_EQ(ship->previousPosition.x, 100 - extent.x);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, 100 - extent.x);

    root_.position = {};
    player_->moSetPosition({origin.x + 8, 0, origin.z + 8});
    run();
    EXPECT_EQ(root_.position.x, origin.x + 8);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, 100 - extent.x);

    // A ship in the air stays where it is; the return place is still wrapped.
    ship->airborne = 1;
    player_->moSetPosition({corner.x + 40, 7, origin.z + 50});
    run();
    EXPECT_EQ(root_.position.x, corner.x + 40 - extent.x);
    EXPECT_EQ(ship->moGetPosition().x, 100 - extent.x);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, 100 - extent.x);
}

TEST_F(EncountSettingTest, AnEventBattleKeepsItsRecord)
{
    btl::BattleOutsideData::instance().encounterId = 501;
    u32 result = 0;
    EXPECT_EQ(runAlone(state("event encount set"), 1, &result), 1);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(gmGetNextPartId(), 8);
    EXPECT_EQ(btl::BattleOutsideData::instance().encounterId, 501);
    EXPECT_EQ(root_.position.z, 8192);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 2));
}

// On a field chip (a town's short record already stops when it is read).
TEST_F(EncountSettingTest, EachMissingMapParameterRowIsFatal)
{
    open(1, 2, 2);
    root_.wscSetMapName("f02_00");
    const struct {
        const char* table;
        void (*drop)(orvtool::MapParamTables&);
    } cases[] = {
        {"battle map", [](orvtool::MapParamTables& t) { t.battleMap.clear(); }},
        {"enemy parties", [](orvtool::MapParamTables& t) { t.enemyParty.clear(); }},
        {"encounter", [](orvtool::MapParamTables& t) { t.encount.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        orvtool::MapParamTables t = Tables({3}, {21}, -1);
        c.drop(t);
        load(t);
        g_draws = {50, 70, 0, 99, 99, 99};
        EXPECT_DEATH(runAlone(state("world encount set"), 1), "Pointer must not be NULL \\(p\\)");
        if (t.enemyParty.empty()) {
            EXPECT_DEATH(world::WSEncountSetting::getSpecialParty(), "Pointer must not be NULL \\(p\\)");
        }
    }
    // Every row there: the battle is set up.
    load(Tables({3}, {21}, -1));
    g_draws = {50, 70, 0, 99, 99, 99};
    EXPECT_EQ(run().encounterId, 21);
    EXPECT_EQ(world::WSEncountSetting::getSpecialParty(), -1);
    load(Tables({3}, {21}, 77));
    EXPECT_EQ(world::WSEncountSetting::getSpecialParty(), 77);
}

TEST_F(EncountSettingTest, MissingNodesAreFatal)
{
    root_.wscRemoveNode("encount");
    EXPECT_DEATH(runAlone(state("world encount set"), 1), "NULL \\(c\\)");
    root_.wscRemoveNode("debug");
    EXPECT_DEATH(runAlone(state("world encount set"), 1), "wscd");
}

}  // namespace
