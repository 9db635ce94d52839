// Single-model stages, towns and dungeons, the stage motion and the toon fade.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/egs/stage_fixture.h"

namespace {

using staging_fixture::StageTest;

// The fade moves the toon colour only while highlight mode is on, so the checks run with it off,
// then on, then off again.
TEST_F(StageTest, ToonFadeStepsThroughEachChannel)
{
    // With the mode still off, even a fade of 0 frames leaves the colour white (0x7FFF).
    stage->startToonFade(0, 0x1234);
    EXPECT_EQ(stage->getToonColor(), 0x7FFF);
    stage->setHighlightMode(true, false);
    stage->startToonFade(4, 0x0000);
    // From white each 5-bit channel falls by trunc(31 i / 4) at step i: by 7, 15, 23 and 31,
    // leaving 24, 16, 8 and 0. 24 in all three channels is 0x6318.
    const u16 expected[] = {0x6318, 0x4210, 0x2108, 0x0000};
    for (u16 c : expected) {
        EXPECT_FALSE(stage->isToonFadeEnd());
        stage->updateToonFade();
        EXPECT_EQ(stage->getToonColor(), c);
    }
    // The end shows only after the fourth step; the check inside the loop comes before each step
    // and so still reads false.
    EXPECT_TRUE(stage->isToonFadeEnd());
    stage->startToonFade(0, 0x03E0);
    EXPECT_EQ(stage->getToonColor(), 0x03E0);
    // Switching the mode off puts white back and clears the end state, so a fade that had finished
    // no longer reports its end.
    stage->setHighlightMode(false, false);
    EXPECT_EQ(stage->getToonColor(), 0x7FFF);
    EXPECT_FALSE(stage->isToonFadeEnd());
}

// Each name goes through the same set-up and release; the table gives the kind, draw order,
// collision and number of scene objects it must lead to.
TEST_F(StageTest, TheNameScanChoosesTheKindOfStage)
{
    // Of these single models only b012 also gets a collision file, which is why s004, a battle
    // stage too, expects no registered collision.
    for (const char* n : {"e23_00", "e23_001", "b012", "s004", "o007", "e24_00"}) put(std::string(n) + ".nmdp.lz", staging_fixture::Model());
    put("b012.mcl.lz", orvtool::LzCompress(stagetool::FlatFloorCollision(4096)));
    // Towns and dungeons come from two archives, chosen by the letter 't' or 'd'. Letters or signs
    // before the kind letter are passed over, as "xd03" and "./b012" show.
    put("STAGEMNG_T.dat", stagetool::WriteTownArchive("t02", stagetool::FlatQuadModel(0x7C00, 8192, 0), {},
                                                      stagetool::FlatFloorCollision(8192)));
    put("STAGEMNG_D.dat", stagetool::WriteTownArchive("d03", stagetool::FlatQuadModel(0x03E0, 8192, 0), {},
                                                      stagetool::FlatFloorCollision(8192)));
    put("STAGEMNG_f02.dat", stagetool::WriteFieldArchive(2, 6, 6, staging_fixture::kChip));
    put("f02_.ntxp.lz", staging_fixture::Texture());
    // The grid is map 1's, renumbered to 2. A field's kind is its map number, so "f02" must give
    // 2.
    stagetool::StageProfileDesc d = staging_fixture::SixBySix(0);
    d.mapNumber = 2;
    put("f02.stgprf", stagetool::WriteStageProfile(d));
    const struct {
        const char* name;
        s32 kind;
        s32 drawOrder;
        bool collision;
        u32 sceneObjects;
    } cases[] = {
        {"e23_00", CStageMng::KIND_EVENT, -1, false, 1},
        {"e24_00", CStageMng::KIND_EVENT, 0, false, 1},
        {"e23_001", CStageMng::KIND_EVENT, 0, false, 1},  // only that exact name is drawn first
        {"./b012", CStageMng::KIND_BATTLE, 0, true, 1},
        {"s004", CStageMng::KIND_BATTLE, 0, false, 1},
        {"o007", CStageMng::KIND_EVENT, 0, false, 1},
        {"t02", CStageMng::KIND_NONE, 0, true, 1},
        {"xd03", CStageMng::KIND_NONE, 0, true, 1},
        {"f02", 2, 0, false, 9},
        {"f02e", 2, 0, false, 9},  // the first kind letter decides: 'f' before 'e'
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage->setStage(c.name, 0, false);
        EXPECT_TRUE(stage->isLoaded());
        EXPECT_EQ(stage->kind(), c.kind);
        EXPECT_EQ(stage->renderObject().drawOrder, c.drawOrder);
        EXPECT_EQ(stage->restrictor().isRegistered(), c.collision);
        EXPECT_EQ(scene.getLayerSize(0), c.sceneObjects);
        // The release has to empty the layer, or the object count of the next case would include
        // this one's.
        stage->releaseStage();
        EXPECT_FALSE(stage->isLoaded());
        EXPECT_EQ(scene.getLayerSize(0), 0u);
    }
    // A missing model still puts the (empty) render object in the scene.
    EXPECT_EQ(stage->setupSingleModel("e99", false), -1);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    // A set-up that returned -1 still left an object on the layer, so it needs a release like any
    // other.
    stage->releaseStage();
    // No kind letter at all: a field map, here of no number.
    EXPECT_DEATH(stage->setStage("xyz", 0, false), "STAGEMNG_f-1");
}

TEST_F(StageTest, ASingleModelTurnsAboutItsUpAxis)
{
    put("b012.nmdp.lz", staging_fixture::Model());
    stage->setStage("b012", 0, false);
    stage->setRotationY(0x4000);
    // The start values are the opposite of what is expected, so the checks pass only if getAngles
    // writes all three.
    u16 x = 1, y = 0, z = 1;
    stage->renderObject().getAngles(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0x4000);
    EXPECT_EQ(z, 0);
}

TEST_F(StageTest, ATownComesFromItsArchive)
{
    // The archive holds a model, an animation and a collision but no motion, which the startMotion
    // call below relies on.
    put("STAGEMNG_T.dat", stagetool::WriteTownArchive("t01", stagetool::FlatQuadModel(0x7C00, 8192, 0),
                                                      fixture_sys3d::JointNamp(), stagetool::FlatFloorCollision(8192)));
    stage->setStage("t01", 0, false);
    EXPECT_TRUE(stage->isLoaded());
    EXPECT_EQ(stage->kind(), CStageMng::KIND_NONE);
    EXPECT_EQ(scene.getLayerSize(0), 1u);
    EXPECT_TRUE(stage->restrictor().isRegistered());
    EXPECT_NE(stage->restrictor().collision(), nullptr);
    stage->update();
    stage->setMaterialAlpha("mat", 12);
    EXPECT_EQ(stage->getMaterialAlpha("mat"), 12);
    // A town's motion comes from the same archive; none is there.
    stage->startMotion(1, true, 0);
    EXPECT_NE(console().find("startMotion() : ! NO LOAD STAGE MOTION !\n"), std::string::npos);
    stage->releaseStage();
    EXPECT_FALSE(stage->isLoaded());
    // After the release the material can't be looked up any more, and the alpha reads 0 instead of
    // the 12 set above.
    EXPECT_EQ(stage->getMaterialAlpha("mat"), 0);
}

TEST_F(StageTest, AnEventSetPlaysItsStageMotion)
{
    put("e05.nmdp.lz", staging_fixture::Model());
    // The motion file has a single motion with id 42; startMotion takes that id, not an index.
    put("e05.ncap.lz", staging_fixture::Motion({42}));
    stage->setStage("e05", 0, false);
    stage->setStageMotion("e05");
    // A negative index means that no motion is loaded, and the steps below would have nothing to
    // play.
    ASSERT_GE(stage->stageMotionIndex(), 0);
    stage->startMotion(42, true, 0);
    stage->update();
    EXPECT_EQ(stage->motionSet().getCurrentId(), 42);
    stage->releaseStage();
    EXPECT_EQ(stage->stageMotionIndex(), -1);
}

TEST_F(StageTest, AFieldMapIgnoresSingleModelRotation)
{
    put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 6, 6, staging_fixture::kChip));
    put("f01_.ntxp.lz", staging_fixture::Texture());
    put("f01.stgprf", stagetool::WriteStageProfile(staging_fixture::SixBySix(0)));
    stage->setStage("f01", 0, false);
    EXPECT_EQ(stage->kind(), 1);
    // On a field map the call leaves the render object's angle at 0, where a single model would
    // take it over.
    stage->setRotationY(0x4000);
    u16 x, y, z;
    stage->renderObject().getAngles(&x, &y, &z);
    EXPECT_EQ(y, 0);
    EXPECT_GT(stage->paletteCopySize(), 0u);
    EXPECT_NE(console().find("setstage[ f01 ]\n"), std::string::npos);
}

}  // namespace
