// Monsters with small overrides and the motion operations of monster actions, over recording
// model operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "tools/lz/lz_writer.h"
#include "user/rules/battle/monster/monster_model_ops.h"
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
    void finishSetup(s32, u16, s32, Fixed32, s32) override {}
    void setHidden(s32 model, bool hidden) override { hiddenLog.push_back(model * 10 + (hidden ? 1 : 0)); }
    void place(s32, const FixedVec3&, u16, const FixedVec3&, const FixedVec3&) override {}
    bool isMotionRegistered(s32, u32) const override { return true; }
    s32 getMotionId(s32) const override { return motion; }
    bool isMotionEnd(s32) const override { return ended; }
    void setMotionPause(s32, bool) override {}
    void startMotion(s32, u32 m, bool loop, s32 blend) override
    {
        motion = static_cast<s32>(m);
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
    void place(s32 model, const FixedVec3&, const FixedVec3& rotation, const FixedVec3&) override
    {
        turns.push_back(model * 100000 + rotation.y);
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
