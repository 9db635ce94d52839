// The sample tree's battle effects through the battle effect manager over the scene's effect
// manager: the battle's entries load at the start, the packages load by number, and the hit,
// guard, infliction and defeat effects start and end by themselves.
#include <gtest/gtest.h>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/orv-mkdata/sample_tree_battle_effects.h"
#include "tools/orv-mkdata/sample_tree_effects.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/effect/effect_mng_backend.h"
#include "user/egs/effect/effect_mng.h"

namespace {

class SampleBattleEffectsTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        ASSERT_TRUE(orvtool::WriteEffectSampleData(tree().files().string() + "/"));
    }
    void TearDown() override
    {
        effects.destroyAllAndUnload();
        effects.terminate();
        ScratchDataTreeTest::TearDown();
    }
    ds::sys3d::Scene scene;
    eff::CEffectMng mng;
    btl::EffectMngBackend backend{mng};
    btl::BattleEffect effects{backend};
};

TEST_F(SampleBattleEffectsTest, HitAndDefeatEffectsPlayAndEnd)
{
    effects.initialize(&scene, 1);
    // The hit sparks come from the entries every battle loads.
    for (s16 variant = 0; variant < 3; ++variant) {
        EXPECT_NE(effects.create(static_cast<s16>(orvtool::kSampleBattleHitEffect), variant), btl::BattleEffect::kNoHandle)
            << variant;
    }
    // Not loaded yet: an ordinary failure.
    EXPECT_EQ(effects.create(static_cast<s16>(orvtool::kSampleDefeatEffect), 1), btl::BattleEffect::kNoHandle);
    for (s32 number : {11, 240, 262, 680, 813}) ASSERT_NE(effects.load(number, false), nullptr) << number;
    for (s16 id : {11, 240, 262, 813}) {
        EXPECT_NE(effects.create(id, 1), btl::BattleEffect::kNoHandle) << id;
    }
    for (s16 n = 1; n <= 8; ++n) EXPECT_NE(effects.create(680, n), btl::BattleEffect::kNoHandle) << n;
    EXPECT_EQ(effects.liveCount(), 15u);
    EXPECT_TRUE(effects.anyRunning());
    for (s32 frame = 0; frame < 200 && effects.liveCount() > 0; ++frame) effects.update();
    EXPECT_EQ(effects.liveCount(), 0u);  // every effect ends by itself
}

}  // namespace
