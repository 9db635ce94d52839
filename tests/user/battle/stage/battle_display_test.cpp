// The battle display over a scratch data tree: the background from the battle map archive or
// the final battle's map, the darkening and its reset, and the set-up's camera and toon table.
#include <gtest/gtest.h>

#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/mass/mass_writer.h"
#include "user/battle/stage/battle_display.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/stage_mng.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

using btl::BattleDisplay;
using btl::BattleParameter;

// Runs a display against small files in a scratch tree and checks it mostly through what it
// changes elsewhere: the stage manager, the character manager, the toon table, the battle
// parameter's flags and the cameras of its scenes. Map 3 goes through the stage manager, while map
// 24 loads as characters over several frames. A darkening starts with darken(), is undone with
// brighten() and is closed by stepDarkening(), which first needs the stage manager's fade to have
// run out.
class BattleDisplayTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        for (const char* s : {"b024_01", "b024_02", "b024_03", "b024_04"}) {
            put(std::string(s) + ".nmdp.lz", staging_fixture::Model());
            put(std::string(s) + ".ntxp.lz", staging_fixture::Texture());
        }
        orvtool::MassWriter mass;
        mass.add("b03.nmdp.lz", staging_fixture::Model(0x03E0));
        put("battle_map.dat", mass.build());
        // BattleParameter is one shared instance, and a test can end with kDarkMap still raised,
        // as the frozen-frame test does, so it is cleared both before and after each test.
        BattleParameter::instance().clear();
    }
    void TearDown() override
    {
        // The display goes before the base fixture's own teardown. terminate() has to bear a
        // second call, since one test already terminates the display itself, and a display that
        // was not initialized, as after the death test.
        display.terminate();
        display.deleteScenes();
        BattleParameter::instance().clear();
        StagingTest::TearDown();
    }
    static bool Toon(u16 colour)
    {
        for (u16 c : Geo3dGetState().toonTable) {
            if (c != colour) return false;
        }
        return true;
    }

    BattleDisplay display;
};

TEST_F(BattleDisplayTest, SetUpLoadsTheBackgroundAndStartsTheCameraAtTheOpening)
{
    // A different colour goes in first, so finding 0x294A afterwards (10 in each five-bit channel)
    // proves that initialize() wrote the table.
    btl::FillToonTable(0x1234);
    display.initialize(3, 2);
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    EXPECT_EQ(display.camera().mode(), btl::BattleCamera::kFree);
    EXPECT_EQ(display.camera().view().position.z, btl::BattleCamera::kOpeningStart.position.z);
    EXPECT_EQ(display.camera().standardView().target.y, -12288);
    EXPECT_TRUE(Toon(0x294A));
    for (u32 i = 0; i < BattleDisplay::kSceneCount; ++i) {
        ASSERT_NE(display.scene(i), nullptr);
        EXPECT_EQ(display.scene(i)->getCamera(), &display.camera().camera());
    }
    display.releaseBackground();
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    display.reloadBackground();
    EXPECT_TRUE(CStageMng::instance().isLoaded());
}

TEST_F(BattleDisplayTest, DarkeningFadesTheToonAndResetsAFrameAfterItIsUndone)
{
    display.initialize(3, 0);
    BattleParameter& param = BattleParameter::instance();
    CStageMng& stage = CStageMng::instance();
    display.darken();
    EXPECT_TRUE(param.isStateFlag(BattleParameter::kDarkMap));
    for (int i = 0; i < 5; ++i) stage.update();
    EXPECT_EQ(stage.getToonColor(), 0x294A);
    display.stepDarkening();
    EXPECT_EQ(display.flags(), 0u) << "still dark";

    display.brighten();
    // The fade back lasts five stage updates; after each of the first four it is still open, so
    // the step must not raise the flag.
    for (int i = 0; i < 4; ++i) {
        stage.update();
        display.stepDarkening();
        EXPECT_EQ(display.flags(), 0u) << "fading, frame " << i;
    }
    stage.update();
    ASSERT_TRUE(stage.isToonFadeEnd());
    btl::FillToonTable(0x0000);
    // Closing takes two steps. The first finds the fade over and sets flags to 1 while kDarkMap
    // stays up; after the second both are down and the blackened table holds 0x294A again.
    display.stepDarkening();
    EXPECT_EQ(display.flags(), 1u);
    EXPECT_TRUE(param.isStateFlag(BattleParameter::kDarkMap)) << "cleared a frame later";
    display.stepDarkening();
    EXPECT_EQ(display.flags(), 0u);
    EXPECT_FALSE(param.isStateFlag(BattleParameter::kDarkMap));
    EXPECT_TRUE(Toon(0x294A));
}

TEST_F(BattleDisplayTest, TheFinalBattlesMapLoadsOverFramesAndIgnoresDarkening)
{
    display.initialize(24, 0);
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    // Forty turns are a ceiling: a load that gets stuck falls out of the loop and fails at the
    // assertion below instead of hanging the run.
    for (int i = 0; i < 40 && !display.lastMap().ready; ++i) {
        display.updateCamera();
        finishLoads();
        CCharacterMng::instance().update();
    }
    ASSERT_EQ(display.lastMap().ready, 1);
    display.darken();
    EXPECT_FALSE(BattleParameter::instance().isStateFlag(BattleParameter::kDarkMap));
    display.brighten();
    display.stepDarkening();
    EXPECT_EQ(display.flags(), 0u);
    display.releaseBackground();
    EXPECT_EQ(display.lastMap().character[0], -1);
}

TEST_F(BattleDisplayTest, SetUpMakesRoomForTwentyFiveModelsAndTerminateGivesBackTheFieldsView)
{
    display.initialize(3, 0);
    EXPECT_EQ(CCharacterMng::instance().maximum(), 25);
    Geo3dSetFogEnable(true);
    display.terminate();
    EXPECT_FALSE(Geo3dGetState().fogEnabled);
    const ds::sys3d::CCamera& c = display.camera().camera();
    // These are the sine and cosine, in 20.12, of half the vertical angle: 214 / 4096 is about
    // 0.052, or roughly 3 degrees.
    EXPECT_EQ(c.fovySin, 214);
    EXPECT_EQ(c.fovyCos, 4090);
    EXPECT_FALSE(CStageMng::instance().isLoaded());
}

// The battle event's map command: the background and the final map go, the named stage of the
// archive comes.
TEST_F(BattleDisplayTest, ANamedStageReplacesTheBackground)
{
    display.initialize(24, 0);
    for (int i = 0; i < 40 && !display.lastMap().ready; ++i) {
        display.updateCamera();
        finishLoads();
        CCharacterMng::instance().update();
    }
    ASSERT_EQ(display.lastMap().ready, 1);
    display.loadNamedStage("b03");
    EXPECT_EQ(display.lastMap().character[0], -1);
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    display.loadNamedStage("");
    EXPECT_FALSE(CStageMng::instance().isLoaded());
}

TEST_F(BattleDisplayTest, TheCameraGoesOnlyToTheScenesOfTheMask)
{
    display.initialize(3, 0);
    ds::sys3d::CCamera other;
    for (u32 i = 0; i < BattleDisplay::kSceneCount; ++i) display.scene(i)->setCamera(&other);
    // Bit i of the mask picks scene i: 0x5 is binary 101, so scenes 0 and 2 get the display's
    // camera and scene 1 keeps the other one.
    display.setCameraTo(0x5);
    EXPECT_EQ(display.scene(0)->getCamera(), &display.camera().camera());
    EXPECT_EQ(display.scene(1)->getCamera(), &other);
    EXPECT_EQ(display.scene(2)->getCamera(), &display.camera().camera());
    display.setCameraTo(0x2);
    EXPECT_EQ(display.scene(1)->getCamera(), &display.camera().camera());
}

// A frozen frame draws the stage but neither steps it nor the darkening's end.
TEST_F(BattleDisplayTest, AFrozenFrameLeavesTheDarkeningAlone)
{
    display.initialize(3, 0);
    CStageMng& stage = CStageMng::instance();
    display.darken();
    for (int i = 0; i < 5; ++i) stage.update();
    display.brighten();
    for (int i = 0; i < 5; ++i) stage.update();
    ASSERT_TRUE(stage.isToonFadeEnd());
    // The fade is already over, yet flags stays 0 because a frozen draw skips the darkening's
    // step; the unfrozen draw takes it. The second frozen draw likewise holds back the closing
    // step, so kDarkMap stays up.
    display.drawMain(true);
    EXPECT_EQ(display.flags(), 0u);
    display.drawMain(false);
    EXPECT_EQ(display.flags(), 1u);
    EXPECT_FALSE(stage.isToonFadeEnd());  // the highlight mode is off, its fade with it
    display.drawMain(true);
    EXPECT_EQ(display.flags(), 1u);
    EXPECT_TRUE(BattleParameter::instance().isStateFlag(BattleParameter::kDarkMap));
}

TEST_F(BattleDisplayTest, AMissingArchiveStops)
{
    drop("battle_map.dat");
    // The death test runs initialize() in a child process, so the stop does not end the run and
    // the display in this process stays uninitialized.
    EXPECT_DEATH(display.initialize(3, 0), "battle_map\\.dat");
}

// The program can end in the middle of a battle, and the display then goes before the managers
// that hold its scenes: their own ends still find the scenes there.
TEST_F(BattleDisplayTest, ScenesOutliveADisplayThatGoesInTheMiddleOfABattle)
{
    put("EFFECT.dat", orvtool::MassWriter().build());
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    {
        BattleDisplay battle;
        // This display is destroyed at the closing brace without deleteScenes(), so scene 2 must
        // still exist when effects.terminate() reaches into it.
        battle.createScenes();
        effects.initialize(battle.scene(2));
        ASSERT_TRUE(effects.server().isSetUp());
    }
    effects.terminate();  // takes its element out of the scene
    EXPECT_FALSE(effects.server().isSetUp());
}

}  // namespace
