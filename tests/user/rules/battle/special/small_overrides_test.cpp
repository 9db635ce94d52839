// Monsters with small overrides and the motion operations of monster actions, over recording
// model operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "tools/lz/lz_writer.h"
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/mist_form.h"
#include "user/rules/battle/special/small_overrides.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace {

using namespace btl;

class RecordingOps : public MonsterModelOps, public SpecialModelOps {
public:
    s32 createAsync(const char*, const char*) override { return next++; }
    s32 createNow(const char*, const char*, const char*) override { return next++; }
    void release(s32 model) override { released.push_back(model); }
    bool isAnyLoading() const override { return loading; }
    bool isAnyMotionLoading() const override { return motionLoading; }
    void addMotionAsync(s32, const char*) override {}
    void finishSetup(s32 model, u16 emission, s32 shadowType, Fixed32 shadowHeight, s32 shadowAlpha) override
    {
        finished.push_back(std::to_string(model) + " emission " + std::to_string(emission) + " shadow " +
                           std::to_string(shadowType) + " " + std::to_string(shadowHeight) + " " +
                           std::to_string(shadowAlpha));
    }
    void setHidden(s32 model, bool hidden) override { hiddenLog.push_back(model * 10 + (hidden ? 1 : 0)); }
    void place(s32 model, const FixedVec3&, u16, const FixedVec3&, const FixedVec3&) override { placedModels.push_back(model); }
    bool isMotionRegistered(s32, u32) const override { return true; }
    s32 getMotionId(s32 model) const override
    {
        return perModelMotion ? (motionOf.count(model) ? motionOf.at(model) : -1) : motion;
    }
    bool isMotionEnd(s32) const override { return ended; }
    void setMotionPause(s32, bool) override {}
    s32 getMotionLastFrame(s32) const override { return lastFrame; }
    void setMotionFrame(s32 model, s32 frame) override { motionFrames[model] = frame; }
    void startMotion(s32 model, u32 m, bool loop, s32 blend) override
    {
        motion = static_cast<s32>(m);
        motionOf[model] = motion;
        started.push_back(std::to_string(m) + (loop ? " loop " : " once ") + std::to_string(blend));
    }

    s32 createSameName(const char* name, bool) override
    {
        sameNames.push_back(name);
        return next++;
    }
    void setTextureAnimationFrame(s32, u32 kind, s32 frame, bool pause) override
    {
        frames.push_back(static_cast<s32>(kind) * 100 + frame + (pause ? 1000 : 0));
    }
    void setEmission(s32 model, u16 colour) override
    {
        lit.push_back(std::to_string(model) + " emission " + std::to_string(colour));
    }
    void setPolygonMode(s32 model, u32 mode) override
    {
        lit.push_back(std::to_string(model) + " polygon " + std::to_string(mode));
    }
    void setLights(s32 model, bool on) override
    {
        lit.push_back(std::to_string(model) + (on ? " lights on" : " lights off"));
    }
    void place(s32 model, const FixedVec3& position, const FixedVec3& rotation, const FixedVec3& scale) override
    {
        turns.push_back(model * 100000 + rotation.y);
        placements[model] = {position, rotation, scale};
    }
    void setShadowHeight(s32, Fixed32) override {}
    void setShadowType(s32 model, s32 type) override { shadowTypes.push_back(model * 10 + type); }
    void setModelAlpha(s32 model, s32 percent) override { alphas.push_back(model * 1000 + percent); }
    void setModelShadowAlpha(s32 model, s32 alpha) override { alphas.push_back(-(model * 1000 + alpha)); }
    void addMotion(s32 model, const char* name, bool async) override
    {
        motions.push_back(std::to_string(model) + (async ? " async " : " ") + name);
    }
    void setSubTexture(s32 model, const char* name, bool) override { subTextures.push_back(std::to_string(model) + " " + name); }
    bool isSubTextureReady(s32) const override { return texturesReady; }

    bool loading = false, motionLoading = false, texturesReady = true;
    std::vector<s32> shadowTypes;
    std::vector<s32> alphas;
    std::vector<std::string> motions;
    std::vector<std::string> subTextures;
    s32 next = 10;
    s32 motion = -1;
    bool ended = false;
    std::vector<std::string> started;
    std::vector<s32> released;
    std::vector<s32> hiddenLog;
    std::vector<std::string> sameNames;
    std::vector<s32> frames;
    std::vector<s32> turns;
    std::vector<std::string> lit;
    std::vector<std::string> finished;
    std::vector<s32> placedModels;
    s32 lastFrame = 0;
    // Each model plays its own motion (else one motion answers for every model).
    bool perModelMotion = false;
    std::map<s32, s32> motionOf;
    std::map<s32, s32> motionFrames;
    struct Placement {
        FixedVec3 position, rotation, scale;
    };
    std::map<s32, Placement> placements;
};

class SmallOverridesTest : public monstertest::MonsterTest {
protected:
    void SetUp() override
    {
        MonsterTest::SetUp();
        orvtool::MonsterDesc d = monstertest::Monster(40);
        d.modelNumber = 77;
        d.textureVariant = 2;
        loadMonsters({d});
        beforeModels = setMonsterModelOps(&ops);
        beforeSpecial = setSpecialModelOps(&ops);
    }
    void TearDown() override
    {
        setMonsterModelOps(beforeModels);
        setSpecialModelOps(beforeSpecial);
        MonsterTest::TearDown();
    }
    template <typename T>
    void enter(T& m)
    {
        m.mbInitialize();
        m.mbSetup(MonsterManager::instance().findMonster(40));
        m.active = 1;
        m.modelIndex = 3;
        m.displayState = BattleMonster::kModelReady;
    }
    RecordingOps ops;
    MonsterModelOps* beforeModels = nullptr;
    SpecialModelOps* beforeSpecial = nullptr;
};

TEST_F(SmallOverridesTest, MirelleMotionSetsFollowVariableZero)
{
    BattleMirelle m;
    enter(m);
    const struct {
        s32 set;
        const char* action;
        const char* idle;
    } rows[] = {{1, "202 once 3", "102 loop 0"}, {2, "203 once 3", "103 loop 0"}, {0, "201 once 3", "101 loop 0"},
                {7, "201 once 3", "101 loop 0"}};
    for (const auto& r : rows) {
        ops.started.clear();
        m.setCharacterVariable(0, r.set);
        m.mbPlayActionMotion();
        m.mbPlayIdleMotion(9);
        EXPECT_EQ(ops.started, std::vector<std::string>({r.action, r.idle})) << r.set;
    }
    // Another current motion is an ended action at once; its own action motion waits.
    ops.motion = 101;
    ops.ended = false;
    EXPECT_TRUE(m.mbIsActionMotionEnd());
    for (const s32 action : {201, 202, 203}) {
        ops.motion = action;
        ops.ended = false;
        EXPECT_FALSE(m.mbIsActionMotionEnd()) << action;
        ops.ended = true;
        EXPECT_TRUE(m.mbIsActionMotionEnd()) << action;
    }
}

TEST_F(SmallOverridesTest, WayfowlAndPagewellNames)
{
    char model[32], texture[32], motion[32];
    BattleWayfowl w;
    enter(w);
    w.mbGetModelName(model, sizeof model);
    w.mbGetTextureName(texture, sizeof texture);
    w.mbGetMotionName(motion, sizeof motion);
    EXPECT_STREQ(model, "p16_00");
    EXPECT_STREQ(texture, "p16_00_02");
    EXPECT_STREQ(motion, "b_p16");
    // The frog's names before the pig's, all three.
    const struct {
        bool frog, pig;
        const char *model, *texture, *motion;
    } forms[] = {{false, true, "n100_00", "n100_00", "b_monster_pig"},
                 {true, false, "m103_00", "m103_00", "b_m103"},
                 {true, true, "m103_00", "m103_00", "b_m103"}};
    for (const auto& f : forms) {
        w.conditions.clearAll();
        if (f.frog) w.conditions.set(4);
        if (f.pig) w.conditions.set(12);
        w.mbGetModelName(model, sizeof model);
        w.mbGetTextureName(texture, sizeof texture);
        w.mbGetMotionName(motion, sizeof motion);
        EXPECT_STREQ(model, f.model) << f.frog << f.pig;
        EXPECT_STREQ(texture, f.texture) << f.frog << f.pig;
        EXPECT_STREQ(motion, f.motion) << f.frog << f.pig;
    }

    BattlePagewell p;
    enter(p);
    p.conditions.set(4);
    p.mbGetModelName(model, sizeof model);
    p.mbGetTextureName(texture, sizeof texture);
    p.mbGetMotionName(motion, sizeof motion);
    EXPECT_STREQ(model, "n028_00");
    EXPECT_STREQ(texture, "n028_00");
    EXPECT_STREQ(motion, "f_name001");
    EXPECT_EQ(p.idleMotionId, 1050);
}

TEST_F(SmallOverridesTest, EyeColourTogglesBackAfterTwoCalls)
{
    BattleMonster m;
    enter(m);
    monsterToggleEyeColour(m);
    EXPECT_EQ(m.getCharacterVariable(0), 1);
    monsterToggleEyeColour(m);
    EXPECT_EQ(m.getCharacterVariable(0), 0);
    EXPECT_EQ(ops.frames, std::vector<s32>({1301, 1300}));
}

TEST_F(SmallOverridesTest, LoopsWaitForTheCurrentMotionToEnd)
{
    BattleMonster m;
    enter(m);
    ops.ended = false;
    EXPECT_FALSE(monsterLoopGuardMotion(m));
    EXPECT_TRUE(ops.started.empty());
    ops.ended = true;
    EXPECT_TRUE(monsterLoopSwordMotion(m));
    EXPECT_TRUE(monsterLoopFlutterMotion(m));
    monsterPlaySwordMotion(m);
    monsterPlayFlutterMotion(m);
    EXPECT_EQ(ops.started, std::vector<std::string>({"102 loop 5", "102 loop 0", "102 once 5", "202 once 0"}));
}

TEST_F(SmallOverridesTest, DefencePostureReplacesTheModelAndDeletesTheOldOne)
{
    BattleMonster m;
    enter(m);
    monsterToDefencePosture(m);
    EXPECT_EQ(ops.released, std::vector<s32>({3}));
    EXPECT_EQ(ops.sameNames, std::vector<std::string>({"m076_01"}));
    EXPECT_EQ(m.modelIndex, 10);
    EXPECT_EQ(m.getCharacterVariable(0), 1);
    EXPECT_EQ(m.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(ops.hiddenLog.back(), 100);  // shown at the end
}

TEST_F(SmallOverridesTest, LegsLoadOverTheFramesWaitingForEveryStep)
{
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.displayState = BattleMonster::kNoModel;
    put("m077a_00_02.ntxp.lz", orvtool::LzCompress({1, 2, 3}));  // a body variant, no leg variant
    ops.loading = ops.motionLoading = true;
    ops.texturesReady = false;
    ASSERT_TRUE(boss.mbRequestModel());
    std::vector<s32> states;
    for (int f = 0; f < 10; ++f) {
        if (f == 3) ops.loading = false;
        if (f == 6) ops.motionLoading = false;
        if (f == 8) ops.texturesReady = true;
        boss.mbUpdateModel();
        states.push_back(boss.displayState);
    }
    EXPECT_EQ(states, std::vector<s32>({6, 6, 6, 7, 8, 8, 9, 10, 4, 4}));
    EXPECT_EQ(ops.sameNames.size(), 9u);
    EXPECT_EQ(ops.sameNames.front(), "m077b");
    EXPECT_EQ(ops.sameNames.back(), "m077a");
    EXPECT_EQ(boss.countLegs(), 8u);
    EXPECT_EQ(ops.subTextures, std::vector<std::string>({std::to_string(boss.modelIndex) + " m077a_00_02"}));
    // Shown once ready: the body and then every leg.
    const size_t n = ops.hiddenLog.size();
    ASSERT_GE(n, 9u);
    EXPECT_EQ(ops.hiddenLog[n - 9], boss.modelIndex * 10);
    EXPECT_EQ(ops.hiddenLog[n - 1], boss.legModels[7] * 10);
}

// The legs turn by their placement records: degrees to the nearest step, a full turn of the y
// angle back to 0; the action motion moves the body and the legs whose record says so.
TEST_F(SmallOverridesTest, LegsTurnAndMoveByTheirPlacementRecords)
{
    orvtool::MonsterDesc d = monstertest::Monster(40);
    d.modelNumber = 77;
    orvtool::MonsterChainDesc chain;
    chain.monsters = {d};
    const struct {
        s32 yDegrees;  // 20.12
        u8 moves;
        s32 steps;
    } legs[8] = {{360 * 4096, 0, 0},   {22 * 4096, 1, 4005}, {11 * 4096, 0, 2002}, {90 * 4096, 0, 16384},
                 {359 * 4096, 1, 65354}, {0, 0, 0},           {1 * 4096, 0, 182},   {2 * 4096, 0, 364}};
    for (u8 slot = 0; slot < 8; ++slot) {
        orvtool::Bytes r(28, 0);
        r[0] = 8;
        r[1] = slot;
        r[2] = legs[slot].moves;
        for (int b = 0; b < 4; ++b) r[20 + b] = static_cast<u8>(legs[slot].yDegrees >> (8 * b));
        chain.raw[6].insert(chain.raw[6].end(), r.begin(), r.end());
    }
    load(chain);
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.mbCreateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    ops.turns.clear();
    boss.mbApplyTransform();
    ASSERT_EQ(ops.turns.size(), 8u);
    for (u32 slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(ops.turns[slot], boss.legModels[slot] * 100000 + legs[slot].steps) << "leg " << slot;
    }
    ops.started.clear();
    boss.mbPlayActionMotion();
    EXPECT_EQ(ops.started, std::vector<std::string>({"201 once 0", "201 once 0", "201 once 0"}));
}

TEST_F(SmallOverridesTest, ErasedLegsDoNotComeBackWithANewModel)
{
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.mbCreateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    boss.eraseLegsFrom(3);
    EXPECT_EQ(boss.countLegs(), 3u);
    EXPECT_EQ(ops.released.size(), 5u);
    boss.mbReleaseModel();  // as a form change does
    boss.mbRequestModel();
    for (int f = 0; f < 6; ++f) boss.mbUpdateModel();
    EXPECT_EQ(boss.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(boss.countLegs(), 3u);
}

TEST_F(SmallOverridesTest, MistLoadEndsWithTheBodyShownAndTheMistHidden)
{
    BattleVellicor boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.displayState = BattleMonster::kNoModel;
    boss.toMist();
    ASSERT_TRUE(boss.mbRequestModel());
    for (int f = 0; f < 6; ++f) boss.mbUpdateModel();
    ASSERT_EQ(boss.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(ops.sameNames, std::vector<std::string>({"m077_01", "m077_00"}));
    const size_t n = ops.hiddenLog.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(ops.hiddenLog[n - 2], boss.mistModel * 10 + 1);
    EXPECT_EQ(ops.hiddenLog[n - 1], boss.modelIndex * 10);
    // The next visibility update follows the mist flag again.
    boss.onModelStateRequest();
    EXPECT_EQ(ops.hiddenLog[n], boss.modelIndex * 10 + 1);
    EXPECT_EQ(ops.hiddenLog[n + 1], boss.mistModel * 10);
    // Fades reach both models.
    boss.setAlpha(40);
    boss.setShadowAlpha(12);
    EXPECT_EQ(ops.alphas, std::vector<s32>({boss.mistModel * 1000 + 40, -(boss.mistModel * 1000 + 12)}));
    // A release deletes both models.
    const s32 mist = boss.mistModel, body = boss.modelIndex;
    boss.mbReleaseModel();
    EXPECT_EQ(ops.released, std::vector<s32>({body, mist}));
    EXPECT_EQ(boss.mistModel, -1);
}

// The highlight lights every model of a boss: on, polygon mode 2, the lights and a white
// emission; off, polygon mode 0 and no lights. The legs' boss skips its erased legs, the mist
// boss a mist model it does not have.
TEST_F(SmallOverridesTest, HighlightLightsEveryModelOfTheBoss)
{
    BattleBrumhold legs;
    enter(legs);
    for (s32 i = 0; i < 8; ++i) legs.legModels[i] = i < 2 ? 20 + i : -1;
    legs.setHighlight(true);
    EXPECT_EQ(ops.lit, std::vector<std::string>({"3 polygon 2", "3 lights on", "3 emission 32767", "20 polygon 2",
                                                 "20 lights on", "20 emission 32767", "21 polygon 2", "21 lights on",
                                                 "21 emission 32767"}));
    ops.lit.clear();
    legs.setHighlight(false);
    EXPECT_EQ(ops.lit, std::vector<std::string>({"3 polygon 0", "3 lights off", "20 polygon 0", "20 lights off",
                                                 "21 polygon 0", "21 lights off"}));
    for (s32& leg : legs.legModels) leg = -1;

    BattleVellicor mist;
    enter(mist);
    mist.mistModel = 8;
    ops.lit.clear();
    mist.setHighlight(true);
    EXPECT_EQ(ops.lit, std::vector<std::string>({"3 polygon 2", "3 lights on", "3 emission 32767", "8 polygon 2",
                                                 "8 lights on", "8 emission 32767"}));
    ops.lit.clear();
    mist.mistModel = -1;
    mist.setHighlight(false);
    EXPECT_EQ(ops.lit, std::vector<std::string>({"3 polygon 0", "3 lights off"}));
}

// The legs fade and show with the body; erased legs are left alone. Leg 0 holds model index 0,
// the first index of the character manager.
TEST_F(SmallOverridesTest, LegsFadeAndShowWithTheBody)
{
    BattleBrumhold boss;
    enter(boss);
    auto legIndex = [](s32 i) { return i == 0 ? 0 : 20 + i; };
    for (s32 i = 0; i < 8; ++i) boss.legModels[i] = i == 1 ? -1 : legIndex(i);
    boss.setAlpha(40);
    boss.setShadowAlpha(12);
    std::vector<s32> want;
    for (s32 i = 0; i < 8; ++i) {
        if (i != 1) want.push_back(legIndex(i) * 1000 + 40);
    }
    for (s32 i = 0; i < 8; ++i) {
        if (i != 1) want.push_back(-(legIndex(i) * 1000 + 12));
    }
    EXPECT_EQ(ops.alphas, want);
    const struct {
        s32 state;
        u8 pending;
        s32 hidden;
    } rows[] = {{BattleMonster::kModelReady, 1, 0},
                {BattleMonster::kModelReady, 0, 1},
                {BattleMonster::kLoadingMotion, 1, 1}};
    for (const auto& r : rows) {
        boss.displayState = r.state;
        boss.pendingModelState = r.pending;
        ops.hiddenLog.clear();
        boss.onModelStateRequest();
        std::vector<s32> log = {3 * 10 + r.hidden};
        for (s32 i = 0; i < 8; ++i) {
            if (i != 1) log.push_back(legIndex(i) * 10 + r.hidden);
        }
        EXPECT_EQ(ops.hiddenLog, log) << r.state << " " << int(r.pending);
    }
    for (s32& leg : boss.legModels) leg = -1;
}

// The paused eye animation: created at once or loaded over the frames, the model starts with
// texture animation 3 paused and character variable 0 at 0.
TEST_F(SmallOverridesTest, DuskwhorlStartsWithItsEyeAnimationPaused)
{
    BattleDuskwhorl m;
    enter(m);
    m.modelIndex = -1;
    m.displayState = BattleMonster::kNoModel;
    m.setCharacterVariable(0, 5);
    m.mbCreateModel();
    EXPECT_EQ(ops.frames, std::vector<s32>({1000 + 300 - 1}));
    EXPECT_EQ(m.getCharacterVariable(0), 0);

    m.mbReleaseModel();
    ops.frames.clear();
    m.setCharacterVariable(0, 5);
    ASSERT_TRUE(m.mbRequestModel());
    for (int f = 0; f < 3; ++f) m.mbUpdateModel();
    EXPECT_TRUE(ops.frames.empty()) << "nothing before the model is ready";
    EXPECT_EQ(m.getCharacterVariable(0), 5);
    m.mbUpdateModel();
    ASSERT_EQ(m.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(ops.frames, std::vector<s32>({1000 + 300 - 1}));
    EXPECT_EQ(m.getCharacterVariable(0), 0);
    m.mbUpdateModel();
    EXPECT_EQ(ops.frames.size(), 1u) << "only on the step that makes it ready";
}

}  // namespace

namespace {

using namespace btl;

// The display record of a monster: the model scale and the shadow's x and z scale.
orvtool::Bytes DisplayRecord(s16 id, s32 scale)
{
    orvtool::Bytes b(84, 0);
    auto put32 = [&](u32 at, s32 v) {
        for (u32 k = 0; k < 4; ++k) b[at + k] = static_cast<u8>(static_cast<u32>(v) >> (8 * k));
    };
    b[0] = static_cast<u8>(id & 0xFF);
    b[1] = static_cast<u8>(id >> 8);
    put32(68, scale);
    put32(72, 4096);
    put32(76, 4096);
    return b;
}

class ArmLookTest : public SmallOverridesTest {
protected:
    void SetUp() override
    {
        SmallOverridesTest::SetUp();
        orvtool::MonsterDesc d = monstertest::Monster(40);
        d.modelNumber = 77;
        loadMonsters({d, monstertest::Monster(166)});
        for (BattleMonster* m : std::initializer_list<BattleMonster*>{&body, &arm1, &arm2}) {
            m->mbInitialize();
            m->mbSetup(MonsterManager::instance().findMonster(m == &arm1 ? 166 : 40));
            m->active = 1;
        }
        BattleMonster* formation[] = {&arm2, &body, &arm1};
        linkArmParts(formation, 3);
    }
    BattleMotherHalbrick body;
    BattleMotherHalbrickArm arm1, arm2;
};

// The main body's model starts with texture animation 3 held at frame 0, made at once or
// loaded over the frames; each fall then holds the frame of the parts that still stand.
TEST_F(ArmLookTest, TheLookIsAHeldFrameOfTextureAnimationThree)
{
    ASSERT_TRUE(body.mbCreateModel());
    EXPECT_EQ(ops.frames, std::vector<s32>({1000 + 300 + 0}));
    ops.frames.clear();
    arm2.conditions.set(9);
    EXPECT_FALSE(armPartsOnFall(arm2));
    body.conditions.set(9);
    EXPECT_FALSE(armPartsOnFall(body));
    EXPECT_EQ(ops.frames, std::vector<s32>({1000 + 300 + 1, 1000 + 300 + 5}));

    BattleMotherHalbrick loaded;
    loaded.mbInitialize();
    loaded.mbSetup(MonsterManager::instance().findMonster(40));
    loaded.active = 1;
    ops.frames.clear();
    ASSERT_TRUE(loaded.mbRequestModel());
    for (int f = 0; f < 3; ++f) loaded.mbUpdateModel();
    EXPECT_TRUE(ops.frames.empty()) << "nothing before the model is ready";
    loaded.mbUpdateModel();
    ASSERT_EQ(loaded.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(ops.frames, std::vector<s32>({1000 + 300 + 0}));
}

// The main body acts with motion 203 and is done when 203 has ended; an arm's standing loop
// is the main body's, with the arm's blend.
TEST_F(ArmLookTest, MainBodyActsWithMotionTwoHundredThreeAndArmsStandThroughIt)
{
    body.modelIndex = 6;
    body.displayState = BattleMonster::kModelReady;
    body.mbPlayActionMotion();
    EXPECT_EQ(ops.started, std::vector<std::string>({"203 once 0"}));
    ops.ended = false;
    EXPECT_FALSE(body.mbIsActionMotionEnd());
    ops.ended = true;
    EXPECT_TRUE(body.mbIsActionMotionEnd());
    ops.motion = 201;
    EXPECT_FALSE(body.mbIsActionMotionEnd()) << "another motion has ended, not the action";

    ops.started.clear();
    ops.motion = 203;
    arm2.mbPlayIdleMotion(4);
    EXPECT_EQ(ops.started, std::vector<std::string>({"101 loop 4"}));
    body.modelIndex = -1;
}

// A revived arm starts its turn from an empty gauge.
TEST_F(ArmLookTest, RevivedArmStartsFromAnEmptyGauge)
{
    arm2.hp = {0, 50};
    arm2.conditions.set(9);
    arm2.gauge = 80 * 4096;
    arm2.actionState = BaseBattleCharacter::kReady;
    ASSERT_TRUE(arm2.mbRevive());
    EXPECT_EQ(arm2.gauge, 0);
    EXPECT_EQ(arm2.actionState, BaseBattleCharacter::kGaugeFilling);
}

// Placement records of eight legs: each leg stands at the body's home plus its offset, turned
// by its record's x, y and z degrees (to the nearest step) and drawn at the display scale.
TEST_F(SmallOverridesTest, LegsStandAtTheirOffsetsTurnedAndScaledLikeTheBody)
{
    orvtool::MonsterDesc d = monstertest::Monster(40);
    d.modelNumber = 77;
    orvtool::MonsterChainDesc chain;
    chain.monsters = {d};
    chain.raw[4] = DisplayRecord(40, 3 * 4096 / 2);
    auto put32 = [](orvtool::Bytes& r, u32 at, s32 v) {
        for (int b = 0; b < 4; ++b) r[at + b] = static_cast<u8>(static_cast<u32>(v) >> (8 * b));
    };
    for (u8 slot = 0; slot < 8; ++slot) {
        orvtool::Bytes r(28, 0);
        r[0] = 8;
        r[1] = slot;
        put32(r, 4, (slot + 1) * 4096);
        put32(r, 8, 2 * 4096 + slot);
        put32(r, 12, -3 * 4096 - slot);
        put32(r, 16, (10 + slot) * 4096);
        put32(r, 20, 90 * 4096);
        put32(r, 24, (20 + slot) * 4096);
        chain.raw[6].insert(chain.raw[6].end(), r.begin(), r.end());
    }
    load(chain);
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.homePosition = {5 * 4096, 4096, -4 * 4096};
    boss.mbCreateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    auto steps = [](s32 degrees) { return static_cast<s32>(std::lround(degrees * 65536.0 / 360.0)); };
    for (s32 slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(ops.placements.count(boss.legModels[slot]), 1u);
        const RecordingOps::Placement& p = ops.placements[boss.legModels[slot]];
        EXPECT_EQ(p.position.x, 5 * 4096 + (slot + 1) * 4096);
        EXPECT_EQ(p.position.y, 4096 + 2 * 4096 + slot);
        EXPECT_EQ(p.position.z, -4 * 4096 - 3 * 4096 - slot);
        EXPECT_EQ(p.rotation.x, steps(10 + slot));
        EXPECT_EQ(p.rotation.y, 16384);
        EXPECT_EQ(p.rotation.z, steps(20 + slot));
        EXPECT_EQ(p.scale.x, 3 * 4096 / 2);
        EXPECT_EQ(p.scale.y, 3 * 4096 / 2);
        EXPECT_EQ(p.scale.z, 3 * 4096 / 2);
    }
}

// Made at once, the legs cast no shadow (type 2) and start their loop at a random frame below
// the loop's last; once placed, the body casts none either, and a release deletes every leg
// with the body.
TEST_F(SmallOverridesTest, LegsCastNoShadowStartOutOfStepAndGoWithTheBody)
{
    ops.lastFrame = 40;
    ops.perModelMotion = true;
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    RandomSeed(77);
    std::vector<s32> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(ds::getRand16(40));
    RandomSeed(77);
    boss.mbCreateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    std::vector<s32> shadows, started;
    for (s32 leg : boss.legModels) {
        shadows.push_back(leg * 10 + 2);
        started.push_back(ops.motionFrames.count(leg) ? ops.motionFrames[leg] : -1);
    }
    shadows.push_back(boss.modelIndex * 10 + 2);
    EXPECT_EQ(ops.shadowTypes, shadows);
    EXPECT_EQ(started, frames);

    std::vector<s32> all = {boss.modelIndex};
    for (s32 leg : boss.legModels) all.push_back(leg);
    boss.mbReleaseModel();
    std::sort(all.begin(), all.end());
    std::vector<s32> released = ops.released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, all);
    EXPECT_EQ(boss.countLegs(), 0u);
}

// In the frog form the body alone moves: it acts with 201 and stands with loop 2004 at the
// blend asked for; the legs keep their loop.
TEST_F(SmallOverridesTest, FrogLegsStandStillWhileTheBodyMoves)
{
    orvtool::MonsterDesc d = monstertest::Monster(40);
    d.modelNumber = 77;
    orvtool::MonsterChainDesc chain;
    chain.monsters = {d};
    for (u8 slot = 0; slot < 8; ++slot) {
        orvtool::Bytes r(28, 0);
        r[0] = 8;
        r[1] = slot;
        r[2] = slot == 5 ? 1 : 0;  // only leg 5 joins the action
        chain.raw[6].insert(chain.raw[6].end(), r.begin(), r.end());
    }
    load(chain);
    BattleBrumhold boss;
    enter(boss);
    for (s32 i = 0; i < 8; ++i) boss.legModels[i] = 20 + i;
    ops.started.clear();
    boss.mbPlayActionMotion();
    EXPECT_EQ(ops.started, std::vector<std::string>({"201 once 0", "201 once 0"})) << "the body and leg 5";
    boss.conditions.set(4);
    ops.started.clear();
    boss.mbPlayActionMotion();
    boss.mbPlayIdleMotion(6);
    EXPECT_EQ(ops.started, std::vector<std::string>({"201 once 0", "2004 loop 6"}));
    for (s32& leg : boss.legModels) leg = -1;
}

// A leg texture variant is put on every leg, the body keeps its own without a file of its
// own; loaded over the frames, the body is white (emission 0x7FFF) once the models are in.
TEST_F(SmallOverridesTest, LegVariantDressesEveryLegAndTheLoadedBodyIsWhite)
{
    put("m077b_00_02.ntxp.lz", orvtool::LzCompress({1, 2, 3}));
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.mbCreateModel();
    std::vector<std::string> want;
    for (s32 leg : boss.legModels) want.push_back(std::to_string(leg) + " m077b_00_02");
    EXPECT_EQ(ops.subTextures, want);

    boss.mbReleaseModel();
    ops.lit.clear();
    ASSERT_TRUE(boss.mbRequestModel());
    boss.mbUpdateModel();
    EXPECT_TRUE(ops.lit.empty());
    boss.mbUpdateModel();
    ASSERT_EQ(boss.displayState, BattleMonster::kModelLoaded);
    EXPECT_EQ(ops.lit, std::vector<std::string>({std::to_string(boss.modelIndex) + " polygon 0",
                                                 std::to_string(boss.modelIndex) + " emission 32767"}));
}

// Made at once, the mist model is hidden and casts no shadow; each form takes the texture of
// its own file, and only when that file is there.
TEST_F(SmallOverridesTest, MistIsMadeHiddenWithoutAShadowAndEachFormTakesItsOwnTexture)
{
    put("m077_01.ntxp.lz", orvtool::LzCompress({1, 2, 3}));
    BattleVellicor boss;
    enter(boss);
    boss.modelIndex = -1;
    ASSERT_TRUE(boss.mbCreateModel());
    const s32 mist = boss.mistModel, body = boss.modelIndex;
    ASSERT_NE(mist, body);
    EXPECT_NE(std::find(ops.hiddenLog.begin(), ops.hiddenLog.end(), mist * 10 + 1), ops.hiddenLog.end());
    EXPECT_EQ(ops.shadowTypes, std::vector<s32>({mist * 10 + 2}));
    EXPECT_EQ(ops.subTextures, std::vector<std::string>({std::to_string(mist) + " m077_01"}));

    boss.mbReleaseModel();
    put("m077_00.ntxp.lz", orvtool::LzCompress({4, 5, 6}));
    ops.subTextures.clear();
    ASSERT_TRUE(boss.mbCreateModel());
    EXPECT_EQ(ops.subTextures, std::vector<std::string>({std::to_string(boss.modelIndex) + " m077_00",
                                                         std::to_string(boss.mistModel) + " m077_01"}));
}

// Loaded over the frames, each form takes its own motion file and the mist casts no shadow.
TEST_F(SmallOverridesTest, LoadedMistTakesItsOwnMotionFileAndNoShadow)
{
    BattleVellicor boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.displayState = BattleMonster::kNoModel;
    ASSERT_TRUE(boss.mbRequestModel());
    for (int f = 0; f < 3; ++f) boss.mbUpdateModel();
    ASSERT_EQ(boss.displayState, BattleMonster::kLoadingMotion);
    EXPECT_EQ(ops.shadowTypes, std::vector<s32>({boss.mistModel * 10 + 2}));
    EXPECT_EQ(ops.motions, std::vector<std::string>({std::to_string(boss.modelIndex) + " async b_m077_00",
                                                     std::to_string(boss.mistModel) + " async b_m077_01"}));
}

// The guard loop (101, no blending) starts once the current motion has ended.
TEST_F(SmallOverridesTest, GuardLoopStartsOnceTheMotionHasEnded)
{
    BattleMonster m;
    enter(m);
    ops.ended = true;
    EXPECT_TRUE(monsterLoopGuardMotion(m));
    EXPECT_EQ(ops.started, std::vector<std::string>({"101 loop 0"}));
}

// Without a texture variant the player-character monster wears the plain "p16_00".
TEST_F(SmallOverridesTest, WayfowlWithoutAVariantWearsThePlainTexture)
{
    orvtool::MonsterDesc d = monstertest::Monster(41);
    d.modelNumber = 77;
    loadMonsters({d});
    BattleWayfowl w;
    w.mbInitialize();
    w.mbSetup(MonsterManager::instance().findMonster(41));
    char texture[32];
    w.mbGetTextureName(texture, sizeof texture);
    EXPECT_STREQ(texture, "p16_00");
}

// The defence posture's model casts a shadow of type 1 at height 0.5 with alpha 31 and is put
// at the fighter's home.
TEST_F(SmallOverridesTest, DefencePostureCastsAHalfHighShadowAndStandsAtHome)
{
    BattleMonster m;
    enter(m);
    monsterToDefencePosture(m);
    ASSERT_EQ(ops.finished.size(), 1u);
    const std::string tail = " shadow 1 2048 31";
    const std::string& got = ops.finished[0];
    EXPECT_EQ(got.substr(0, got.find(' ')), std::to_string(m.modelIndex));
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
    EXPECT_EQ(ops.placedModels, std::vector<s32>({m.modelIndex}));
}

}  // namespace

namespace {

using namespace btl;

// Placement records for 8 legs and for 3: at 3 legs each leg stands 100 units further out and
// turned by 45 degrees, and only leg 2 joins the action (at 8 legs only leg 0 does).
orvtool::MonsterChainDesc LegPlacementsForEightAndThree()
{
    orvtool::MonsterDesc d = monstertest::Monster(40);
    d.modelNumber = 77;
    orvtool::MonsterChainDesc chain;
    chain.monsters = {d};
    auto add = [&](u8 count, u8 slot, u8 moves, s32 x, s32 yDegrees) {
        orvtool::Bytes r(28, 0);
        r[0] = count;
        r[1] = slot;
        r[2] = moves;
        for (int b = 0; b < 4; ++b) {
            r[4 + b] = static_cast<u8>(static_cast<u32>(x) >> (8 * b));
            r[20 + b] = static_cast<u8>(static_cast<u32>(yDegrees) >> (8 * b));
        }
        chain.raw[6].insert(chain.raw[6].end(), r.begin(), r.end());
    };
    for (u8 slot = 0; slot < 8; ++slot) add(8, slot, slot == 0 ? 1 : 0, (slot + 1) * 4096, 0);
    for (u8 slot = 0; slot < 3; ++slot) add(3, slot, slot == 2 ? 1 : 0, (slot + 101) * 4096, 45 * 4096);
    return chain;
}

// The legs that remain stand where the records of their own count put them, and the action
// moves the legs that the records of that count name.
TEST_F(SmallOverridesTest, LegsFollowThePlacementRecordsOfTheCountThatRemains)
{
    load(LegPlacementsForEightAndThree());
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.homePosition = {0, 0, 0};
    boss.mbCreateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    ops.placements.clear();
    boss.mbApplyTransform();
    EXPECT_EQ(ops.placements[boss.legModels[1]].position.x, 2 * 4096);
    ops.started.clear();
    boss.mbPlayActionMotion();
    EXPECT_EQ(ops.started, std::vector<std::string>({"201 once 0", "201 once 0"}));

    boss.eraseLegsFrom(3);
    ASSERT_EQ(boss.countLegs(), 3u);
    ops.placements.clear();
    ops.perModelMotion = true;
    boss.mbApplyTransform();
    for (s32 slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(ops.placements.count(boss.legModels[slot]), 1u);
        EXPECT_EQ(ops.placements[boss.legModels[slot]].position.x, (slot + 101) * 4096);
        EXPECT_EQ(ops.placements[boss.legModels[slot]].rotation.y, 8192);
    }
    ops.motionOf.clear();
    boss.mbPlayActionMotion();
    EXPECT_EQ(ops.motionOf.count(boss.legModels[0]), 0u);
    EXPECT_EQ(ops.motionOf.count(boss.legModels[1]), 0u);
    EXPECT_EQ(ops.motionOf[boss.legModels[2]], 201);
    EXPECT_EQ(ops.motionOf[boss.modelIndex], 201);
}

// Made at once, the body takes the motion file "b_m077a" and each leg "b_m077b", and the
// model state is then left to be applied (battle flag 38).
TEST_F(SmallOverridesTest, LegsMadeAtOnceTakeTheirOwnMotionFile)
{
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    ASSERT_FALSE(boss.isBattleFlag(38));
    boss.mbCreateModel();
    std::vector<std::string> want = {std::to_string(boss.modelIndex) + " b_m077a"};
    for (s32 leg : boss.legModels) want.push_back(std::to_string(leg) + " b_m077b");
    EXPECT_EQ(ops.motions, want);
    EXPECT_TRUE(boss.isBattleFlag(38));
}

// Loaded over the frames: the legs and the body are made hidden, the legs then cast no
// shadow, each model takes its own motion file, and the legs are placed only when the load
// is over.
TEST_F(SmallOverridesTest, LegsLoadedOverTheFramesStartHiddenAndArePlacedAtTheEnd)
{
    load(LegPlacementsForEightAndThree());
    BattleBrumhold boss;
    enter(boss);
    boss.modelIndex = -1;
    boss.displayState = BattleMonster::kNoModel;
    ASSERT_TRUE(boss.mbRequestModel());
    boss.mbUpdateModel();
    ASSERT_EQ(boss.countLegs(), 8u);
    std::vector<s32> hidden;
    for (s32 leg : boss.legModels) hidden.push_back(leg * 10 + 1);
    hidden.push_back(boss.modelIndex * 10 + 1);
    EXPECT_EQ(ops.hiddenLog, hidden);

    boss.mbUpdateModel();
    std::vector<s32> shadows;
    for (s32 leg : boss.legModels) shadows.push_back(leg * 10 + 2);
    EXPECT_EQ(ops.shadowTypes, shadows);

    boss.mbUpdateModel();
    std::vector<std::string> motions = {std::to_string(boss.modelIndex) + " async b_m077a"};
    for (s32 leg : boss.legModels) motions.push_back(std::to_string(leg) + " async b_m077b");
    EXPECT_EQ(ops.motions, motions);

    boss.mbUpdateModel();
    boss.mbUpdateModel();
    ASSERT_EQ(boss.displayState, 10);
    EXPECT_TRUE(ops.placements.empty());
    boss.mbUpdateModel();
    ASSERT_EQ(boss.displayState, BattleMonster::kModelReady);
    EXPECT_EQ(ops.placements.size(), 8u);
    EXPECT_EQ(ops.placements[boss.legModels[7]].position.x, boss.homePosition.x + 8 * 4096);
}

// Without a monster record the boss has no attack block.
TEST_F(SmallOverridesTest, LegsBossWithoutARecordHasNoAttackBlock)
{
    BattleBrumhold boss;
    boss.mbInitialize();
    EXPECT_EQ(boss.getBaseAttackBlock(), nullptr);
}

// The erase keeps HP x 10 / maximum - 1 legs, rounded down, at least 1 and at most 8.
TEST_F(SmallOverridesTest, LegsKeptForTheHpLeft)
{
    const struct {
        s32 hp, legs;
    } rows[] = {{100, 8}, {99, 8}, {90, 8}, {89, 7}, {40, 3}, {39, 2}, {30, 2}, {29, 1}, {19, 1}, {1, 1}};
    for (const auto& r : rows) EXPECT_EQ(BattleBrumhold::legsForHp(r.hp, 100), static_cast<u32>(r.legs)) << r.hp;
    EXPECT_EQ(BattleBrumhold::legsForHp(599, 1000), 4u);
}

// Standing again, the body loops its idle motion and every leg that is not already looping
// 101 starts it with the blend asked for; loaded over the frames, the body and the legs start
// their loops once the motions are in.
TEST_F(SmallOverridesTest, IdleLoopsTheBodyAndEveryLegWithTheBlendAskedFor)
{
    ops.perModelMotion = true;
    BattleBrumhold boss;
    enter(boss);
    for (s32 i = 0; i < 8; ++i) boss.legModels[i] = 20 + i;
    ops.motionOf[22] = 101;
    boss.mbPlayIdleMotion(6);
    ASSERT_FALSE(ops.started.empty());
    EXPECT_EQ(std::vector<std::string>(ops.started.end() - 7, ops.started.end()),
              std::vector<std::string>(7, "101 loop 6"));
    EXPECT_EQ(ops.started.size(), 8u) << "the body and seven legs";
    for (s32& leg : boss.legModels) leg = -1;

    BattleBrumhold loaded;
    enter(loaded);
    loaded.modelIndex = -1;
    loaded.displayState = BattleMonster::kNoModel;
    ops.motionOf.clear();
    ASSERT_TRUE(loaded.mbRequestModel());
    for (int f = 0; f < 3; ++f) loaded.mbUpdateModel();
    ASSERT_EQ(loaded.displayState, BattleMonster::kLoadingMotion);
    EXPECT_TRUE(ops.motionOf.empty());
    loaded.mbUpdateModel();
    EXPECT_EQ(ops.motionOf.count(loaded.modelIndex), 1u);
    for (s32 leg : loaded.legModels) EXPECT_EQ(ops.motionOf[leg], 101) << leg;
}

}  // namespace
