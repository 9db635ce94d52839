// The sample tree's action looks: every presentation record the sample's items and spell have
// names an effect that loads by number and starts, and the sample spell's area effect stands
// in the middle of the side it is cast on.
#include <gtest/gtest.h>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_records.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_effects.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/effect/effect_mng_backend.h"
#include "user/battle/playback/game_records.h"
#include "user/character/player/player_party.h"
#include "user/egs/effect/effect_mng.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

// Builds a scratch data tree holding the sample effects and player chain data, then loads that
// chain data and the sample battle parameters into the process-wide singletons. The tests query
// these through `records`, and the looks found there drive `effects`, which reaches `mng` through
// `backend`. Both singletons outlive a test, so each load in SetUp has its unload in TearDown.
class SampleRecordsTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        ASSERT_TRUE(orvtool::WriteEffectSampleData(tree().files().string() + "/"));
        orvtool::PlayerChainDesc players = orvtool::StandardPlayerChain();
        // Must be set before the chain is written, since the looks reach the records only through
        // the file that loadChainData reads.
        players.defaultRecords = orvtool::SampleActionLooks();
        put("player.chaindata.lz", orvtool::WritePlayerChainData(players));
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
        const orvtool::Bytes pack = orvtool::WriteBattleParamPack(orvtool::SampleBattleParamDesc());
        ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    }
    void TearDown() override
    {
        // Also runs after the area test, which never calls initialize, and after a failed SetUp,
        // so these calls must cope with an unused BattleEffect.
        effects.destroyAllAndUnload();
        effects.terminate();
        pl::PlayerParty::instance().unloadChainData();
        btl::BattleParameter::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    btl::GameRecords records;
    ds::sys3d::Scene scene;
    // Keep this order: backend refers to mng and effects to backend, and members are destroyed in
    // reverse.
    eff::CEffectMng mng;
    btl::EffectMngBackend backend{mng};
    btl::BattleEffect effects{backend};
};

TEST_F(SampleRecordsTest, ItemAndSpellLooksStartTheirEffects)
{
    effects.initialize(&scene, 1);
    for (u32 parameter : {u32{orvtool::kSamplePotion}, u32{orvtool::kSampleTonic}, 4001u, 4017u}) {
        SCOPED_TRACE(parameter);
        btl::PresentationRecord look;
        ASSERT_TRUE(records.presentation(parameter, &look));
        EXPECT_GT(look.length, 1);
        // Fatal on failure, so create is never tried with a package that did not load.
        ASSERT_NE(effects.load(look.package, false), nullptr);
        EXPECT_NE(effects.create(look.package, look.number), btl::BattleEffect::kNoHandle);
    }
    // The 200-frame cap makes an effect that never ends fail the check below instead of hanging
    // the test.
    for (s32 frame = 0; frame < 200 && effects.liveCount() > 0; ++frame) effects.update();
    EXPECT_EQ(effects.liveCount(), 0u);
}

TEST_F(SampleRecordsTest, SpellAreaStandsOnTheSideItIsCastOn)
{
    for (s32 layout = 0; layout < 3; ++layout) {
        btl::PositionEntry party, monsters;
        ASSERT_TRUE(records.position(4001, layout, 0, &party));
        ASSERT_TRUE(records.position(4001, layout, 1, &monsters));
        // Positions count 4096 to the unit, so this is 9.0, against -8.0 for the monsters' side.
        EXPECT_EQ(party.position.z, 9 * 4096);
        EXPECT_EQ(party.facing, 0x8000);
        EXPECT_EQ(monsters.position.z, -8 * 4096);
        EXPECT_EQ(monsters.facing, 0);
    }
}

}  // namespace
