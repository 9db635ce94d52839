// A monster's model names, fades, forms and condition colours over recording model
// operations: the frog and pig names and scale, the mini form's halving and its cure, the
// condition table refusing a form, and the fade steps of alpha and shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/monster/monster_fixture.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "tests/support/quiet_fighter_models.h"

namespace {

using btl::BattleMonster;
constexpr s32 kFx = 4096;
constexpr s16 kSlime = 5;

class RecordingOps : public btl::MonsterModelOps {
public:
    s32 createAsync(const char* m, const char* t) override
    {
        created.push_back(std::string(m) + "/" + t);
        return 3;
    }
    s32 createNow(const char* m, const char* t, const char* motion) override
    {
        created.push_back(std::string(m) + "/" + t + "/" + motion);
        return 2;
    }
    void release(s32) override { ++released; }
    bool isAnyLoading() const override { return loading; }
    bool isAnyMotionLoading() const override { return motionLoading; }
    void addMotionAsync(s32, const char* m) override { motions.push_back(m); }
    void finishSetup(s32, u16 emission, s32 shadowType, Fixed32 shadowHeight, s32 shadowAlpha) override
    {
        finished.push_back({emission, shadowType, shadowHeight, shadowAlpha});
    }
    void setHidden(s32, bool h) override { hidden = h; }
    void place(s32, const FixedVec3& p, u16, const FixedVec3& s, const FixedVec3& sh) override
    {
        placedAt = p;
        scale = s;
        shadow = sh;
    }
    bool isMotionRegistered(s32, u32) const override { return registered; }
    s32 getMotionId(s32) const override { return motion; }
    bool isMotionEnd(s32) const override { return ended; }
    void startMotion(s32, u32 m, bool loop, s32 blend) override
    {
        motion = static_cast<s32>(m);
        starts.push_back(std::to_string(m) + (loop ? " loop " : " once ") + std::to_string(blend));
    }
    void registerJoint(s32, const char* j) override { joints.push_back(j); }
    s32 getMotionLastFrame(s32) const override { return 40; }
    void setMotionFrame(s32, s32 f) override { frame = f; }
    void setMotionPause(s32, bool p) override { paused = p; }

    struct Finish {
        u16 emission;
        s32 shadowType;
        Fixed32 shadowHeight;
        s32 shadowAlpha;
        bool operator==(const Finish&) const = default;
    };
    std::vector<Finish> finished;
    std::vector<std::string> created, motions, joints;
    int released = 0;
    bool hidden = false, paused = false;
    bool loading = false, motionLoading = false;
    bool registered = true, ended = false;
    std::vector<std::string> starts;
    s32 motion = -1, frame = -1;
    FixedVec3 scale{}, shadow{}, placedAt{};
};

// Alpha and shadow alpha of the fighter's model.
class AlphaModels : public orvtest::QuietFighterModels {
public:
    void setPosition(s32, const FixedVec3& p) override
    {
        position = p;
        ++positions;
    }
    void getRotation(s32, s32*, s32*, s32*) const override {}
    bool isMotionEnd(s32) const override { return true; }
    void setAlpha(s32, s32 p) override { alpha = p; }
    s32 getAlphaPercent(s32) const override { return alpha; }
    void setShadowAlpha(s32, s32 p) override { shadowAlpha = p; }
    s32 getShadowAlpha(s32) const override { return shadowAlpha; }
    s32 alpha = 0, shadowAlpha = 0;
    FixedVec3 position{};
    int positions = 0;
};

orvtool::Bytes DisplayRecord(s16 id, s32 scale, s32 shadowX, s32 shadowZ, s32 offset[3])
{
    orvtool::Bytes b(84, 0);
    auto put32 = [&](u32 at, s32 v) {
        for (u32 k = 0; k < 4; ++k) b[at + k] = static_cast<u8>(static_cast<u32>(v) >> (8 * k));
    };
    b[0] = static_cast<u8>(id & 0xFF);
    b[1] = static_cast<u8>(id >> 8);
    put32(28, offset[0]);
    put32(32, offset[1]);
    put32(36, offset[2]);
    put32(68, scale);
    put32(72, shadowX);
    put32(76, shadowZ);
    return b;
}

// Condition 12 (pig) is blocked by condition 2 and condition 6 (mini) by condition 3; everything
// else is allowed.
class MonsterAppearanceTest : public monstertest::MonsterTest {
protected:
    void SetUp() override
    {
        MonsterTest::SetUp();
        std::vector<orvtool::ConditionDesc> table;
        for (s16 n = 0; n <= 38; ++n) {
            orvtool::ConditionDesc d;
            d.number = n;
            if (n == 12) d.blocking = 1ull << 2;
            if (n == 6) d.blocking = 1ull << 3;
            table.push_back(d);
        }
        put("condition_parameter.bbd", orvtool::WriteConditionTable(table));
        common::ConditionParameter::instance().load();
        orvtool::MonsterChainDesc chain;
        orvtool::MonsterDesc slime = monstertest::Monster(kSlime);
        slime.modelNumber = 12;
        slime.textureVariant = 3;
        chain.monsters = {slime};
        s32 offset[3] = {2, 7, -3};
        chain.raw[4] = DisplayRecord(kSlime, 3 * kFx + 1, 5 * kFx / 2 + 1, kFx + 3, offset);
        load(chain);
        before = btl::setMonsterModelOps(&ops);
        btl::fighterServices().models = &models;
        monster.mbSetup(record(kSlime));
        monster.homePosition = {10 * kFx, 0, -20 * kFx};
    }
    void TearDown() override
    {
        btl::setMonsterModelOps(before);
        MonsterTest::TearDown();
    }
    std::string names() const
    {
        char m[32], t[32], a[32];
        monster.mbGetModelName(m, sizeof m);
        monster.mbGetTextureName(t, sizeof t);
        monster.mbGetMotionName(a, sizeof a);
        return std::string(m) + " " + t + " " + a;
    }

    RecordingOps ops;
    AlphaModels models;
    btl::MonsterModelOps* before = nullptr;
    BattleMonster monster;
};

TEST_F(MonsterAppearanceTest, NamesByFormWithTheFrogBeforeThePig)
{
    EXPECT_EQ(names(), "m012_00 m012_00_03 b_m012");
    monster.conditions.set(btl::cond::kPig);
    EXPECT_EQ(names(), "n100_00 n100_00 b_monster_pig");
    monster.conditions.set(btl::cond::kFrog);
    EXPECT_EQ(names(), "m103_00 m103_00 b_m103");
}

TEST_F(MonsterAppearanceTest, SynchronousModelStartsAtARandomFrameWithItsMouthJoint)
{
    ASSERT_TRUE(monster.mbCreateModel());
    EXPECT_EQ(ops.created, std::vector<std::string>{"m012_00/m012_00_03/b_m012"});
    EXPECT_EQ(ops.joints, std::vector<std::string>{"kuti"});
    EXPECT_GE(ops.frame, 0);
    EXPECT_LE(ops.frame, 40);
    EXPECT_EQ(ops.scale.x, 3 * kFx + 1);
    EXPECT_EQ(ops.shadow.x, 5 * kFx / 2 + 1);
    EXPECT_EQ(ops.shadow.y, kFx);
    EXPECT_EQ(ops.shadow.z, kFx + 3);
    EXPECT_FALSE(monster.mbRequestModel()) << "ready: nothing started";
    FixedVec3 target{};
    monster.hook44(&target);
    EXPECT_EQ(target.x, 12 * kFx);
    EXPECT_EQ(target.y, 7 * kFx);
    EXPECT_EQ(target.z, -23 * kFx);
}

// The frame step puts a fighter's model where the fighter stands: a monster placed at its home
// stands there, so the model stays at the home after the step.
TEST_F(MonsterAppearanceTest, TheModelStaysAtTheHomeThroughTheFrameStep)
{
    ASSERT_TRUE(monster.mbCreateModel());
    EXPECT_EQ(ops.placedAt.x, 10 * kFx);
    EXPECT_EQ(ops.placedAt.z, -20 * kFx);
    FixedVec3 at{};
    ASSERT_TRUE(monster.getPosition(&at));
    EXPECT_EQ(at.x, 10 * kFx);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.z, -20 * kFx);
    models.positions = 0;
    monster.updateVisuals();
    EXPECT_EQ(models.positions, 1);
    EXPECT_EQ(models.position.x, 10 * kFx);
    EXPECT_EQ(models.position.y, 0);
    EXPECT_EQ(models.position.z, -20 * kFx);
}

TEST_F(MonsterAppearanceTest, FadeInOverThreeStepsEndsOnTheFourth)
{
    monster.mbCreateModel();
    const struct {
        s32 alpha, shadow;
        bool done;
    } steps[] = {{33, 10, false}, {66, 20, false}, {99, 30, false}, {100, 31, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(monster.fadeInStep(3), s.done);
        EXPECT_EQ(models.alpha, s.alpha);
        EXPECT_EQ(models.shadowAlpha, s.shadow);
    }
    EXPECT_FALSE(monster.fadeOutStep(4));
    EXPECT_EQ(models.alpha, 75);
    EXPECT_EQ(models.shadowAlpha, 24);
    // A fade-out is over at 0 only.
    models.alpha = 34;
    EXPECT_FALSE(monster.fadeOutStep(3));
    EXPECT_EQ(models.alpha, 1);
    EXPECT_TRUE(monster.fadeOutStep(3));
    EXPECT_EQ(models.alpha, 0);
    BattleMonster none;
    EXPECT_TRUE(none.fadeInStep(3)) << "no model";
    EXPECT_EQ(models.alpha, 0) << "no model: nothing faded";
}

TEST_F(MonsterAppearanceTest, FrogFormReloadsAtFourFifthsAndThePigCanBeRefused)
{
    monster.mbCreateModel();
    monster.actionConditions.set(btl::cond::kFrog);
    ASSERT_TRUE(monster.toFrog(0));
    EXPECT_EQ(ops.released, 1);
    EXPECT_EQ(monster.displayState, BattleMonster::kRequested);
    EXPECT_FALSE(monster.actionConditions.test(btl::cond::kFrog));
    EXPECT_FALSE(monster.mbRequestModel()) << "still loading: nothing new";
    for (int i = 0; i < 4; ++i) monster.mbUpdateModel();
    ASSERT_FALSE(ops.created.empty());
    EXPECT_EQ(ops.created.back(), "m103_00/m103_00");
    ASSERT_FALSE(ops.motions.empty());
    EXPECT_EQ(ops.motions.back(), "b_m103");
    EXPECT_EQ(monster.displayState, btl::BaseBattleCharacter::kModelReady);
    EXPECT_EQ(ops.scale.y, 3277);
    EXPECT_EQ(ops.shadow.y, 3277);

    // The cure loads the own model again.
    monster.actionConditions.set(btl::cond::kFrog);
    monster.applyPendingCures();
    EXPECT_FALSE(monster.conditions.test(btl::cond::kFrog));
    EXPECT_EQ(monster.displayState, BattleMonster::kRequested);

    monster.conditions.set(2);
    EXPECT_FALSE(monster.toPig(0)) << "blocked by condition 2";
    EXPECT_FALSE(monster.conditions.test(btl::cond::kPig));
    EXPECT_TRUE(monster.toPig(1)) << "forced";
    EXPECT_TRUE(monster.conditions.test(btl::cond::kPig));

    // The pig's cure is the last one the action applies: a mini form it also cures stays.
    monster.conditions.set(btl::cond::kMini);
    monster.actionConditions.set(btl::cond::kPig);
    monster.actionConditions.set(btl::cond::kMini);
    monster.applyPendingCures();
    EXPECT_FALSE(monster.conditions.test(btl::cond::kPig));
    EXPECT_TRUE(monster.conditions.test(btl::cond::kMini));
    EXPECT_TRUE(monster.actionConditions.test(btl::cond::kMini));
}

TEST_F(MonsterAppearanceTest, MiniHalvesWithIntegerDivisionAndItsCureRestoresTheRecord)
{
    monster.mbCreateModel();
    monster.toMini();
    EXPECT_TRUE(monster.conditions.test(btl::cond::kMini));
    EXPECT_EQ(ops.scale.x, (3 * kFx + 1) / 2);
    EXPECT_EQ(ops.scale.y, (3 * kFx + 1) / 2);
    EXPECT_EQ(ops.scale.z, (3 * kFx + 1) / 2);
    EXPECT_EQ(ops.shadow.x, (5 * kFx / 2 + 1) / 2);
    EXPECT_EQ(ops.shadow.y, kFx);
    EXPECT_EQ(ops.shadow.z, (kFx + 3) / 2);
    monster.actionConditions.set(btl::cond::kMini);
    monster.applyPendingCures();
    EXPECT_FALSE(monster.conditions.test(btl::cond::kMini));
    EXPECT_EQ(ops.scale.x, 3 * kFx + 1);
    EXPECT_EQ(ops.shadow.z, kFx + 3);
    // Stone (3) blocks the mini form in this table: nothing changes.
    monster.conditions.set(3);
    monster.toMini();
    EXPECT_FALSE(monster.conditions.test(btl::cond::kMini));
    EXPECT_EQ(ops.scale.x, 3 * kFx + 1);
}

TEST_F(MonsterAppearanceTest, StandbyPausesUnderSleepAndConditionColours)
{
    monster.mbCreateModel();
    // Conditions 16, 0 and 1 (sleep) hold the motion; another (2) or none lets it run.
    for (const s32 c : {16, 0, btl::cond::kSleep, 2, -1}) {
        monster.conditions.clearAll();
        if (c >= 0) monster.conditions.set(c);
        EXPECT_TRUE(monster.playStandbyMotion(0));
        EXPECT_EQ(ops.paused, c == 16 || c == 0 || c == btl::cond::kSleep) << c;
    }
    monster.conditions.clearAll();

    EXPECT_EQ(monster.getShownCondition(), -1);
    // The order of the whole list, last first: each condition added is the one shown.
    for (s32 c : {22, 21, 20, 18, 11, 17, 14, 29, 16, 13, 8, 7, 5, 2, 1, 0}) {
        monster.conditions.set(c);
        EXPECT_EQ(monster.getShownCondition(), c);
    }
    struct {
        s32 condition, colour;
    } colours[] = {{0, 2}, {29, 2}, {14, 1}, {18, 3}, {20, 4}, {21, 5}, {22, 6}, {3, 0}};
    for (const auto& c : colours) EXPECT_EQ(monster.getConditionColourIndex(c.condition), c.colour) << c.condition;
}

// The load over the frames (one step per frame through the base's load step): the model is
// asked for hidden, waits for every model and then every motion of the manager, and ends with
// the idle loop, shown only when the fighter asked to be shown. It registers no joint and keeps
// the idle motion's first frame.
TEST_F(MonsterAppearanceTest, LoadOverTheFramesWaitsForEveryLoadAndShowsWhenAsked)
{
    for (const u8 shown : {1, 0}) {
        SCOPED_TRACE(shown);
        monster.mbReleaseModel();
        ops = RecordingOps();
        monster.pendingModelState = shown;
        monster.clearBattleFlag(38);
        ops.loading = ops.motionLoading = true;
        ASSERT_TRUE(monster.mbRequestModel());
        EXPECT_FALSE(monster.mbRequestModel()) << "already asked for";
        std::vector<s32> states;
        std::vector<bool> hidden;
        for (int f = 0; f < 7; ++f) {
            if (f == 2) ops.loading = false;
            if (f == 5) ops.motionLoading = false;
            static_cast<btl::BaseBattleCharacter&>(monster).onModelLoaded();
            states.push_back(monster.displayState);
            hidden.push_back(ops.hidden);
            if (f == 0) {
                EXPECT_TRUE(monster.isModelLoading());
            }
        }
        EXPECT_EQ(states, std::vector<s32>({6, 6, 7, 8, 8, 4, 4}));
        EXPECT_EQ(hidden, std::vector<bool>({true, true, true, true, true, shown == 0, shown == 0}));
        EXPECT_EQ(ops.created, std::vector<std::string>{"m012_00/m012_00_03"});
        EXPECT_EQ(ops.motions, std::vector<std::string>{"b_m012"});
        EXPECT_EQ(ops.motion, 101);
        EXPECT_TRUE(ops.joints.empty());
        EXPECT_EQ(ops.frame, -1);
        EXPECT_EQ(ops.placedAt.x, 10 * kFx);
        EXPECT_FALSE(monster.isModelLoading());
        EXPECT_TRUE(monster.isBattleFlag(38));
    }
}

// The synchronous model's first frame is drawn from 0 to the idle motion's last frame, both ends
// included.
TEST_F(MonsterAppearanceTest, SynchronousFrameReachesTheLastFrame)
{
    for (const u32 draw : {0u, 40u}) {
        monster.mbReleaseModel();
        RandomSeed(fightertest::Rand32Seed(41, draw));
        ASSERT_TRUE(monster.mbCreateModel());
        EXPECT_EQ(ops.frame, static_cast<s32>(draw));
    }
}

// The idle loop starts only when the model has it and is not playing it already; the action
// motion 201 plays once, and it is over only when 201 is the motion that has ended.
TEST_F(MonsterAppearanceTest, IdleAndActionMotions)
{
    ASSERT_TRUE(monster.mbCreateModel());
    EXPECT_EQ(ops.starts, std::vector<std::string>{"101 loop 0"});
    ops.starts.clear();
    monster.mbPlayIdleMotion(5);
    EXPECT_TRUE(ops.starts.empty()) << "already playing";
    monster.mbPlayActionMotion();
    EXPECT_FALSE(monster.mbIsActionMotionEnd());
    ops.ended = true;
    EXPECT_TRUE(monster.mbIsActionMotionEnd());
    monster.mbPlayIdleMotion(5);
    EXPECT_FALSE(monster.mbIsActionMotionEnd()) << "the idle loop has ended, not the action";
    EXPECT_EQ(ops.starts, std::vector<std::string>({"201 once 0", "101 loop 5"}));
    monster.idleMotionId = 1050;
    ops.registered = false;
    monster.mbPlayIdleMotion(5);
    EXPECT_EQ(ops.starts.size(), 2u) << "the model lacks the motion";
}

// Made at once or loaded over the frames, the model ends white (emission 0x7FFF) with a
// shadow of type 1 at height 0.5 and alpha 31.
TEST_F(MonsterAppearanceTest, BothPathsEndWhiteWithAHalfHighShadow)
{
    const RecordingOps::Finish want{0x7FFF, 1, 2048, 31};
    ASSERT_TRUE(monster.mbCreateModel());
    EXPECT_EQ(ops.finished, std::vector<RecordingOps::Finish>({want}));
    monster.mbReleaseModel();
    ops.finished.clear();
    ASSERT_TRUE(monster.mbRequestModel());
    for (int f = 0; f < 4; ++f) monster.mbUpdateModel();
    ASSERT_EQ(monster.displayState, btl::BaseBattleCharacter::kModelReady);
    EXPECT_EQ(ops.finished, std::vector<RecordingOps::Finish>({want}));
}

// The pig is drawn at 0.8 like the frog, whatever the display record's scale.
TEST_F(MonsterAppearanceTest, PigFormIsDrawnAtFourFifths)
{
    monster.mbCreateModel();
    ASSERT_TRUE(monster.toPig(1));
    for (int i = 0; i < 4; ++i) monster.mbUpdateModel();
    ASSERT_EQ(monster.displayState, btl::BaseBattleCharacter::kModelReady);
    EXPECT_EQ(ops.created.back(), "n100_00/n100_00");
    for (const Fixed32 v : {ops.scale.x, ops.scale.y, ops.scale.z, ops.shadow.x, ops.shadow.y, ops.shadow.z}) {
        EXPECT_EQ(v, 3277);
    }
}

// An action that cures the frog and the pig together ends both forms: the frog's cure does
// not stop the pig's.
TEST_F(MonsterAppearanceTest, FrogAndPigCuredTogetherBothEnd)
{
    monster.mbCreateModel();
    monster.conditions.set(btl::cond::kFrog);
    monster.conditions.set(btl::cond::kPig);
    monster.actionConditions.set(btl::cond::kFrog);
    monster.actionConditions.set(btl::cond::kPig);
    monster.applyPendingCures();
    EXPECT_FALSE(monster.conditions.test(btl::cond::kFrog));
    EXPECT_FALSE(monster.conditions.test(btl::cond::kPig));
    EXPECT_FALSE(monster.actionConditions.test(btl::cond::kFrog));
    EXPECT_FALSE(monster.actionConditions.test(btl::cond::kPig));
    EXPECT_EQ(monster.displayState, BattleMonster::kRequested);
}

// Every condition of the second colour: 0, 1, 2, 5, 7, 8, 11, 13, 16, 17 and 29; their
// neighbours keep colour 0.
TEST_F(MonsterAppearanceTest, ElevenConditionsShareColourTwo)
{
    for (const s32 c : {0, 1, 2, 5, 7, 8, 11, 13, 16, 17, 29}) EXPECT_EQ(monster.getConditionColourIndex(c), 2) << c;
    for (const s32 c : {3, 4, 6, 9, 10, 12, 15, 19, 23, 28, 30}) EXPECT_EQ(monster.getConditionColourIndex(c), 0) << c;
}

}  // namespace
