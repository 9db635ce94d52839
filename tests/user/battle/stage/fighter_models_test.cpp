// A fighter's model calls reaching the battle's character manager: the motion it starts (only
// one its model holds, looping or once, blended from the one before), the speed its motion
// runs at, its shadow's scale, and the model and matrix it reads back (a joint its model does
// not have gives nothing).
#include <gtest/gtest.h>

#include "tests/user/egs/character_fixture.h"
#include "tests/user/rules/battle/fighter/value_fighter.h"
#include "user/battle/stage/character_mng_fighter_models.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace {

constexpr s32 kFirstMotion = 101, kSecondMotion = 102, kMissingMotion = 103;
constexpr int kMotionFrames = 10;  // every motion of the fixture's file

// The fixture's files on the battle's own character manager (the one the fighters' models
// reach), with a character "p001" holding two motions.
class FighterModelsTest : public staging_fixture::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        mng.reset();  // the fighters reach the battle's manager, not one of their own
        put("e01.ncap.lz", staging_fixture::Motion({kFirstMotion, kSecondMotion}));
        manager().initialize(&scene, nullptr, 4);
        model = manager().setCharacterSameName("p001", 0);
        ASSERT_GE(model, 0);
        manager().addMotion(model, "e01");
        btl::fighterServices().models = &models;
        fighter.modelIndex = model;
    }
    void TearDown() override
    {
        btl::fighterServices().models = nullptr;
        manager().terminate();
        CharacterTest::TearDown();
    }
    static CCharacterMng& manager() { return CCharacterMng::instance(); }

    btl::CharacterMngFighterModels models;
    fightertest::ValueFighter fighter{0, 1};
    s32 model = -1;
};

TEST_F(FighterModelsTest, AMotionStartsOnlyWhenTheModelHoldsItLoopingOrOnceAndBlended)
{
    fighter.startMotion(kMissingMotion, true, 0);
    EXPECT_EQ(fighter.getMotionId(), -1) << "a motion the model does not hold is not started";

    fighter.startMotion(kFirstMotion, false, 0);
    EXPECT_EQ(manager().getMotionId(model), kFirstMotion);
    EXPECT_EQ(manager().record(model)->motionSet.previous(), -1) << "no blend asked for";
    for (int i = 0; i < kMotionFrames + 2; ++i) manager().update();
    EXPECT_TRUE(fighter.isMotionEnd()) << "a motion played once ends";

    fighter.startMotion(kSecondMotion, true, 4);
    EXPECT_EQ(fighter.getMotionId(), kSecondMotion);
    EXPECT_NE(manager().record(model)->motionSet.previous(), -1) << "blended from the first";
    for (int i = 0; i < kMotionFrames + 2; ++i) manager().update();
    EXPECT_FALSE(fighter.isMotionEnd()) << "a looping motion goes on";

    fighter.setBattleFlag(btl::flag::kMotionLocked);
    fighter.startMotion(kFirstMotion, true, 0);
    EXPECT_EQ(manager().getMotionId(model), kSecondMotion) << "a locked fighter keeps its motion";
}

// At double speed a motion of 10 frames played once ends on the fifth update, not before.
TEST_F(FighterModelsTest, AtDoubleSpeedAMotionPlayedOnceEndsInHalfItsFrames)
{
    fighter.startMotion(kFirstMotion, false, 0);
    fighter.setMotionSpeed(0x2000);
    EXPECT_EQ(manager().getMotionSpeed(model), 0x2000);
    for (int i = 0; i < kMotionFrames / 2 - 1; ++i) manager().update();
    EXPECT_FALSE(fighter.isMotionEnd());
    manager().update();
    EXPECT_TRUE(fighter.isMotionEnd());
}

TEST_F(FighterModelsTest, ShadowScaleModelAndMatrixAreTheFightersOwnModels)
{
    fighter.setShadowScale({1024, 2048, 3072});
    FixedVec3 shadow{};
    manager().getShadowScale(model, &shadow);
    EXPECT_EQ(shadow.x, 1024);
    EXPECT_EQ(shadow.y, 2048);
    EXPECT_EQ(shadow.z, 3072);

    ASSERT_NE(fighter.getModel(), nullptr);
    EXPECT_EQ(fighter.getModel(), manager().getModel(model));

    const FixedVec3 at{4096, -8192, 12288};
    manager().setPosition(model, &at);
    FixedMatrix43 m{};
    fighter.getMatrix(&m);
    EXPECT_EQ(m.m[3][0], 4096);
    EXPECT_EQ(m.m[3][1], -8192);
    EXPECT_EQ(m.m[3][2], 12288);

    FixedMatrix43 untouched{};
    untouched.m[0][0] = 77;
    EXPECT_FALSE(fighter.getJointMatrix("hand", &untouched, true));
    EXPECT_EQ(untouched.m[0][0], 77);

    fighter.modelIndex = -1;
    EXPECT_EQ(fighter.getModel(), nullptr) << "a fighter without a model has none";
}

}  // namespace
