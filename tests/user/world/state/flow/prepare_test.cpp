// "world prepare" on data written into a scratch tree: a town, a field, the leader rule and
// the event data.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/user/character/player/staged_characters.h"
#include "tests/user/egs/stage_fixture.h"
#include "tests/user/world/state/flow/effect_archive.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mapparam/mapparam_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/stage_mng.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/param/map_parameter.h"
#include "platform/frame/auto_save_request.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/dgs/message/dgs_msd.h"
#include "tools/msd/msd_writer.h"
#include "tools/navimap/navimap_writer.h"
#include "user/world/state/user/flow/prepare_navi_map.h"
#include "user/world/state/user/flow/prepare_state.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/object_strategy.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace {

class PrepareTest : public flowtest::FlowTestT<staging_fixture::FieldTest> {
protected:
    PrepareTest() : FlowTestT(&CStageMng::instance()) {}
    void SetUp() override
    {
        FlowTestT::SetUp();
        put("STAGEMNG_T.dat", stagetool::WriteTownArchive("t03_00", stagetool::FlatQuadModel(0x7C00, 8192, 0), {},
                                                         stagetool::FlatFloorCollision(8192)));
        put("f01.stgprf", stagetool::WriteStageProfile(staging_fixture::SixBySix(0)));
        std::map<std::string, std::vector<u8>> entries;
        entries["t03_00.pak"] = orvtool::WriteMapParamPack({});
        entries["f01.pak"] = orvtool::WriteFieldMapParamPack(std::vector<std::optional<orvtool::MapParamTables>>(36));
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        put("EFFECT.dat", flowtest::EffectArchive());
        effects_.emplace();
        world::MapJumpHistory::instance().reset();
        // Vehicles are made on field maps: their models are recorded, not loaded.
        object::createStrategyPool();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
        // The party: character 0 alone, leading, with its field model and motions.
        characters_.emplace([this](const char* name, const std::vector<u8>& bytes) { put(name, bytes); });
        put("f00.ncap.lz", orvtool::LzCompress(stagetool::WriteStillMotions({1000, 1001, 1002, 1005}, 10)));
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 id = 0; id < 15; ++id) party.leave(id);
        party.join(0, 0);
        gpGetGameParameter()->setLeaderId(0);
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        object::setCharacterModels(nullptr);
        pl::PlayerParty& party = pl::PlayerParty::instance();
        party.getPlayer(0)->releaseWeaponModels();
        party.getPlayer(0)->releaseModel();
        party.leave(0);
        characters_.reset();
        world::MapParameter::instance().mpRelease();
        effects_.reset();
        FlowTestT::TearDown();
    }
    void prepare(const char* map, s32 entryVehicle = -1)
    {
        root_.wscSetMapName(map);
        vehicle_.wscSetVehicleType(entryVehicle);
        EXPECT_EQ(runAlone(state("world prepare"), 1), 1);
    }
    std::optional<flowtest::EffectManagerScope> effects_;
    std::optional<partytest::StagedCharacters> characters_;
};

// On foot on a field map: the four standing vehicles are made, an available one staying here
// is shown with its icon, the rest hidden; the wayfowl is made only when ridden in.
TEST_F(PrepareTest, AFieldMakesItsVehiclesAndIconsByAvailability)
{
    evt::FlagManager::set(0, 900);  // the hovercraft
    evt::FlagManager::set(0, 904);  // the second airship (staying on another map)
    vehicle_.wscResetVehicles();
    vehicle_.wscSetVehicleStayingMap(object::kHover, 1);
    vehicle_.wscSetVehicleStayingMap(object::kTessik, 0);
    vehicle_.wscSetVehiclePosition(object::kHover, {4096, 0, 2 * 4096});
    // The icons are made in the navigation-map step, which needs its sprite node and a map
    // with no places of its own.
    world::WSCEventSprite sprites;
    event_.wscRegisterNode(&sprites, "wsces");
    orvtool::NaviArchiveDesc d;
    orvtool::NaviWorldDesc w;
    w.area = {256, 192, 0, 0};
    d.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
    d.smallFog = orvtool::MakeNaviPicture(20, 20, 90);
    d.worldFog = orvtool::MakeNaviPicture(20, 90, 20);
    put("NAVIMAP.dat", orvtool::WriteNaviArchive(d));
    map2d::openNaviMapData("/NAVIMAP.dat");
    map2d::initIconPool();
    root_.naviMapEnabled = 1;
    prepare("f01");
    chartest::FakeModels& models = chartest::fakeModels();
    for (s32 type = 0; type < 4; ++type) ASSERT_NE(vehicle_.wscGetVehicleObject(type), nullptr) << type;
    EXPECT_EQ(vehicle_.wscGetVehicleObject(object::kWayfowl), nullptr);
    EXPECT_EQ(vehicle_.wscGetVehicleObject(object::kBlackWayfowl), nullptr);
    auto* hover = static_cast<object::VehicleObject*>(vehicle_.wscGetVehicleObject(object::kHover));
    EXPECT_FALSE(models.isHidden(hover->modelIndex));
    EXPECT_EQ(hover->moGetPosition().z, 2 * 4096);
    for (s32 type : {object::kDrennel, object::kTessik, object::kOmbrask})
        EXPECT_TRUE(models.isHidden(static_cast<object::VehicleObject*>(vehicle_.wscGetVehicleObject(type))->modelIndex))
            << type;
    EXPECT_EQ(map2d::countIcons(), 2u);  // the player's and the hovercraft's
    EXPECT_EQ(vehicle_.wscGetRidingVehicle(), nullptr);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"common fadein process", "world move"}));
    world::finalizeAllWorldTasks();
    map2d::deleteAllIcons();
    map2d::releaseIconPool();
    map2d::releaseNaviMapData();
}

// Arriving in the first airship: it is ridden, airborne at 25.0, and riding follows.
TEST_F(PrepareTest, AnEntryAirshipIsRiddenAtFlightHeight)
{
    vehicle_.wscResetVehicles();
    vehicle_.wscSetVehicleStayingMap(object::kDrennel, 0);
    vehicle_.wscSetVehiclePosition(object::kDrennel, {3 * 4096, 0, 4096});
    prepare("f01", object::kDrennel);
    auto* ship = static_cast<object::VehicleObject*>(vehicle_.wscGetVehicleObject(object::kDrennel));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(vehicle_.wscGetRidingVehicle(), ship);
    EXPECT_EQ(vehicle_.wscVehicleStayingMap(object::kDrennel), 1);
    EXPECT_EQ(ship->moGetPosition().y, 25 * 4096);
    EXPECT_EQ(ship->airborne, 1);
    EXPECT_FALSE(chartest::fakeModels().isHidden(ship->modelIndex));
    EXPECT_EQ(root_.camera.getCameraOffset()->z, 135 * 4096);
    EXPECT_EQ(root_.camera.getHandler(), static_cast<world::WorldCameraUpdateHandler*>(ship));
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"common fadein process", "vehicle move"}));
}

// A town: its stage, saving refused until a save area, no vehicles, the fade-in then walking.
TEST_F(PrepareTest, ATownGetsItsStageAndWalks)
{
    root_.position = {4096, 0, 8192};
    root_.camera.enabled = 0;  // as an encounter's opening leaves it
    // The map's name goes to the developer menu's map jump once the map parameters are in.
    static std::vector<std::string> built;
    static bool parametersIn = false;
    built.clear();
    world::WSPrepare::setMapBuilt([](const char* name) {
        built.push_back(name);
        parametersIn = world::MapParameter::instance().mpIsLoaded();
    });
    prepare("t03_00", 3);
    world::WSPrepare::setMapBuilt(nullptr);
    EXPECT_EQ(built, std::vector<std::string>{"t03_00"});
    EXPECT_TRUE(parametersIn);
    EXPECT_EQ(root_.camera.enabled, 1);
    EXPECT_EQ(root_.camera.near, 11 * 4096);
    EXPECT_EQ(root_.camera.far, 2048 * 4096);
    EXPECT_EQ(root_.camera.fovySin, 0x424);
    EXPECT_EQ(root_.camera.fovyCos, 0xF74);
    EXPECT_EQ(root_.camera.aspect, 0x1548);
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    EXPECT_FALSE(CStageMng::instance().isFieldStage());
    ASSERT_NE(root_.player, nullptr);
    EXPECT_EQ(root_.player->moGetPosition().z, 8192);
    EXPECT_TRUE(menu_.isSubMenuDisabled(8));
    for (s32 type = 0; type < 6; ++type) EXPECT_EQ(vehicle_.wscGetVehicleObject(type), nullptr);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"common fadein process", "world move"}));
    EXPECT_EQ(vehicle_.wscGetVehicleType(), -1);
    EXPECT_EQ(eff::CEffectMng::instance().countLoaded(), 1);
    EXPECT_TRUE(flowtest::EffectManagerScope::canStart(flowtest::kTownPackage));
    EXPECT_FALSE(flowtest::EffectManagerScope::canStart(flowtest::kFieldPackages[0]));
    EXPECT_TRUE(world::MapParameter::instance().mpIsLoaded());
}

// A field: the streamed stage, saving offered, the history emptied, both effect packages.
TEST_F(PrepareTest, AFieldEmptiesTheHistory)
{
    const s32 dir[3] = {};
    world::MapJumpHistory::instance().push(world::MapJumpRecord("d01_00", {}, dir, 0, -1, nullptr, -1, -1));
    menu_.setSubMenuDisabled(8, true);
    prepare("f01");
    EXPECT_TRUE(CStageMng::instance().isFieldStage());
    EXPECT_FALSE(menu_.isSubMenuDisabled(8));
    EXPECT_EQ(world::MapJumpHistory::instance().count(), 0u);
    EXPECT_EQ(eff::CEffectMng::instance().countLoaded(), 2);
    EXPECT_TRUE(flowtest::EffectManagerScope::canStart(flowtest::kFieldPackages[0]));
    EXPECT_TRUE(flowtest::EffectManagerScope::canStart(flowtest::kFieldPackages[1]));
    EXPECT_FALSE(flowtest::EffectManagerScope::canStart(flowtest::kTownPackage));
}

// The moon macro on the moon ship: "fromearthtomoon", then the travel direction is reset.
TEST_F(PrepareTest, GotoMoonOnTheMoonShip)
{
    put("STAGEMNG_f02.dat", stagetool::WriteFieldArchive(2, 6, 6, staging_fixture::kChip));
    put("f02_.ntxp.lz", staging_fixture::Texture(0x7FFF));
    auto profile = staging_fixture::SixBySix(0);
    profile.mapNumber = 2;
    put("f02.stgprf", stagetool::WriteStageProfile(profile));
    std::map<std::string, std::vector<u8>> entries;
    entries["f02.pak"] = orvtool::WriteFieldMapParamPack(std::vector<std::optional<orvtool::MapParamTables>>(36));
    put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
    prepare("goto_moon", 3);
    EXPECT_STREQ(root_.mapName, "f02");
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"fromearthtomoon", "vehicle move"}));
    EXPECT_EQ(mapJump_.travelDirection, -1);
    EXPECT_EQ(vehicle_.wscVehicleStayingMap(3), 2);
}

// The global script is extracted once while it is held; the map's own files by its name.
TEST_F(PrepareTest, TheGlobalScriptIsExtractedOnce)
{
    orvtool::MassWriter scripts;
    scripts.add("global.script.lz", orvtool::LzCompress(std::vector<u8>(40, 0x11)));
    scripts.add("t03_00.script.lz", orvtool::LzCompress(std::vector<u8>(24, 0x22)));
    put("CAST_SCRIPT.dat", scripts.build());
    prepare("t03_00");
    ASSERT_NE(event_.globalScript, nullptr);
    ASSERT_NE(event_.mapScript, nullptr);
    EXPECT_EQ(static_cast<u8*>(event_.mapScript)[23], 0x22);
    EXPECT_EQ(event_.castList, nullptr);  // no cast archive: skipped quietly
    void* global = event_.globalScript;
    OS_Free(event_.mapScript);
    event_.mapScript = nullptr;
    CStageMng::instance().releaseStage();
    prepare("t03_00");
    EXPECT_EQ(event_.globalScript, global);
    EXPECT_NE(event_.mapScript, nullptr);
}

// The leader stays while able; else the first able member; with none the leader is kept.
TEST_F(PrepareTest, TheLeaderRule)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    party.join(2, 0);
    party.join(5, 1);
    party.join(7, 2);
    GameParameter* gp = gpGetGameParameter();
    gp->setLeaderId(5);
    EXPECT_EQ(world::WSPrepare::chooseLeader(), 5);
    party.findMemberById(5)->getConditions().set(9);
    party.findMemberById(2)->getConditions().set(3);
    EXPECT_EQ(world::WSPrepare::chooseLeader(), 7);
    EXPECT_EQ(gp->getLeaderId(), 7u);
    party.findMemberById(7)->getConditions().set(9);
    EXPECT_EQ(world::WSPrepare::chooseLeader(), 7);
    for (s32 id : {2, 5, 7}) party.findMemberById(id)->getConditions().clearAll();
    for (s32 id : {2, 5, 7}) party.leave(id);
}

// The map's messages are loaded as a message file the windows can find texts in.
TEST_F(PrepareTest, TheMapMessagesAreLoadedAsAMessageFile)
{
    orvtool::MassWriter messages;
    messages.add("t03_00.msd.lz", orvtool::LzCompress(msdtool::WriteMsd({{1000130, {u"first"}}, {50096, {u"book"}}})));
    put("CAST_EVENT_MSD.dat", messages.build());
    OS_SetAutoSaveRequest(0);
    prepare("t03_00");
    ASSERT_NE(event_.eventMessages, nullptr);
    const auto* msd = static_cast<const DGSMsd*>(event_.eventMessages);
    EXPECT_EQ(msd->count, 2u);
    EXPECT_NE(DGSMsdFindElement(msd, 50096), nullptr);
    EXPECT_EQ(OS_GetAutoSaveRequest(), 1);  // every built map asks for the suspend save
}

TEST(NaviMapNameTest, NamesShownPerMapKind)
{
    struct Case {
        const char* map;
        bool lastDungeonFlag;
        const char* shown;
    };
    const Case cases[] = {
        {"f01", false, "field_01"},     {"f02_05", false, "field_02"}, {"t03_01", false, "t03_01"},
        {"d12_17", false, "d12_17"},    {"d12_17", true, "d12_99"},    {"d05_00", true, "d05_00"},
        {"x07_00", false, "t00_00"},
    };
    for (const Case& c : cases) {
        evt::FlagManager::clearAll();
        if (c.lastDungeonFlag) evt::FlagManager::set(0, 255);
        char out[32];
        world::wsNaviMapName(c.map, out);
        EXPECT_STREQ(out, c.shown) << c.map;
    }
    evt::FlagManager::clearAll();
}

// With the navigation map switched on, a field map makes the "NaviMap" task with the shown
// name and the stage's extent, and the next map sets the same task up again.
TEST_F(PrepareTest, TheNavigationMapIsMadeOnceAndSetUpAgain)
{
    world::WSCEventSprite sprites;
    event_.wscRegisterNode(&sprites, "wsces");
    root_.naviMapEnabled = 1;
    orvtool::NaviArchiveDesc d;
    orvtool::NaviWorldDesc w;
    w.area = {256, 192, 0, 0};
    w.recordCount = 1;
    w.records[0] = {10, 20, 1, 5};
    d.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
    orvtool::NaviTownDesc t;
    t.area = {128, 96, 0, 0};
    d.maps["t03_00"].placement = orvtool::WriteNaviTown(t);
    d.smallFog = orvtool::MakeNaviPicture(20, 20, 90);
    d.worldFog = orvtool::MakeNaviPicture(20, 90, 20);
    put("NAVIMAP.dat", orvtool::WriteNaviArchive(d));
    map2d::openNaviMapData("/NAVIMAP.dat");

    prepare("f01");
    auto* map = static_cast<map2d::NaviMap*>(world::WorldTask::wtFindTask("NaviMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, map2d::getNaviMap());
    EXPECT_EQ(map->kind, map2d::kWorld);
    FixedVec3 extent{};
    CStageMng::instance().getFieldExtent(&extent);
    EXPECT_EQ(map->extent[0], extent.x / 4096);
    EXPECT_EQ(map->extent[1], extent.z / 4096);
    EXPECT_TRUE(map2d::isTemplateLoaded(map2d::kTplWorldPlaces));
    EXPECT_EQ(map2d::countIcons(), 2u);  // the world place and the player
    EXPECT_EQ(map2d::getNaviMapSize().x, 256 * 4096);

    // The map-jump tear-down, then a town: the same task, set up again.
    EXPECT_EQ(runAlone(state("world mapjump"), 1), 1);
    prepare("t03_00");
    EXPECT_EQ(world::WorldTask::wtFindTask("NaviMap"), map);
    EXPECT_EQ(world::countWorldTasks(), 2u);  // the map and "event exec"
    EXPECT_EQ(map->kind, map2d::kTown);
    EXPECT_EQ(map2d::getNaviMapSize().x, 128 * 4096);
    EXPECT_TRUE(map2d::isTemplateLoaded(map2d::kTplTownLandmarks));
    world::finalizeAllWorldTasks();
    map2d::releaseNaviMapData();
}

// Without its sprite node the navigation map cannot be set up.
TEST_F(PrepareTest, TheNavigationMapNeedsTheSpriteNode)
{
    root_.naviMapEnabled = 1;
    root_.wscSetMapName("t03_00");
    EXPECT_DEATH(world::wsPrepareNaviMap(&root_), "Failed assertion NULL != wsces");
}

TEST(DungeonFogTest, OnlyTheFirstDungeonsAreFogged)
{
    Geo3dResetState();
    world::wsApplyDungeonFog("d00_03");
    // Without a stage nothing is switched, but the range and colour are the dungeon's.
    EXPECT_EQ(Geo3dGetState().fogStart, 128 * 4096);
    EXPECT_EQ(Geo3dGetState().fogEnd, 512 * 4096);
    EXPECT_EQ(Geo3dGetState().fogColour, 0x73F5);
    Geo3dResetState();
    const Geo3dState before = Geo3dGetState();
    world::wsApplyDungeonFog("d01_00");
    EXPECT_EQ(Geo3dGetState().fogColour, before.fogColour);
    EXPECT_EQ(Geo3dGetState().fogEnd, before.fogEnd);
}

TEST_F(PrepareTest, ANullContextIsFatal)
{
    EXPECT_DEATH(state("world prepare")->wsProcess(nullptr), "context is NULL");
}

}  // namespace
