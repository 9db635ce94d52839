// A weapon or shield in a member's hand: once the owner's joint is captured, the weapon model's
// matrix is the hand's turn and offset (the shield's own, or the weapon kind's attach record)
// carried by the joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/angle.h"
#include "tests/user/character/player/party_fixture.h"
#include "tests/user/character/player/staged_characters.h"
#include "tests/user/egs/joint_capture.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/egs/character_mng.h"

using namespace partytest;

namespace {

// The staged quad with its one node renamed, so that a member's model carries that joint.
std::vector<u8> QuadWithJoint(const char* joint)
{
    std::vector<u8> m = stagetool::FlatQuadModel(0x001F, 4096, 0, false);
    const char root[16] = "root";
    auto at = std::search(m.begin(), m.end(), root, root + sizeof root);
    EXPECT_NE(at, m.end());
    char name[16] = {};
    std::strncpy(name, joint, sizeof name - 1);
    std::copy(name, name + sizeof name, at);
    return orvtool::LzCompress(m);
}

// Member 1's model carries one joint, named by the test's class; the sword's kind (index 0) has
// an attach record whose hands differ in every field.
class WeaponFollowTest : public PartyTest {
protected:
    explicit WeaponFollowTest(const char* joint = "L_ude") : joint_(joint) {}
    void customise() override
    {
        CCharacterMng::instance().terminate();
        for (u32 c = 0; c < 15; ++c) {
            player(c)->releaseWeaponModels();
            player(c)->setActive(false);
            player(c)->buildModel();
        }
        staged.emplace([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
        put("p00_02.nmdp.lz", QuadWithJoint(joint_));
        // Right: translation (-300, 500, 700), turns 90, 45 and 180 degrees; left: others.
        chain.weaponAttach.assign(1, {-300, 500, 700, 90 * 4096, 45 * 4096, 180 * 4096,  //
                                      11, 12, 13, 10 * 4096, 20 * 4096, 30 * 4096});
    }
    void TearDown() override
    {
        for (u32 c = 0; c < 15; ++c) player(c)->releaseWeaponModels();
        staged.reset();
        PartyTest::TearDown();
    }

    // Equips the item in the hand, captures the owner's joint and runs the slots' frame: the
    // weapon's matrix must be the turn about x, y and z by the angles, moved by the
    // translation, carried by the joint.
    void expectPlacedOnTheJoint(u32 hand, s16 item, const u16 angles[3], const s32 translation[3])
    {
        CCharacterMng& cm = CCharacterMng::instance();
        pl::Player* p = party().getMember(1);
        ASSERT_TRUE(p->buildModel());
        const s32 owner = p->getModelId();
        const FixedVec3 at{3 * 4096, 4096 / 2, -2 * 4096};
        cm.setPosition(owner, &at);
        cm.setRotation(owner, 0, 0x4000, 0);
        p->getEquipment().put(hand, item);
        p->loadWeaponModels(false);
        pl::WeaponModelSlot* slot = p->getWeaponModelSlot(hand);
        ASSERT_GE(slot->modelId(), 0);
        ASSERT_STREQ(slot->getJointName(hand), joint_);
        slot->setVisible(true);

        FixedMatrix43 joint{};
        ASSERT_TRUE(staging_fixture::CaptureJoint(owner, joint_, &joint));

        p->updateWeaponModels();
        EXPECT_FALSE(slot->isClipped());
        EXPECT_FALSE(cm.isHidden(slot->modelId()));

        FixedMatrix43 expected, r;
        Matrix43Identity(&expected);
        Matrix43RotX(&r, AngleSin(angles[0]), AngleCos(angles[0]));
        Matrix43Concat(&expected, &r, &expected);
        Matrix43RotY(&r, AngleSin(angles[1]), AngleCos(angles[1]));
        Matrix43Concat(&expected, &r, &expected);
        Matrix43RotZ(&r, AngleSin(angles[2]), AngleCos(angles[2]));
        Matrix43Concat(&expected, &r, &expected);
        for (int i = 0; i < 3; ++i) expected.m[3][i] = translation[i];
        Matrix43Concat(&expected, &joint, &expected);
        FixedMatrix43 m{};
        cm.getMatrix(slot->modelId(), &m);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col) EXPECT_EQ(m.m[row][col], expected.m[row][col]) << row << "," << col;
    }

    std::optional<StagedCharacters> staged;
    const char* joint_;
};

class SwordFollowTest : public WeaponFollowTest {
protected:
    SwordFollowTest() : WeaponFollowTest("R_wepon") {}
};

TEST_F(WeaponFollowTest, AShieldInTheLeftHandSitsTurnedAndOffsetOnTheForearmJoint)
{
    // Left hand: about x by 2730, then about y by 910, moved by (2457, 204, 0).
    const u16 angles[3] = {2730, 910, 0};
    const s32 translation[3] = {2457, 204, 0};
    expectPlacedOnTheJoint(1, kShield, angles, translation);
}

TEST_F(SwordFollowTest, ASwordInTheRightHandTakesItsKindsAttachRecord)
{
    // 90, 45 and 180 degrees as angle indices.
    const u16 angles[3] = {0x4000, 0x2000, 0x8000};
    const s32 translation[3] = {-300, 500, 700};
    expectPlacedOnTheJoint(0, kSword, angles, translation);
}

}  // namespace
