// The mist-form boss in the character manager: both of its models are drawn at the display
// record's scale, the body's shadow at the record's (x, 1.0, z), and neither takes the frog,
// pig or mini sizes other monsters take.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/byte_span.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/monster_model/character_mng_monster_models.h"
#include "user/battle/monster_model/character_mng_special_models.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/common/condition/condition_parameter.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/special/mist_form.h"

namespace {

using staging_fixture::Model;
using staging_fixture::Motion;
using staging_fixture::Texture;

// One in fixed point with twelve fraction bits, so 1.5 is 3 * 4096 / 2 = 6144. The three sizes
// below divide exactly, which lets the tests compare them without a tolerance.
constexpr s32 kFx = 4096;
constexpr s16 kBoss = 61;
// Gives the files their m014 names in SetUp; the two must change together.
constexpr s16 kBossModel = 14;
// The display record: scale 1.5, shadow x 2.25, shadow z 0.75 (each a different value).
constexpr s32 kScale = 3 * kFx / 2, kShadowX = 9 * kFx / 4, kShadowZ = 3 * kFx / 4;

// Builds one 84-byte display record, little-endian: the id in bytes 0 and 1, the scale at 68,
// shadow x at 72 and shadow z at 76. All other bytes stay 0, and no shadow y is written.
orvtool::Bytes DisplayRecord(s16 id, s32 scale, s32 shadowX, s32 shadowZ)
{
    orvtool::Bytes b(84, 0);
    // Stores the lowest byte first: 6144 is 0x1800 and becomes 00 18 00 00. The cast to unsigned
    // makes a negative value shift as its plain bit pattern.
    auto put32 = [&](u32 at, s32 v) {
        for (u32 k = 0; k < 4; ++k) b[at + k] = static_cast<u8>(static_cast<u32>(v) >> (8 * k));
    };
    b[0] = static_cast<u8>(id & 0xFF);
    b[1] = static_cast<u8>(id >> 8);
    put32(68, scale);
    put32(72, shadowX);
    put32(76, shadowZ);
    return b;
}

class MistFormScaleTest : public staging_fixture::StagingTest {
protected:
    // Puts the files and parses the monster pack before the character manager is initialised, so
    // whatever the manager opens at its start is already there.
    void SetUp() override
    {
        StagingTest::SetUp();
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable([](s16) -> u16 { return 0; }));
        common::ConditionParameter::instance().load();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x7FFF, kFx, 0));
        // Two sets of files under one model number: the boss has two models at once, and each
        // needs its own model, texture and motion file.
        put("m014_00.nmdp.lz", Model());
        put("m014_00.ntxp.lz", Texture());
        put("m014_01.nmdp.lz", Model(0x7C00));
        put("m014_01.ntxp.lz", Texture(0x7C00));
        put("b_m014_00.ncap.lz", Motion({101}));
        put("b_m014_01.ncap.lz", Motion({101}));
        orvtool::MonsterChainDesc chain;
        orvtool::MonsterDesc boss;
        boss.id = kBoss;
        boss.hp = 100;
        boss.level = 3;
        boss.modelNumber = kBossModel;
        boss.battleClass = 2;
        // Equal bounds leave a single possible rate, 1.0.
        boss.gaugeRateMin = boss.gaugeRateMax = kFx;
        chain.monsters = {boss};
        // The record goes in as raw bytes and carries the same id as the monster above, 61, which
        // ties the two together.
        chain.raw[4] = DisplayRecord(kBoss, kScale, kShadowX, kShadowZ);
        // Kept in a member because the span handed to parse only points at these bytes: they last
        // until TearDown has unloaded the monster manager, where a local would end with SetUp.
        pack_ = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack_.data(), pack_.size())));
        CCharacterMng::instance().initialize(&scene_, nullptr, 4);
    }
    // The managers are singletons and outlive the test, so each is emptied by hand. The character
    // manager goes first, while the scene it was given still exists: members are destroyed only
    // after TearDown.
    void TearDown() override
    {
        CCharacterMng::instance().terminate();
        MonsterManager::instance().unload();
        common::ConditionParameter::instance().unload();
        btl::fighterServices() = {};
        StagingTest::TearDown();
    }

    // Starts from zero, so a call that writes nothing fails against the expected sizes, none of
    // which is 0.
    static FixedVec3 scaleOf(s32 model)
    {
        FixedVec3 s{};
        CCharacterMng::instance().getScale(model, &s);
        return s;
    }
    static FixedVec3 shadowScaleOf(s32 model)
    {
        FixedVec3 s{};
        CCharacterMng::instance().getShadowScale(model, &s);
        return s;
    }

    ds::sys3d::Scene scene_;
    std::vector<u8> pack_;
};

// Compares raw fixed-point values and uses EXPECT, so one wrong axis doesn't hide the others.
void expectVec(const FixedVec3& got, const FixedVec3& want, const char* what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

// The conditions are set before the models are made, so creation itself has to ignore them. An
// ordinary monster would be drawn at 3277 as a frog or pig and at half the record's scale, here
// 3072, as a mini.
TEST_F(MistFormScaleTest, BothFormsTakeTheDisplayScaleAndNoFrogPigOrMiniSize)
{
    // Both are declared before the boss and so outlive it, as locals are destroyed in reverse
    // order.
    btl::ScopedMonsterModels models;
    btl::ScopedSpecialModels special;
    const FixedVec3 scale{kScale, kScale, kScale};
    // Only x and z come from the record; y is a fixed 1.0.
    const FixedVec3 shadow{kShadowX, kFx, kShadowZ};
    struct Case {
        const char* name;
        std::vector<s32> conditions;
    };
    const Case cases[] = {{"plain", {}},
                          {"frog", {btl::cond::kFrog}},
                          {"pig", {btl::cond::kPig}},
                          {"mini", {btl::cond::kMini}},
                          {"mini frog", {btl::cond::kFrog, btl::cond::kMini}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btl::BattleVellicor boss;
        boss.mbInitialize();
        boss.mbSetup(MonsterManager::instance().findMonster(kBoss));
        // Differs on every axis, so a swapped coordinate shows in the mist's place below.
        boss.homePosition = {3 * kFx, 0, -9 * kFx};
        for (s32 n : c.conditions) boss.getConditionSet()->set(n);
        ASSERT_TRUE(boss.mbCreateModel());
        ASSERT_GE(boss.modelIndex, 0);
        ASSERT_GE(boss.mistModel, 0);
        expectVec(scaleOf(boss.modelIndex), scale, "the body");
        expectVec(scaleOf(boss.mistModel), scale, "the mist");
        expectVec(shadowScaleOf(boss.modelIndex), shadow, "the body's shadow");
        // The mist hovers at 10.0 over the home position.
        FixedVec3 at{};
        CCharacterMng::instance().getPosition(boss.mistModel, &at);
        expectVec(at, {3 * kFx, 10 * kFx, -9 * kFx}, "the mist's place");
        // Gives up both models before the next case makes its own.
        boss.mbReleaseModel();
    }
}

// Loaded over the frames by the character manager, the boss waits for its textures and ends
// with the body shown and the mist hidden; the highlight lights both models and switches the
// lights off again, and the mist takes the fighter's alpha and shadow alpha.
TEST_F(MistFormScaleTest, LoadedBossLightsAndFadesBothModels)
{
    btl::ScopedMonsterModels models;
    btl::ScopedSpecialModels special;
    CCharacterMng& mng = CCharacterMng::instance();
    btl::BattleVellicor boss;
    boss.mbInitialize();
    boss.mbSetup(MonsterManager::instance().findMonster(kBoss));
    ASSERT_TRUE(boss.mbRequestModel());
    std::vector<s32> states;
    // Twelve frames is a cap: a load that never ends fails the assertion below instead of hanging.
    // The state is noted straight after the step, before the loads are finished and the manager
    // updated.
    for (int f = 0; f < 12 && boss.displayState != btl::BattleMonster::kModelReady; ++f) {
        boss.mbUpdateModel();
        states.push_back(boss.displayState);
        finishLoads();
        mng.update();
    }
    // Ready is 4, lower than the loading states before it, so test it by equality and not by
    // order. States 9 and 10 come on top of the 6, 7, 8, 4 of an ordinary monster.
    EXPECT_EQ(states, std::vector<s32>({6, 7, 8, 9, 10, 4}));
    ASSERT_EQ(boss.displayState, btl::BattleMonster::kModelReady);
    EXPECT_FALSE(mng.isHidden(boss.modelIndex));
    EXPECT_TRUE(mng.isHidden(boss.mistModel));
    EXPECT_TRUE(mng.isSubTextureReady(boss.mistModel));

    boss.setHighlight(true);
    EXPECT_TRUE(mng.isLightEnabled(boss.modelIndex));
    EXPECT_TRUE(mng.isLightEnabled(boss.mistModel));
    boss.setHighlight(false);
    EXPECT_FALSE(mng.isLightEnabled(boss.modelIndex));
    EXPECT_FALSE(mng.isLightEnabled(boss.mistModel));

    // Set through the boss but read from the mist's model. The two values differ, so a mix-up of
    // alpha and shadow alpha would show.
    boss.setAlpha(40);
    boss.setShadowAlpha(12);
    EXPECT_EQ(mng.getAlphaPercent(boss.mistModel), 40);
    EXPECT_EQ(mng.getShadowAlphaRaw(boss.mistModel), 12);
    boss.mbReleaseModel();
}

// The mist change on the loaded boss: the body hides and its shadow drops 100.0 below the
// stage, the mist shows; the return shows the body with its shadow back at height 0.
TEST_F(MistFormScaleTest, TheMistTakesTheBodysShadowOutOfThePictureAndTheReturnBringsItBack)
{
    btl::ScopedMonsterModels models;
    btl::ScopedSpecialModels special;
    CCharacterMng& mng = CCharacterMng::instance();
    btl::BattleVellicor boss;
    boss.mbInitialize();
    boss.mbSetup(MonsterManager::instance().findMonster(kBoss));
    ASSERT_TRUE(boss.mbRequestModel());
    for (int f = 0; f < 12 && boss.displayState != btl::BattleMonster::kModelReady; ++f) {
        boss.mbUpdateModel();
        finishLoads();
        mng.update();
    }
    ASSERT_EQ(boss.displayState, btl::BattleMonster::kModelReady);
    // Fixes the starting height, so the drop checked next can only come from toMist.
    ASSERT_EQ(mng.record(boss.modelIndex)->shadow.heightOffset, 0);

    boss.toMist();
    // In raw units this is -409600.
    EXPECT_EQ(mng.record(boss.modelIndex)->shadow.heightOffset, -100 * kFx);
    EXPECT_TRUE(mng.isHidden(boss.modelIndex));
    EXPECT_FALSE(mng.isHidden(boss.mistModel));
    EXPECT_EQ(mng.record(boss.mistModel)->shadow.heightOffset, 0) << "the mist's own shadow stays";

    boss.fromMist();
    EXPECT_EQ(mng.record(boss.modelIndex)->shadow.heightOffset, 0);
    EXPECT_FALSE(mng.isHidden(boss.modelIndex));
    EXPECT_TRUE(mng.isHidden(boss.mistModel));
    boss.mbReleaseModel();
}

}  // namespace
