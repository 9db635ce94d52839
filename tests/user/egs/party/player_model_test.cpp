// Model names by form, the member's model in the character manager and weapon models.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/user/character/player/party_fixture.h"
#include "tests/user/character/player/staged_characters.h"
#include "user/egs/character_mng.h"

using namespace partytest;

namespace {

// These tests build party members' models from staged files and read the outcome back from the one
// CCharacterMng instance, mostly as model names, numbers and hidden flags. The fixture first
// empties that manager and the fifteen players, because both are shared between tests, and then
// stages the character files. A member's own model is built before its weapon models are loaded,
// and updateWeaponModels() then drives loading and visibility. A derived fixture adds a placement
// preset and checks that it reaches both a camera and the models.
class PlayerModelTest : public PartyTest {
protected:
    void customise() override
    {
        CCharacterMng::instance().terminate();
        // An inactive player forgets its model (the players outlive the tests).
        for (u32 c = 0; c < 15; ++c) {
            player(c)->releaseWeaponModels();
            // The player must be inactive before buildModel() runs; an active one would have a
            // model built for it here instead of ending at model number -1.
            player(c)->setActive(false);
            player(c)->buildModel();
        }
        // Model numbers of the sword (3) and the shield (4); a whip (kind index 19).
        ItemDesc whip = Item(21, 1010);
        // Mask 0x3 sets bits 0 and 1; the asynchronous test puts this item, number 1010, in slot
        // 0.
        whip.slotMask = 0x3;
        items[1].push_back(whip);
        staged.emplace([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
    }
    void TearDown() override
    {
        // The staged characters go while the base fixture is still set up. Left to the destructor,
        // they would go only after PartyTest::TearDown().
        staged.reset();
        PartyTest::TearDown();
    }
    static void finishLoads() { StagedCharacters::finishLoads(); }
    std::optional<StagedCharacters> staged;
    static std::string name(s32 model)
    {
        // getName() gives null for a number that holds no model, and a std::string must not be
        // made from null, so a free number reads as "".
        const char* n = CCharacterMng::instance().getName(model);
        return n ? n : "";
    }
};

TEST_F(PlayerModelTest, BattleAndFieldNames)
{
    char out[32];
    pl::Player::getBattleModelName(out, 0);
    EXPECT_STREQ(out, "p00_02");
    // Condition 3 alone changes character 0's battle model from p00_02 to p00_00.
    player(0)->getConditions().set(3);
    pl::Player::getBattleModelName(out, 0);
    EXPECT_STREQ(out, "p00_00");
    // Character 14 is numbered 40 in both battle and field names, while 7 and 3 keep their own
    // number in two digits.
    pl::Player::getBattleModelName(out, 14);
    EXPECT_STREQ(out, "p40_00");
    pl::Player::getBattleModelName(out, 7);
    EXPECT_STREQ(out, "p07_00");
    pl::plGetFieldModelName(out, 14);
    EXPECT_STREQ(out, "f40");
    pl::plGetFieldModelName(out, 3);
    EXPECT_STREQ(out, "f03");

    FixedVec3 scale;
    pl::plGetCharacterScale(14, &scale);
    // Scales are fixed point with 4096 as 1.0, so 4588 is about 1.12 and the 819 below is about
    // 0.2.
    EXPECT_EQ(scale.x, 4588);
    pl::plGetShadowScale(2, &scale);
    EXPECT_EQ(scale.y, 819);

    pl::Player* p = player(7);
    p->setActive(true);
    // With condition 4 the character number is shifted by 25: 7 + 25 = 32, hence p32_00_stone.
    p->getConditions().set(4);
    p->getStoneTextureName(out);
    EXPECT_STREQ(out, "p32_00_stone");
    // Condition 4 is cleared first so that 12 alone decides the name. This form uses 41 as it is,
    // with no character number added.
    p->getConditions().clear(4);
    p->getConditions().set(12);
    p->getStoneTextureName(out);
    EXPECT_STREQ(out, "p41_00_stone");
}

TEST_F(PlayerModelTest, MemberModelFollowsTheForm)
{
    pl::Player* p = party().join(7, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->buildModel());
    const s32 first = p->getModelId();
    EXPECT_EQ(name(first), "p07_00");
    EXPECT_TRUE(CCharacterMng::instance().isHidden(first));
    // The result tells whether a model was built, so false here does not mean that the member has
    // none.
    EXPECT_FALSE(p->buildModel());  // unchanged form: the model stays
    EXPECT_EQ(p->getModelId(), first);

    p->getConditions().set(4);  // FROG
    EXPECT_TRUE(p->buildModel());
    // The frog model is the plain p25_00 for character 7, unlike the stone texture name, which
    // adds the character number.
    EXPECT_EQ(name(p->getModelId()), "p25_00");
    // The old number must either be free or have been taken again by the new model; both are
    // correct, since numbers are reused.
    EXPECT_EQ(CCharacterMng::instance().getName(first) == nullptr || p->getModelId() == first, true);

    EXPECT_FALSE(player(8)->buildModel());  // not a member
    EXPECT_EQ(player(8)->getModelId(), -1);
}

TEST_F(PlayerModelTest, ReleasedModelLeavesTheManagerAndResetOnlyForgets)
{
    pl::Player* p = party().join(7, 0);
    ASSERT_TRUE(p->buildModel());
    // The number is kept because the player forgets it on release, and the manager has to be asked
    // about it afterwards.
    const s32 model = p->getModelId();
    p->releaseModel();
    EXPECT_EQ(p->getModelId(), -1);
    EXPECT_EQ(CCharacterMng::instance().getName(model), nullptr);
    ASSERT_TRUE(p->buildModel());
    const s32 again = p->getModelId();
    // Unlike releaseModel(), this leaves the model in the manager, where the old number still
    // finds it.
    p->resetModel();
    EXPECT_EQ(p->getModelId(), -1);
    EXPECT_EQ(name(again), "p07_00");
}

TEST_F(PlayerModelTest, ZeroHpMemberIsMarkedDead)
{
    pl::Player* p = party().getMember(1);
    // Only the HP is set; buildModel() itself must turn 0 HP into condition 9, and it still builds
    // a model.
    p->getHp().current = 0;
    EXPECT_TRUE(p->buildModel());
    EXPECT_TRUE(p->getConditions().test(9));
}

TEST_F(PlayerModelTest, WeaponModelsLoadOnceAndFollowTheirJoints)
{
    pl::Player* p = party().getMember(1);
    ASSERT_TRUE(p->buildModel());
    p->getEquipment().put(0, kSword);
    p->getEquipment().put(1, kShield);
    // False loads at once, so both slots can be checked without any update in between.
    p->loadWeaponModels(false);
    pl::WeaponModelSlot* right = p->getWeaponModelSlot(0);
    pl::WeaponModelSlot* left = p->getWeaponModelSlot(1);
    ASSERT_GE(right->modelId(), 0);
    EXPECT_EQ(name(right->modelId()), "w000");
    EXPECT_STREQ(right->getJointName(0), "R_wepon");
    EXPECT_STREQ(left->getJointName(1), "L_ude");  // protection hangs from the arm
    const s32 model = right->modelId();
    // Asking for the item the slot already holds must keep the model number instead of loading it
    // a second time.
    right->loadSync(kSword);
    EXPECT_EQ(right->modelId(), model);

    // Without a captured joint matrix the weapon is clipped and hidden.
    right->setVisible(true);
    // The slot was asked to be visible, but the update decides each time from the owner's joint,
    // and no joint was captured here.
    p->updateWeaponModels();
    EXPECT_TRUE(right->isClipped());
    EXPECT_TRUE(CCharacterMng::instance().isHidden(model));

    // Another item in the slot brings its own joint.
    left->loadSync(kDagger);
    // The same hand gave L_ude for the shield, so the joint depends on the item held as well as on
    // the hand.
    EXPECT_STREQ(left->getJointName(1), "L_wepon");

    p->releaseWeaponModels();
    EXPECT_EQ(right->modelId(), -1);
    EXPECT_EQ(CCharacterMng::instance().getName(model), nullptr);
}

TEST_F(PlayerModelTest, AsyncWeaponLoadCompletesInUpdates)
{
    pl::Player* p = party().getMember(1);
    ASSERT_TRUE(p->buildModel());
    p->getEquipment().put(0, 1010);
    p->loadWeaponModel(0, true);
    pl::WeaponModelSlot* slot = p->getWeaponModelSlot(0);
    // The load moves one state per update at most: model, palette, motion, idle. An update made
    // while a file is still being read leaves the state as it was.
    EXPECT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingModel);
    EXPECT_TRUE(slot->isWhip());
    // The model is still being read.
    p->updateWeaponModels();
    EXPECT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingModel);
    finishLoads();
    p->updateWeaponModels();
    EXPECT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingPalette);
    p->updateWeaponModels();
    // The palette step needs no finishLoads() before it, whereas the model and motion steps each
    // wait for one.
    EXPECT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingMotion);
    finishLoads();
    p->updateWeaponModels();
    EXPECT_EQ(slot->loadState(), pl::WeaponModelSlot::kIdle);
    EXPECT_EQ(CCharacterMng::instance().getMotionId(slot->modelId()), static_cast<s32>(pl::WeaponModelSlot::kWhipMotion));
}

TEST_F(PlayerModelTest, DwarfScaleHalvesTheModel)
{
    pl::Player* p = party().getMember(1);
    p->getConditions().set(6);
    EXPECT_TRUE(p->buildModel());
    FixedVec3 scale{};
    CCharacterMng::instance().getScale(p->getModelId(), &scale);
    // Half of 4096, which is 1.0, is 2048.
    EXPECT_EQ(scale.x, 2048);
    EXPECT_EQ(scale.y, 2048);
}

}  // namespace

namespace {

class PlacementTest : public PlayerModelTest {
protected:
    void customise() override
    {
        // The base set-up comes first, as the models placed by the test come from the characters
        // it stages.
        PlayerModelTest::customise();
        orvtool::PlacementDesc preset;
        preset.id = 40;
        preset.camera[1] = 4096;
        preset.target[2] = -8192;
        preset.members[2][0] = 123;
        // 90 << 12 is 90 in the same fixed point, 368640. The test reads back only the position
        // set above.
        preset.members[2][3] = 90 << 12;
        chain.placements = {preset};
    }
};

// Keeps the last position and target it was given, so that the test can compare them with the
// preset.
struct RecordingCamera : pl::PlacementCamera {
    void setPosition(const FixedVec3& p) override { position = p; }
    void setTarget(const FixedVec3& t) override { target = t; }
    FixedVec3 position = {}, target = {};
};

TEST_F(PlacementTest, PresetMovesTheCameraAndTheModels)
{
    s32 models[5];
    for (s32& m : models) m = CCharacterMng::instance().setCharacterSameName("p00_00", 0);
    RecordingCamera camera;
    // The table holds preset 40 alone, so 41 is not found and the call reports false.
    EXPECT_FALSE(party().applyPlacement(41, &camera, models));
    ASSERT_TRUE(party().applyPlacement(40, &camera, models));
    EXPECT_EQ(camera.position.y, 4096);
    EXPECT_EQ(camera.target.z, -8192);
    FixedVec3 position{};
    // Array places match: the preset's members[2] moves models[2].
    CCharacterMng::instance().getPosition(models[2], &position);
    EXPECT_EQ(position.x, 123);
    // Camera and models are both optional; a known preset still counts as applied without them.
    EXPECT_TRUE(party().applyPlacement(40, nullptr, nullptr));
}

}  // namespace
