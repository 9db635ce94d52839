// The outline copy over real characters: how the copy and the member's model are drawn, the
// copy turning with the member (683 more around y, every pass), and the leader's new model.
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_field_motions.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

// A character the party rides.
class Ship : public object::CharacterObject {
public:
    using CharacterObject::CharacterObject;
    void onRestrict(dgs::CRestrictor*) override {}
};

class OutlineCopyTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        for (const char* shadow : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(shadow, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        put("p001.nmdp.lz", staging_fixture::Model());
        put("p001.ntxp.lz", staging_fixture::Texture());
        characters().initialize(&scene_, nullptr, 4);
        clearParty();
        member_ = pl::PlayerParty::instance().join(1, 0);
        ASSERT_NE(member_, nullptr);
        model_ = characters().setCharacter("p001", "p001", "", 0, 2);
        ASSERT_GE(model_, 0);
        member_->adoptModel(model_);
        for (auto& r : records_) r.init();
    }
    void TearDown() override
    {
        member_->adoptModel(-1);
        clearParty();
        characters().terminate();
        StagingTest::TearDown();
    }
    static CCharacterMng& characters() { return CCharacterMng::instance(); }
    static void clearParty()
    {
        for (s32 id = 0; id < 15; ++id) pl::PlayerParty::instance().leave(id);
    }
    u16 copyYaw()
    {
        u16 x = 0, y = 0, z = 0;
        characters().getRotation(records_[0].copy.model, &x, &y, &z);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(z, 300);
        return y;
    }

    ds::sys3d::Scene scene_;
    pl::Player* member_ = nullptr;
    s32 model_ = -1;
    world::MenuModelRecord records_[5];
};

TEST_F(OutlineCopyTest, TheCopyIsToonShadedAndFollowsTheMembersTurnPlus683)
{
    world::MenuOutlineCopy& copy = records_[0].copy;
    copy.order = 0;
    copy.kind = 4;
    copy.state = 1;
    world::mssStepOutlineCopy(&records_[0]);
    ASSERT_GE(copy.model, 0);
    ASSERT_NE(copy.model, model_);
    EXPECT_EQ(copy.state, 2);
    EXPECT_TRUE(characters().isHidden(copy.model));
    EXPECT_EQ(characters().record(copy.model)->renderObj.polygonMode, 2u);
    EXPECT_EQ(characters().record(copy.model)->renderObj.alpha, 31);
    EXPECT_EQ(characters().record(model_)->renderObj.polygonMode, 0u);

    // Built: from now on each pass turns the copy with the member.
    copy.state = 0;
    characters().setRotation(model_, 100, 1000, 300);
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copyYaw(), 1683);
    // Past a full turn the angle wraps.
    characters().setRotation(model_, 100, 65000, 300);
    world::mssUpdateModelRecords(records_);
    EXPECT_EQ(copyYaw(), static_cast<u16>(65000 + 683 - 65536));
    // Without its order the copy no longer follows.
    copy.order = world::kNoOrder;
    characters().setRotation(model_, 100, 5, 300);
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copyYaw(), static_cast<u16>(65000 + 683 - 65536));
    copy.order = 0;
    world::mssReleaseModelRecords(records_, world::kModelJobOutline);
    EXPECT_EQ(copy.model, -1);
}

TEST_F(OutlineCopyTest, TheRiddenVehiclesMotionIsKeptAndStartedAgain)
{
    put("e01.ncap.lz", staging_fixture::Motion({1003, 1004}));
    characters().addMotion(model_, "e01");
    characters().startMotion(model_, 1004, true, 0);
    characters().update();
    world::WorldStateContext root;
    world::WSCVehicle vehicles;
    root.wscRegisterNode(&vehicles, "vehicle");
    Ship ship("ship", 7);
    ship.setModelIndex(model_);

    // On foot: nothing recorded and nothing started.
    EXPECT_EQ(world::mssRiddenVehicleMotion(&root), -1);
    world::mssRestartRiddenVehicleMotion(&root, 1003);
    characters().update();
    EXPECT_EQ(characters().getMotionId(model_), 1004);

    vehicles.wscSetRidingVehicle(&ship);
    EXPECT_EQ(world::mssRiddenVehicleModel(&root), model_);
    EXPECT_EQ(world::mssRiddenVehicleMotion(&root), 1004);
    world::mssRestartRiddenVehicleMotion(&root, -1);  // nothing was recorded
    characters().update();
    EXPECT_EQ(characters().getMotionId(model_), 1004);
    world::mssRestartRiddenVehicleMotion(&root, 1003);
    characters().update();
    EXPECT_EQ(characters().getMotionId(model_), 1003);
    vehicles.wscSetRidingVehicle(nullptr);
    ship.setModelIndex(-1);
}

// Around a page the member's field motions go and come back: the set of the member's own
// field model (f01 for character 1), the frog's (f_flog001) while the member is a frog, the
// pig's (f_pig001) while a pig, and the frog's when both.
TEST_F(OutlineCopyTest, TheMembersFieldMotionsOfItsFormGoAndComeBack)
{
    put("f01.ncap.lz", staging_fixture::Motion({11}));
    put("f_flog001.ncap.lz", staging_fixture::Motion({12}));
    put("f_pig001.ncap.lz", staging_fixture::Motion({13}));
    world::WorldStateContext root;
    characters().update();
    const struct {
        std::vector<s32> conditions;
        u32 motion;
    } cases[] = {{{}, 11}, {{4}, 12}, {{12}, 13}, {{4, 12}, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion);
        for (s32 bit : c.conditions) member_->getConditions().set(bit);
        world::mssRequestFieldMotions(&root);
        staging_fixture::StagingTest::finishLoads();
        characters().update();
        for (u32 id : {11u, 12u, 13u}) EXPECT_EQ(characters().isMotionRegistered(model_, id), id == c.motion) << id;
        world::mssReleaseFieldMotions(&root);
        characters().update();
        EXPECT_FALSE(characters().isMotionRegistered(model_, c.motion));
        member_->getConditions().clearAll();
    }
}

TEST_F(OutlineCopyTest, TheLeadersRebuiltModelIsTheFieldPlayersToo)
{
    put("p01_00.nmdp.lz", staging_fixture::Model(0x7C00));
    put("p01_00.ntxp.lz", staging_fixture::Texture());
    world::WorldStateContext root;
    Ship player("player", 1);
    player.setModelIndex(model_);
    root.player = &player;
    const u32 leader = gpGetGameParameter()->getLeaderId();
    for (u32 leaderId : {2u, 1u}) {
        gpGetGameParameter()->setLeaderId(leaderId);
        world::mssArmModelRecord(records_, 0, 4, world::kModelJobRebuild, &root);
        for (int i = 0; i < 4; ++i) world::mssStepModelRecord(&records_[0]);  // states 1 to 4
        EXPECT_EQ(records_[0].state, 5);
        const s32 rebuilt = member_->getModelId();
        ASSERT_GE(rebuilt, 0);
        EXPECT_TRUE(characters().isHidden(rebuilt));
        // Only the leader's model is handed to the field's player character.
        EXPECT_EQ(player.getModelIndex(), leaderId == 1 ? rebuilt : model_) << leaderId;
        staging_fixture::StagingTest::finishLoads();
        world::mssStepModelRecord(&records_[0]);
        model_ = rebuilt;
        player.setModelIndex(model_);
    }
    gpGetGameParameter()->setLeaderId(leader);
    root.player = nullptr;
    player.setModelIndex(-1);
}

}  // namespace
