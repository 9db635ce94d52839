// "world prepare" on data written into a scratch tree: a town, a field, the leader rule and
// the event data.
#include <gtest/gtest.h>

#include <optional>

#include "tests/user/character/player/staged_characters.h"
#include "tests/user/egs/stage_fixture.h"
#include "tests/user/world/state/flow/effect_archive.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mapparam/mapparam_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/backup/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/stage_mng.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/prepare_state.h"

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

// A town: its stage, saving refused until a save area, no vehicles, the fade-in then walking.
TEST_F(PrepareTest, ATownGetsItsStageAndWalks)
{
    root_.position = {4096, 0, 8192};
    root_.camera.enabled = 0;  // as an encounter's opening leaves it
    prepare("t03_00", 3);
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

TEST_F(PrepareTest, ANullContextIsFatal)
{
    EXPECT_DEATH(state("world prepare")->wsProcess(nullptr), "context is NULL");
}

}  // namespace
