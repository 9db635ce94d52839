// The staging part of the sample tree, loaded by the real managers: the character with its
// motions and shadow, the town and the field map.
#include <gtest/gtest.h>

#include "tests/user/egs/character_fixture.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/egs/stage_mng.h"

namespace {

// Builds a sample tree of files, then drives the character and stage managers over it with one
// scene. SetUp writes the tree before each test body, because the managers load their files by
// name. The character test adds motions, starts one and updates; the stage test loads a town,
// releases it, then moves across a field until its streaming settles.
class SampleStagingTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        orvtool::SampleTree sample(tree().root());
        orvtool::AddStagingSample(sample);
        sample.finish();
        ASSERT_TRUE(sample.ok()) << sample.error();
        // Drops cached file data so that the managers read the files just written.
        FS_ReleaseFileCache();
    }
    ds::sys3d::Scene scene;
};

TEST_F(SampleStagingTest, TheCharacterHasItsMotionsAndShadow)
{
    auto mng = std::make_unique<CCharacterMng>();
    mng->initialize(&scene, nullptr, 2);
    const s32 a = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(a, 0);
    mng->addMotion(a, "f_p001");
    for (u32 id : {1000u, 1001u, 1002u, 1005u}) EXPECT_TRUE(mng->isMotionRegistered(a, id)) << id;
    mng->startMotion(a, 1001, true, 4);
    mng->update();
    EXPECT_EQ(mng->getMotionId(a), 1001);
    EXPECT_EQ(mng->record(a)->shadow.mode, ds::sys3d::CShadowObject::MODE_FOLLOW);
    EXPECT_NE(mng->getTextureResource(a), nullptr);
    mng->terminate();
}

TEST_F(SampleStagingTest, TheTownAndTheFieldLoad)
{
    auto stage = std::make_unique<CStageMng>();
    stage->initialize(&scene);
    stage->setStage("t01", 0, false);
    EXPECT_TRUE(stage->restrictor().isRegistered());
    stage->releaseStage();

    stage->setStage("f01", 0, false);
    EXPECT_EQ(stage->kind(), 1);
    EXPECT_STREQ(stage->getCurrentChipName(), "f01_22");
    const FixedVec3 east{8 * 4096, 0, 0};
    stage->trackPosition(&east);
    // The cap of 100 updates turns a stream that never settles into a failed check below instead
    // of a hang.
    for (int i = 0; i < 100 && stage->streamState() != 0; ++i) stage->update();
    EXPECT_EQ(stage->streamState(), 0);
    EXPECT_STREQ(stage->getCurrentChipName(), "f01_32");
    EXPECT_EQ(scene.getLayerSize(0), 9u);
    stage->releaseStage();
}

}  // namespace
