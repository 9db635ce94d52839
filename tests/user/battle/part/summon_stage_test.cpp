// The summon's cut-scene over the battle cast: the event id names the battle scene (its
// hundreds and remainder), which plays to its end with the face archive open, and everything
// is given back once it is over.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/script/script_rig.h"
#include "tests/user/support/data_tree.h"
#include "tools/mass/mass_writer.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "user/battle/battle_cast.h"
#include "user/battle/part/run_summon_stage.h"

namespace {

TEST(RunSummonCastTest, TheEventIdPlaysItsBattleSceneToTheEndWithTheFacesOpen)
{
    usertest::DataTree tree;
    std::string error;
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root(), &error)) << error;
    orvtool::MassWriter faces;
    faces.add("f000.ntft", {1});
    tree.put("FACE.dat", faces.build());
    FS_ReleaseFileCache();
    evtest::ScriptRig rig;
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    manager.reset();

    btl::RunSummonCast cast;
    cast.start(static_cast<s32>(orvtool::kSampleBattleSceneA * btl::RunSummonCast::kSceneDivisor +
                                orvtool::kSampleBattleSceneB),
               0);
    ASSERT_NE(cast.scene(), nullptr);
    EXPECT_NE(manager.faceArchive(), nullptr);
    int frames = 0;
    bool over = false;
    while (!over && frames < 200) {
        over = cast.update();
        ++frames;
        // The sample scene lets the player skip once it has started.
        if (frames == 3) {
            EXPECT_EQ(manager.skipState, 2);
        }
    }
    EXPECT_TRUE(over);
    // The scene's 45 frames of waiting, with its start and end around them.
    EXPECT_GT(frames, 45);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(cast.scene(), nullptr);
    EXPECT_EQ(manager.faceArchive(), nullptr);
    EXPECT_EQ(manager.skipState, 0);
    EXPECT_TRUE(cast.update()) << "nothing left to run";
}

}  // namespace
