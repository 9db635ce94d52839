// The outline copy over real characters: how the copy and the member's model are drawn, the
// copy turning with the member (683 more around y, every pass), the copy of a small or stone
// member, the shrinking, growing and floating of a changed member, its rebuilt model and the
// leader's new model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_field_motions.h"
#include "user/world/state/user/menu/mss_party_poses.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

// A character the party rides.
class Ship : public object::CharacterObject {
public:
    Ship(const char* name, s32 id) : CharacterObject(name, id) {}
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
    EXPECT_FALSE(characters().isLightEnabled(copy.model)) << "the copy takes no light";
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

// A floating member (condition 15) and its menu model rise together by 614 a frame while the
// member's y is below 8192, turn to sinking on the frame that finds it there, sink by 614 while
// y is above 0 and, at 0, rise again while the condition holds; once it is gone the bob stops
// at the bottom.
TEST_F(OutlineCopyTest, AFloatingMemberBobsBy614BetweenTheGroundAnd8192UntilTheConditionGoes)
{
    const s32 menuModel = characters().setCharacter("p001", "p001", "", 0, 2);
    ASSERT_GE(menuModel, 0);
    for (s32 m : {model_, menuModel}) {
        const FixedVec3 ground = {0, 0, 0};
        characters().setPosition(m, &ground);
    }
    member_->getConditions().set(15);
    world::MenuAnimPair pair;
    pair.model = model_;
    pair.menuModel = menuModel;
    pair.order = 0;
    pair.flags = world::kAnimRising;
    const auto heights = [&](s32 frames) {
        std::vector<s32> ys;
        for (s32 f = 0; f < frames; ++f) {
            world::mssAnimatePair(&pair);
            FixedVec3 a, b;
            characters().getPosition(model_, &a);
            characters().getPosition(menuModel, &b);
            EXPECT_EQ(a.y, b.y) << "frame " << f;
            ys.push_back(a.y);
        }
        return ys;
    };
    std::vector<s32> expected;
    for (s32 k = 1; k <= 14; ++k) expected.push_back(614 * k);  // 7982 < 8192 still rises, to 8596
    expected.push_back(8596);                                    // the turn
    for (s32 k = 13; k >= 0; --k) expected.push_back(614 * k);   // down to the ground
    expected.push_back(0);                                       // the turn, the condition still there
    expected.push_back(614);
    EXPECT_EQ(heights(static_cast<s32>(expected.size())), expected);
    EXPECT_EQ(pair.flags, world::kAnimRising);

    member_->getConditions().clear(15);
    const std::vector<s32> down = heights(30);
    EXPECT_EQ(down.back(), 0);
    EXPECT_EQ(pair.flags, 0) << "the bob ends at the bottom without the condition";
    EXPECT_EQ(heights(2), (std::vector<s32>{0, 0}));
    characters().deleteCharacter(menuModel);
}

// A member made small (condition 6) shrinks with its menu model by 102 on every axis a frame
// until the y scale is at most 2048, when all axes become 2048 and the shrinking stops; made
// whole again, both grow by 102 until 4096. A step that lands exactly on the limit stops there.
TEST_F(OutlineCopyTest, ShrinkingAndGrowingStepBothModelsBy102ToTheirLimits)
{
    const s32 menuModel = characters().setCharacter("p001", "p001", "", 0, 2);
    ASSERT_GE(menuModel, 0);
    world::MenuAnimPair pair;
    pair.model = model_;
    pair.menuModel = menuModel;
    pair.order = 0;
    const auto place = [&](Fixed32 y) {
        for (s32 m : {model_, menuModel}) {
            const FixedVec3 s = {4096, y, 4096};
            characters().setScale(m, &s);
        }
    };
    // One frame; the y scales of both models (equal) and the x of the member's model.
    const auto step = [&]() {
        world::mssAnimatePair(&pair);
        FixedVec3 a, b;
        characters().getScale(model_, &a);
        characters().getScale(menuModel, &b);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        return std::vector<s32>{a.x, a.y};
    };
    place(4096);
    pair.flags = world::kAnimShrinking;
    for (s32 k = 1; k <= 20; ++k) EXPECT_EQ(step(), (std::vector<s32>{4096 - 102 * k, 4096 - 102 * k})) << k;
    EXPECT_EQ(pair.flags, world::kAnimShrinking) << "2056 is still above 2048";
    EXPECT_EQ(step(), (std::vector<s32>{2048, 2048}));
    EXPECT_EQ(pair.flags, 0);

    pair.flags = world::kAnimGrowing;
    for (s32 k = 1; k <= 20; ++k) EXPECT_EQ(step(), (std::vector<s32>{2048 + 102 * k, 2048 + 102 * k})) << k;
    EXPECT_EQ(pair.flags, world::kAnimGrowing);
    EXPECT_EQ(step(), (std::vector<s32>{4096, 4096}));
    EXPECT_EQ(pair.flags, 0);

    const struct {
        Fixed32 from;
        u16 flag;
        Fixed32 limit;
    } exact[] = {{2048 + 102, world::kAnimShrinking, 2048}, {4096 - 102, world::kAnimGrowing, 4096}};
    for (const auto& e : exact) {
        SCOPED_TRACE(e.from);
        place(e.from);
        pair.flags = e.flag;
        const std::vector<s32> s = step();
        EXPECT_EQ(s[1], e.limit);
        EXPECT_EQ(pair.flags, 0) << "the step onto the limit ends it";
    }
    characters().deleteCharacter(menuModel);
}

// A rising member that reaches exactly 8192 turns there: 8192 is not below the top.
TEST_F(OutlineCopyTest, AFloatingMemberTurnsOnReachingExactly8192)
{
    const FixedVec3 start = {0, 8192 - 614, 0};
    characters().setPosition(model_, &start);
    member_->getConditions().set(15);
    world::MenuAnimPair pair;
    pair.model = model_;
    pair.order = 0;
    pair.flags = world::kAnimRising;
    FixedVec3 p;
    world::mssAnimatePair(&pair);
    characters().getPosition(model_, &p);
    EXPECT_EQ(p.y, 8192);
    world::mssAnimatePair(&pair);
    characters().getPosition(model_, &p);
    EXPECT_EQ(p.y, 8192);
    EXPECT_EQ(pair.flags, world::kAnimSinking);
    member_->getConditions().clear(15);
}

// The outline copy's last build step for a small member (condition 6): the copy's scale is
// half the member's outline scale (character 1: 4096, 4506, 3932), each axis halved.
TEST_F(OutlineCopyTest, ASmallMembersCopyTakesHalfItsOutlineScale)
{
    world::MenuOutlineCopy& copy = records_[0].copy;
    copy.order = 0;
    copy.kind = 4;
    copy.state = 1;
    world::mssStepOutlineCopy(&records_[0]);
    ASSERT_GE(copy.model, 0);
    const FixedVec3 whole = {4096, 4096, 4096};
    characters().setScale(copy.model, &whole);
    member_->getConditions().set(6);
    copy.state = 5;
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 0);
    FixedVec3 s;
    characters().getScale(copy.model, &s);
    EXPECT_EQ(s.x, 2048);
    EXPECT_EQ(s.y, 2253);
    EXPECT_EQ(s.z, 1966);
    member_->getConditions().clear(6);
    world::mssReleaseModelRecords(records_, world::kModelJobOutline);
}

// Rebuilding a changed member's model: a frog (condition 4) becomes model "p25_00" with the
// texture set of character id + 25, a pig (condition 12) "p41_00" with that of id + 41
// (member 1: "p26_00" and "p42_00"); the record waits in its fifth step while the new model
// loads and moves on once it is there.
TEST_F(OutlineCopyTest, AChangedMembersModelIsRebuiltInItsFormAndWaitedFor)
{
    const struct {
        s32 condition;
        const char* model;
        const char* texture;
    } cases[] = {{4, "p25_00", "p26_00"}, {12, "p41_00", "p42_00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        put((std::string(c.model) + ".nmdp.lz").c_str(), staging_fixture::Model());
        put((std::string(c.texture) + ".ntxp.lz").c_str(), staging_fixture::Texture());
        member_->getConditions().set(c.condition);
        world::mssArmModelRecord(records_, 0, 4, world::kModelJobRebuild, nullptr);
        for (int i = 0; i < 4; ++i) world::mssStepModelRecord(&records_[0]);
        ASSERT_EQ(records_[0].state, 5);
        const s32 model = member_->getModelId();
        ASSERT_GE(model, 0);
        ASSERT_TRUE(characters().isAnyLoading());
        world::mssStepModelRecord(&records_[0]);
        EXPECT_EQ(records_[0].state, 5) << "waits while the model loads";
        for (int round = 0; round < 3 && characters().isAnyLoading(); ++round) {
            finishLoads();
            characters().update();
        }
        EXPECT_TRUE(characters().isModelReady(model));
        EXPECT_TRUE(characters().isTextureReady(model));
        world::mssStepModelRecord(&records_[0]);
        EXPECT_EQ(records_[0].state, 8);
        member_->getConditions().clear(c.condition);
        records_[0].init();
    }
}

// The copy of a stone member (condition 3) holds its motion still once it is built; the copy
// of any other member plays on.
TEST_F(OutlineCopyTest, AStoneMembersCopyHoldsItsMotion)
{
    put("m77.ncap.lz", staging_fixture::Motion({77}));
    for (bool stone : {false, true}) {
        SCOPED_TRACE(stone);
        world::MenuOutlineCopy& copy = records_[0].copy;
        copy.order = 0;
        copy.kind = 4;
        copy.state = 1;
        world::mssStepOutlineCopy(&records_[0]);
        ASSERT_GE(copy.model, 0);
        characters().addMotionAsync(copy.model, "m77");
        staging_fixture::StagingTest::finishLoads();
        characters().update();
        ASSERT_TRUE(characters().isMotionRegistered(copy.model, 77));
        characters().startMotion(copy.model, 77, true, 0);
        characters().update();
        if (stone) member_->getConditions().set(3);
        copy.state = 5;
        world::mssStepOutlineCopy(&records_[0]);
        ASSERT_EQ(copy.state, 0);
        const s32 before = characters().getMotionFrame(copy.model);
        characters().update();
        characters().update();
        EXPECT_EQ(characters().getMotionFrame(copy.model) == before, stone) << before;
        member_->getConditions().clear(3);
        world::mssReleaseModelRecords(records_, world::kModelJobOutline);
    }
}

// The copy is built only while no character is loading: its first step waits for another
// character's load to end.
TEST_F(OutlineCopyTest, TheCopyWaitsWhileACharacterLoads)
{
    const s32 other = characters().setCharacterAsyncSameName("p001", 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(characters().isAnyLoading());
    world::MenuOutlineCopy& copy = records_[0].copy;
    copy.order = 0;
    copy.kind = 4;
    copy.state = 1;
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 1);
    EXPECT_EQ(copy.model, -1);
    for (int round = 0; round < 3 && characters().isAnyLoading(); ++round) {
        finishLoads();
        characters().update();
    }
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 2);
    EXPECT_GE(copy.model, 0);
    world::mssReleaseModelRecords(records_, world::kModelJobOutline);
    characters().deleteCharacter(other);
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

// The animation pairs bound for the party: a present member pairs its own model with its
// record's outline copy, flags 0 and its order; every empty order gets (-1, -1, 0, 255).
TEST_F(OutlineCopyTest, BoundPairsHoldEachMembersModelAndCopyAndEmptyOrdersHoldNone)
{
    records_[0].copy.model = 7;
    world::MenuAnimPair* pairs = world::mssAnimPairs();
    for (u32 i = 0; i < 5; ++i) pairs[i] = {55, 66, world::kAnimRising, 3};
    world::mssBindAnimPairs(records_);
    EXPECT_EQ(pairs[0].model, model_);
    EXPECT_EQ(pairs[0].menuModel, 7);
    EXPECT_EQ(pairs[0].flags, 0);
    EXPECT_EQ(pairs[0].order, 0);
    for (u32 i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pairs[i].model, -1);
        EXPECT_EQ(pairs[i].menuModel, -1);
        EXPECT_EQ(pairs[i].flags, 0);
        EXPECT_EQ(pairs[i].order, world::kNoOrder);
    }
    records_[0].copy.model = -1;
}

// A member both a pig (condition 12) and a frog (condition 4) is rebuilt as the pig: model
// "p41_00" with the texture set of character id + 41.
TEST_F(OutlineCopyTest, APigThatIsAlsoAFrogIsRebuiltAsThePig)
{
    put("p41_00.nmdp.lz", staging_fixture::Model());
    put("p42_00.ntxp.lz", staging_fixture::Texture());
    member_->getConditions().set(4);
    member_->getConditions().set(12);
    world::mssArmModelRecord(records_, 0, 4, world::kModelJobRebuild, nullptr);
    for (int i = 0; i < 4; ++i) world::mssStepModelRecord(&records_[0]);
    ASSERT_EQ(records_[0].state, 5);
    const s32 model = member_->getModelId();
    ASSERT_GE(model, 0);
    for (int round = 0; round < 3 && characters().isAnyLoading(); ++round) {
        finishLoads();
        characters().update();
    }
    EXPECT_TRUE(characters().isModelReady(model)) << "the pig's model, the only one there";
    EXPECT_TRUE(characters().isTextureReady(model));
    member_->getConditions().clear(4);
    member_->getConditions().clear(12);
    records_[0].init();
}

// The leader's rebuilt model goes to the field's player character, whatever model that
// character drew before; another member's leaves it alone.
TEST_F(OutlineCopyTest, OnlyTheLeadersRebuiltModelReachesThePlayerCharacter)
{
    put("p01_00.nmdp.lz", staging_fixture::Model(0x7C00));
    put("p01_00.ntxp.lz", staging_fixture::Texture());
    world::WorldStateContext root;
    Ship player("player", 1);
    root.player = &player;
    const u32 leader = gpGetGameParameter()->getLeaderId();
    for (u32 leaderId : {2u, 1u}) {
        SCOPED_TRACE(leaderId);
        gpGetGameParameter()->setLeaderId(leaderId);
        player.setModelIndex(3);
        world::mssArmModelRecord(records_, 0, 4, world::kModelJobRebuild, &root);
        for (int i = 0; i < 4; ++i) world::mssStepModelRecord(&records_[0]);
        ASSERT_EQ(records_[0].state, 5);
        const s32 rebuilt = member_->getModelId();
        ASSERT_GE(rebuilt, 0);
        ASSERT_NE(rebuilt, 3);
        EXPECT_EQ(player.getModelIndex(), leaderId == 1 ? rebuilt : 3);
        staging_fixture::StagingTest::finishLoads();
        world::mssStepModelRecord(&records_[0]);
        model_ = rebuilt;
    }
    gpGetGameParameter()->setLeaderId(leader);
    root.player = nullptr;
    player.setModelIndex(-1);
}

// The outline's toon colour follows the low three bits of the window-colour setting: a
// setting byte of 0x0A colours it as setting 2 (14601) in all 32 entries.
TEST_F(OutlineCopyTest, TheToonTableTakesTheWindowColourFromTheSettingsLowThreeBits)
{
    const u8 before = gpGetGameParameter()->getSetting(1);
    gpGetGameParameter()->setSetting(1, 0x0A);
    world::MenuOutlineCopy& copy = records_[0].copy;
    copy.order = 0;
    copy.kind = 4;
    copy.state = 1;
    world::mssStepOutlineCopy(&records_[0]);
    ASSERT_GE(copy.model, 0);
    copy.state = 5;
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 0);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(Geo3dGetState().toonTable[i], 14601) << i;
    gpGetGameParameter()->setSetting(1, before);
    world::mssReleaseModelRecords(records_, world::kModelJobOutline);
}

// A member's field pose kept while a page runs and put back after it: standing (motion 1000),
// place, turn, motion speed and hidden state as they were, the scale 1.0 and the shadow scale (1.3, 0.2, 1.3)
// (5325, 819, 5325) -- but a small member (condition 6) keeps its scales.
TEST_F(OutlineCopyTest, TheFieldPoseComesBackWithTheUnitScaleUnlessTheMemberIsSmall)
{
    put("e02.ncap.lz", staging_fixture::Motion({1000, 1001}));
    characters().addMotion(model_, "e02");
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        const FixedVec3 place{100, 200, 300};
        characters().setPosition(model_, &place);
        characters().setRotation(model_, 11, 22, 33);
        characters().setMotionSpeed(model_, 2048);
        characters().setHidden(model_, true);
        world::mssSavePartyPoses();

        const FixedVec3 elsewhere{1, 2, 3}, tiny{100, 100, 100};
        characters().setPosition(model_, &elsewhere);
        characters().setRotation(model_, 0, 0, 0);
        characters().setMotionSpeed(model_, 4096);
        characters().setHidden(model_, false);
        characters().setScale(model_, &tiny);
        characters().setShadowScale(model_, &tiny);
        if (small) member_->getConditions().set(6);
        characters().startMotion(model_, 1001, true, 0);
        world::mssRestorePartyPoses();
        characters().update();
        EXPECT_EQ(characters().getMotionId(model_), 1000) << "standing";

        FixedVec3 v{};
        characters().getPosition(model_, &v);
        EXPECT_EQ(v.x, 100);
        EXPECT_EQ(v.y, 200);
        EXPECT_EQ(v.z, 300);
        u16 x = 0, y = 0, z = 0;
        characters().getRotation(model_, &x, &y, &z);
        EXPECT_EQ(x, 11);
        EXPECT_EQ(y, 22);
        EXPECT_EQ(z, 33);
        EXPECT_EQ(characters().getMotionSpeed(model_), 2048);
        EXPECT_TRUE(characters().isHidden(model_));
        const FixedVec3 scale = small ? tiny : FixedVec3{4096, 4096, 4096};
        const FixedVec3 shadow = small ? tiny : FixedVec3{5325, 819, 5325};
        characters().getScale(model_, &v);
        EXPECT_EQ(v.x, scale.x);
        EXPECT_EQ(v.y, scale.y);
        EXPECT_EQ(v.z, scale.z);
        characters().getShadowScale(model_, &v);
        EXPECT_EQ(v.x, shadow.x);
        EXPECT_EQ(v.y, shadow.y);
        EXPECT_EQ(v.z, shadow.z);
        member_->getConditions().clear(6);
    }
}

// The copy is built only while no motion is loading either: its first step waits for a
// motion still on its way to the member's model and goes on once it has come in.
TEST_F(OutlineCopyTest, TheCopyWaitsWhileAMotionLoads)
{
    put("m77.ncap.lz", staging_fixture::Motion({77}));
    characters().addMotionAsync(model_, "m77");
    ASSERT_TRUE(characters().isAnyMotionLoading());
    ASSERT_FALSE(characters().isAnyLoading());
    world::MenuOutlineCopy& copy = records_[0].copy;
    copy.order = 0;
    copy.kind = 4;
    copy.state = 1;
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 1);
    EXPECT_EQ(copy.model, -1);
    for (int round = 0; round < 3 && characters().isAnyMotionLoading(); ++round) {
        finishLoads();
        characters().update();
    }
    ASSERT_FALSE(characters().isAnyMotionLoading());
    world::mssStepOutlineCopy(&records_[0]);
    EXPECT_EQ(copy.state, 2);
    EXPECT_GE(copy.model, 0);
    world::mssReleaseModelRecords(records_, world::kModelJobOutline);
}

// A record with the outline job starts its copy in its tenth step only when the copy is idle:
// a copy still being built keeps its place in the build, its kind and its model. The record
// goes on to its eleventh step either way.
TEST_F(OutlineCopyTest, TheTenthStepStartsOnlyAnIdleCopy)
{
    world::MenuModelRecord& r = records_[0];
    const struct {
        u8 copyState;
        u8 wantState, wantKind;
        s32 wantModel;
    } cases[] = {{0, 1, 9, -1}, {3, 3, 2, 7}, {5, 5, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyState);
        world::mssArmModelRecord(records_, 0, 9, world::kModelJobOutline, nullptr);
        r.copy.order = 0;
        r.copy.kind = 2;
        r.copy.state = c.copyState;
        r.copy.model = 7;
        r.state = 10;
        world::mssStepModelRecord(&r);
        EXPECT_EQ(r.state, 11);
        EXPECT_EQ(r.copy.state, c.wantState);
        EXPECT_EQ(r.copy.kind, c.wantKind);
        EXPECT_EQ(r.copy.model, c.wantModel);
        EXPECT_EQ(r.copy.order, 0);
        r.copy.model = -1;
        r.init();
    }
}

// The eleventh step waits while the copy is being built, and goes on to the twelfth once the
// copy is done (0) or has its motions and only waits for its colours (5).
TEST_F(OutlineCopyTest, TheEleventhStepGoesOnOnceTheCopyIsDoneOrInItsLastStep)
{
    world::MenuModelRecord& r = records_[0];
    const struct {
        u8 copyState;
        u8 wantState;
    } cases[] = {{0, 12}, {1, 11}, {2, 11}, {3, 11}, {4, 11}, {5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyState);
        world::mssArmModelRecord(records_, 0, 4, world::kModelJobOutline, nullptr);
        r.copy.state = c.copyState;
        r.state = 11;
        world::mssStepModelRecord(&r);
        EXPECT_EQ(r.state, c.wantState);
        r.init();
    }
}

}  // namespace
