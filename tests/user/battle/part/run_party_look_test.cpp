// The party's look set at once in the running battle: its alpha and shadow reach every
// member's model in the character manager, but not the model of one in the air (battle flag 21).
// Placing the whole party again puts a member in the air at 20.0 above its point with its sword
// there too, and shrinks a mini member's model and shadow once more.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kAirborne = 21;

TEST_F(BattleRunTest, ThePartysLookReachesEveryMemberButOneInTheAir)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = battletest::FirstPresentMember(run);
    ASSERT_NE(member, nullptr);
    ASSERT_GE(member->modelIndex, 0);
    CCharacterMng& models = CCharacterMng::instance();
    const s32 shadow = models.getShadowAlpha(member->modelIndex);

    member->setBattleFlag(kAirborne);
    run.party.setAppearanceAll(40, 31);
    EXPECT_EQ(models.getAlphaPercent(member->modelIndex), 100);
    EXPECT_EQ(models.getShadowAlpha(member->modelIndex), shadow);

    member->clearBattleFlag(kAirborne);
    run.party.setAppearanceAll(40, 31);
    EXPECT_EQ(models.getAlphaPercent(member->modelIndex), 40);
    EXPECT_EQ(models.getShadowAlpha(member->modelIndex), 29) << "31 % kept in the manager's 31 steps";
    run.end();
}

TEST_F(BattleRunTest, PlacingThePartyLiftsOneInTheAirWithItsSwordAndShrinksAMiniMember)
{
    constexpr s32 kMini = 6;
    constexpr Fixed32 kAirHeight = 20 * 4096;
    constexpr Fixed32 kSize = 4096;  // the sample characters' model size, 1.0
    pl::addItem(orvtool::kSampleSword, 1);
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = battletest::FirstPresentMember(run);
    ASSERT_NE(member, nullptr);
    ASSERT_GE(member->modelIndex, 0);
    ASSERT_NE(member->partyData, nullptr);
    ASSERT_TRUE(member->partyData->equipItem(0, orvtool::kSampleSword, false));
    pl::WeaponModelSlot* sword = member->partyData->getWeaponModelSlot(0);
    ASSERT_NE(sword, nullptr);
    sword->loadSync(orvtool::kSampleSword);
    ASSERT_GE(sword->modelId(), 0);
    CCharacterMng& models = CCharacterMng::instance();

    // In the air, away from home.
    const FixedVec3 away{3 * 4096, 0, -5 * 4096};
    member->setPosition(away);
    member->setBattleFlag(kAirborne);
    run.party.placeAll();
    FixedVec3 at{};
    member->getPosition(&at);
    EXPECT_EQ(at.x, away.x);
    EXPECT_EQ(at.y, kAirHeight);
    EXPECT_EQ(at.z, away.z);
    FixedVec3 swordAt{};
    models.getPosition(sword->modelId(), &swordAt);
    EXPECT_EQ(swordAt.x, away.x);
    EXPECT_EQ(swordAt.y, kAirHeight);
    EXPECT_EQ(swordAt.z, away.z);

    // Mini, on the ground.
    member->clearBattleFlag(kAirborne);
    ASSERT_NE(member->getConditionSet(), nullptr);
    member->getConditionSet()->set(kMini);
    member->actionConditions.set(kMini);
    const FixedVec3 full{kSize, kSize, kSize};
    models.setScale(member->modelIndex, &full);
    run.party.placeAll();
    FixedVec3 scale{}, shadow{};
    models.getScale(member->modelIndex, &scale);
    models.getShadowScale(member->modelIndex, &shadow);
    EXPECT_EQ(scale.x, kSize / 2);
    EXPECT_EQ(scale.y, kSize / 2);
    EXPECT_EQ(scale.z, kSize / 2);
    EXPECT_EQ(shadow.x, 4 * kSize / 6);
    EXPECT_EQ(shadow.y, kSize);
    EXPECT_EQ(shadow.z, 4 * kSize / 6);
    EXPECT_TRUE(member->getConditionSet()->test(kMini));
    EXPECT_FALSE(member->actionConditions.test(kMini));
    run.end();
}

}  // namespace
