// The battle stage's part of the sample tree, loaded by the real managers: a party member's
// battle model with its motion sets, stone palette and victory motion, its frog form, and
// the final battle's turning map.
#include <gtest/gtest.h>

#include "platform/base/byte_span.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

// Loads the generated sample data through the real managers, so that a file missing from it or
// wrongly named fails here. SetUp() writes three parts of the sample into the fixture's tree and
// parses its battle parameters. The tests then load a member's model and the final map over
// several frames, each with a display of its own that it has to terminate before the fixture's
// teardown.
class SampleBattleStageTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        orvtool::SampleTree sample(tree().root());
        orvtool::AddStagingSample(sample);  // the shadow models
        orvtool::AddWayfowlSample(sample);  // the battle map archive
        orvtool::AddBattleStageSample(sample);
        sample.finish();
        ASSERT_TRUE(sample.ok()) << sample.error();
        // The tree was written behind the file system's back, so cached files are dropped to make
        // the loads see what is on disk now.
        FS_ReleaseFileCache();
        pack = orvtool::WriteBattleParamPack(orvtool::SampleBattleParamDesc());
        ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
        record.getConditions().clearAll();
    }
    void TearDown() override
    {
        record.getConditions().clearAll();
        btl::BattleParameter::instance().clear();
        StagingTest::TearDown();
    }
    std::vector<u8> pack;
    pl::Player record{-1};
};

TEST_F(SampleBattleStageTest, AMembersModelLoadsWithItsMotionsAndTurnsToStone)
{
    btl::BattleDisplay display;
    display.initialize(0, 0);
    btl::CharacterMngPlayerPort port;
    btl::PlayerModelServices services;
    services.conditionFlag = [](s32, s32) { return false; };
    services.port = &port;
    btl::PlayerModel models(services);
    btl::BattlePlayer member;
    member.partyData = &record;
    member.characterId = 4;
    member.partyPosition = 0;
    models.createModel(member, true);
    // createModel() only starts the load; onModelLoaded() is asked again each turn until the
    // member is ready. The limit of 40 turns makes a stuck load fail instead of hanging.
    for (int i = 0; i < 40 && member.displayState != btl::PlayerModel::kReady; ++i) {
        finishLoads();
        CCharacterMng::instance().update();
        models.onModelLoaded(member);
    }
    ASSERT_EQ(member.displayState, btl::PlayerModel::kReady);
    CCharacterMng& mng = CCharacterMng::instance();
    for (u32 id : {2001u, 2003u, 2004u, 1115u, 6u}) EXPECT_TRUE(mng.isMotionRegistered(member.modelIndex, id)) << id;
    EXPECT_EQ(mng.getMotionId(member.modelIndex), 2004);

    // The member reads its conditions through partyData, which points at this record, so the
    // change reaches the model at the next updateStoneLook() and is undone the same way.
    record.getConditions().set(btl::cond::kStone);
    models.updateStoneLook(member);
    EXPECT_EQ(member.stoneShown, 1);
    record.getConditions().clear(btl::cond::kStone);
    models.updateStoneLook(member);
    EXPECT_EQ(member.stoneShown, 0);
    models.addVictoryMotion(member, false);
    models.addWeaponMotion(member);
    models.releaseModel(member);

    // The form is settled when a model is built, so the condition is set after the release and
    // before the new build: character 4 then gets p25_00.
    record.getConditions().set(btl::cond::kFrog);
    models.buildModelNow(member, false);
    EXPECT_EQ(mng.getName(member.modelIndex), std::string("p25_00"));
    models.addVictoryMotion(member, false);
    models.releaseModel(member);
    display.terminate();
    display.deleteScenes();
}

TEST_F(SampleBattleStageTest, TheFinalBattlesMapTurnsOnceItsLayersAreIn)
{
    btl::BattleDisplay display;
    display.initialize(24, 1);
    for (int i = 0; i < 40 && !display.lastMap().ready; ++i) {
        display.updateCamera();
        finishLoads();
        CCharacterMng::instance().update();
    }
    ASSERT_EQ(display.lastMap().ready, 1);
    // An empty slot holds -1, so this shows that each layer of the map has its character.
    for (s32 c : display.lastMap().character) EXPECT_GE(c, 0);
    display.terminate();
    display.deleteScenes();
}

}  // namespace
