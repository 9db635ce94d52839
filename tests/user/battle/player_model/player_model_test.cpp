// A party member's battle model over a recording character manager: file names by character
// and form, the loading steps, setup values, fades, the shadow under a raised member, the
// standby and hit rules, motion states, condition marks and the stone look.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/byte_span.h"
#include "tools/battle/battle_param_writer.h"
#include "user/battle/player_model/player_model.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/character/player/player.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using namespace btl;

// ---- names

TEST(PlayerModelNamesTest, ModelAndTextureByCharacterAndForm)
{
    // The number columns carry the naming rule. A frog uses model p25 for any character, while its
    // texture is 25 plus the character: 7 gives p32, 14 gives p39. A pig uses model p41 with
    // texture 41 plus the character, so 2 gives p43. The palettes follow their own rules: the
    // pig's normal palette is n100_00, and the alternate form takes its stone palette from the
    // character's own number (p11) although its model is p22.
    struct Case {
        s32 character;
        PlayerForm form;
        const char* model;
        const char* texture;
        const char* victory;
        const char* stone;
        const char* normal;
    } cases[] = {
        {3, PlayerForm::kHuman, "p03_00", "p03_00", "b_pl03_ending", "p03_00_stone", "p03_00"},
        {7, PlayerForm::kFrog, "p25_00", "p32_00", "b_frog_ending", "p32_00_stone", "p32_00"},
        {2, PlayerForm::kPig, "p41_00", "p43_00", "b_pig_ending", "p41_00_stone", "n100_00"},
        {11, PlayerForm::kAlternate, "p22_00", "p22_00", "b_pl11_ending", "p11_00_stone", "p22_00"},
        {14, PlayerForm::kFrog, "p25_00", "p39_00", "b_frog_ending", "p39_00_stone", "p39_00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // One buffer serves all five calls, so each function has to write a complete terminated
        // string over the name left by the call before it.
        char out[kPlayerNameSize];
        PlayerModelName(out, sizeof out, c.character, c.form);
        EXPECT_STREQ(out, c.model);
        PlayerTextureName(out, sizeof out, c.character, c.form);
        EXPECT_STREQ(out, c.texture);
        PlayerVictoryMotionName(out, sizeof out, c.character, c.form);
        EXPECT_STREQ(out, c.victory);
        PlayerStonePaletteName(out, sizeof out, c.character, c.form);
        EXPECT_STREQ(out, c.stone);
        PlayerNormalPaletteName(out, sizeof out, c.character, c.form);
        EXPECT_STREQ(out, c.normal);
    }
}

TEST(PlayerModelNamesTest, CommonMotionsInLoadingOrderAndTheCharacterTables)
{
    // The arguments are character, alternate form, extra number, poise and motion set. The array
    // order is the order in which the motions are loaded later, so changing it changes the loading
    // order the model tests expect. Each number has its own width: poise 7 becomes 007, motion set
    // 56 becomes 0056.
    const CommonMotionNames n = PlayerCommonMotions(6, false, 1234, 7, 56);
    EXPECT_STREQ(n.names[0], "b_p_common");
    EXPECT_STREQ(n.names[1], "b_pc_form_03");
    EXPECT_STREQ(n.names[2], "b_1234");
    // Slot 1 comes from the body form, not from the character number: character 6 has body form 3.
    // The alternate flag overrides that, so the same character then gets form_02.
    EXPECT_STREQ(n.names[3], "b_poise007");
    EXPECT_STREQ(n.names[4], "b_p0056");
    EXPECT_STREQ(PlayerCommonMotions(6, true, 1, 2, 3).names[1], "b_pc_form_02");

    // Both arrays are indexed by character number, 0 to 14. Heights are fixed point with 4096 as
    // 1.0, so character 3's 2793 is about 0.68; the loading test meets the same value again as the
    // y offset of that character's model.
    const s32 forms[] = {0, 0, 0, 1, 2, 1, 3, 2, 2, 0, 0, 0, 0, 3, 0};
    const Fixed32 heights[] = {3244, 2761, 2978, 2793, 1733, 0, 3015, 1651, 1651, 4284, 2347, 2580, 2544, 0, 4383};
    for (s32 c = 0; c < 15; ++c) {
        EXPECT_EQ(PlayerBodyForm(c), forms[c]) << c;
        EXPECT_EQ(PlayerHeightOffset(c), heights[c]) << c;
    }
    // Character 15 is one past the end of the table and has to fall back to form 0 instead of
    // reading beyond it.
    EXPECT_EQ(PlayerBodyForm(15), 0);
    char out[kPlayerNameSize];
    PlayerWeaponMotionName(out, sizeof out, 3);
    EXPECT_STREQ(out, "b_w03");
    PlayerAbilityMotionName(out, sizeof out, 42);
    EXPECT_STREQ(out, "b_pa_042");
}

// ---- rules

TEST(PlayerMotionRulesTest, StandbyMotionRulesInOrder)
{
    using K = StandbyChoice::Kind;
    // blend is the number of frames the caller asks for and outBlend what the rule hands back. The
    // two differ where a rule sets its own blend, as guarding does when it turns a requested 5
    // into 0.
    struct Case {
        const char* name;
        StandbyInputs in;
        s32 blend;
        K kind;
        s32 motion;
        bool loop;
        s32 outBlend;
        bool lastFrame;
        bool result;
    };
    // Builds the inputs of a row from a common start and lets the row set just what it is about.
    // Current motion 500 is none of the motions the rows expect, so a row yields kStart unless it
    // names the motion already playing. Poise number 61 is what the weapon poise row must return.
    auto in = [](auto set) {
        StandbyInputs s;
        s.currentMotion = 500;
        s.poiseNumber = 61;
        set(s);
        return s;
    };
    // Several rows set two conditions at once to pin the order: death before near death, the stone
    // look before the weak flag, running away before guarding, the weak flag before near death,
    // holding before the command poises. A zero or negative blend on death starts 2003 at its last
    // frame with blend 0. Rising from 2003 or 2001 uses blend 6 instead of the requested 2 or 3,
    // and near death from 2003 is the one row that returns false.
    const Case cases[] = {
        {"dead, no blend: at the last frame", in([](StandbyInputs& s) { s.dead = true; s.nearDeath = true; }), 0,
         K::kStart, 2003, false, 0, true, true},
        {"dead, blended", in([](StandbyInputs& s) { s.dead = true; }), 4, K::kStart, 2003, false, 4, false, true},
        {"dead, negative blend: at the last frame", in([](StandbyInputs& s) { s.dead = true; }), -2, K::kStart, 2003,
         false, 0, true, true},
        {"dead already down", in([](StandbyInputs& s) { s.dead = true; s.currentMotion = 2003; }), 4, K::kKeep, 2003,
         false, 4, false, true},
        {"stone pauses", in([](StandbyInputs& s) { s.frozenLook = true; s.anyConditionFlag5 = true; }), 4, K::kPause,
         -1, true, 0, false, true},
        {"running away", in([](StandbyInputs& s) { s.runningAway = true; s.allConditionsFlag2 = true; s.guarding = true; }),
         4, K::kStart, 1115, true, 0, false, true},
        {"running away kept", in([](StandbyInputs& s) { s.runningAway = true; s.allConditionsFlag2 = true; s.currentMotion = 1115; }),
         4, K::kKeep, 1115, true, 0, false, true},
        {"running away under flag 29 falls through",
         in([](StandbyInputs& s) { s.runningAway = true; s.allConditionsFlag2 = true; s.flag29 = true; }), 4, K::kStart,
         2004, true, 4, false, true},
        {"weak condition", in([](StandbyInputs& s) { s.anyConditionFlag5 = true; s.nearDeath = true; }), 3, K::kStart,
         2001, true, 3, false, true},
        {"near death from down", in([](StandbyInputs& s) { s.nearDeath = true; s.currentMotion = 2003; }), 3,
         K::kStart, 2001, true, 6, false, false},
        {"near death", in([](StandbyInputs& s) { s.nearDeath = true; }), 3, K::kStart, 2001, true, 3, false, true},
        {"near death monster 215", in([](StandbyInputs& s) { s.nearDeath = true; s.monster215 = true; }), 3,
         K::kStart, 2004, true, 3, false, true},
        {"guarding", in([](StandbyInputs& s) { s.guarding = true; }), 5, K::kStart, 2002, true, 0, false, true},
        {"holding", in([](StandbyInputs& s) { s.holding = true; s.pairAbility = 1; }), 2, K::kStart, 107, true, 2,
         false, true},
        {"standing, from weak", in([](StandbyInputs& s) { s.currentMotion = 2001; }), 2, K::kStart, 2004, true, 6,
         false, true},
        {"standing, from down", in([](StandbyInputs& s) { s.currentMotion = 2003; }), 2, K::kStart, 2004, true, 6,
         false, true},
        {"standing kept", in([](StandbyInputs& s) { s.currentMotion = 2004; }), 2, K::kKeep, 2004, true, 2, false, true},
        {"fight poise", in([](StandbyInputs& s) { s.pairAbility = 1; s.firstCommand = 65; }), 1, K::kStart, 99, true,
         1, false, true},
        {"steal poise", in([](StandbyInputs& s) { s.pairAbility = 1; s.firstCommand = 6; }), 1, K::kStart, 98, true,
         1, false, true},
        {"jump poise", in([](StandbyInputs& s) { s.pairAbility = 1; s.firstCommand = 13; }), 1, K::kStart, 100, true,
         1, false, true},
        {"pair poise", in([](StandbyInputs& s) { s.pairAbility = 1; s.firstCommand = 52; }), 1, K::kStart, 79, true,
         1, false, true},
        {"weapon poise", in([](StandbyInputs& s) { s.pairAbility = 1; s.firstCommand = 2; }), 1, K::kStart, 61, true,
         1, false, true},
        {"no poise number", in([](StandbyInputs& s) { s.pairAbility = 1; s.poiseNumber = -1; }), 1, K::kKeep, -1,
         true, 0, false, true},
        {"other pair value", in([](StandbyInputs& s) { s.pairAbility = 2; }), 1, K::kKeep, -1, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandbyChoice got = ChooseStandbyMotion(c.in, c.blend);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.motion, c.motion);
        EXPECT_EQ(got.loop, c.loop);
        // The blend is compared for a started motion alone, since kKeep and kPause start nothing
        // that could use one. The outBlend values in those rows are therefore not checked.
        if (c.kind == K::kStart) {
            EXPECT_EQ(got.blend, c.outBlend);
        }
        EXPECT_EQ(got.toLastFrame, c.lastFrame);
        EXPECT_EQ(got.result, c.result);
    }
}

TEST(PlayerMotionRulesTest, HitReactionAtTheBigDamageBoundary)
{
    // The four flags are, in order, missed, guarding, recovery and condition 16, followed by the
    // damage and the maximum it is measured against. Rows with several flags set show that the
    // earlier one wins: a miss gives -1 even while guarding. Damage must exceed half to count as
    // big, so 51 of 100 gives state 37 and 50 gives 3. The amount is unsigned, which makes -5 the
    // value 4294967291 and so a big hit.
    struct Case {
        const char* name;
        HitInputs in;
        s32 state;
    } cases[] = {
        {"51 of 100", {false, false, false, false, 51, 100}, 37},
        {"50 of 100", {false, false, false, false, 50, 100}, 3},
        {"missed", {true, true, true, false, 90, 100}, -1},
        {"guarding", {false, true, true, false, 90, 100}, 13},
        {"recovery", {false, false, true, true, 90, 100}, 38},
        {"condition 16", {false, false, false, true, 90, 100}, -1},
        {"negative amount counts as huge", {false, false, false, false, static_cast<u32>(-5), 100}, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseHitReaction(c.in), c.state);
    }
}

TEST(PlayerMotionRulesTest, ConditionMarkPriority)
{
    // A row lists a condition next to one that must lose to it, so the rows form a chain: 24, then
    // charge, doubled intellect, 23 and 0; and 33, 1, 11, 2, 5, 8, 7. A new condition has to be
    // placed in this order deliberately. createAt and followAt are attach points; they differ for
    // condition 11, whose mark starts at point 3 and then follows at point 0. Conditions 3, 9 and
    // 10 have no mark and give effect -1.
    struct Case {
        std::vector<s32> conditions;
        bool charged, intellect;
        s16 effect, sub;
        u8 createAt, followAt;
    } cases[] = {
        {{24, 23, 0}, true, true, 670, 11, 0, 0},
        {{23, 0}, true, true, 670, 10, 1, 1},
        {{23, 0}, false, true, 670, 9, 3, 3},
        {{23, 0, 7}, false, false, 260, 1, 0, 0},
        {{0, 7}, false, false, 670, 7, 1, 1},
        {{33, 1}, false, false, 670, 7, 1, 1},
        {{1, 11}, false, false, 670, 6, 3, 3},
        {{11, 2}, false, false, 670, 4, 3, 0},
        {{2, 5}, false, false, 670, 5, 3, 3},
        {{5, 8}, false, false, 670, 3, 4, 4},
        {{8, 7}, false, false, 670, 1, 3, 3},
        {{7}, false, false, 670, 2, 2, 2},
        {{3, 9, 10}, false, false, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << "," << c.sub);
        MarkInputs in;
        // Conditions are set by number, so the order in which a row lists them has no influence;
        // priority comes from ChooseConditionMark alone.
        for (s32 n : c.conditions) in.hasCondition[n] = true;
        in.charged = c.charged;
        in.intellectDoubled = c.intellect;
        const ConditionMark m = ChooseConditionMark(in);
        EXPECT_EQ(m.effect, c.effect);
        EXPECT_EQ(m.sub, c.sub);
        EXPECT_EQ(m.createAt, c.createAt);
        EXPECT_EQ(m.followAt, c.followAt);
    }
}

TEST(PlayerShadowTest, ShadowScaleShrinksWithHeight)
{
    // With a model size of 3.0 the shadow is 4/3 of the size in x and z (16384) and the plain size
    // in y (12288). Height takes height / 30 off x and z: 60.0 up removes 8192, 29 raw units
    // divide to 0, and 1000.0 would remove far more than there is, so the result stops at 0.
    const Fixed32 s = 3 * 4096;  // 4s/3 = 16384
    // At -30.0 the same division adds 4096 to x, while z is expected to be 0. A frog or pig
    // multiplies by 3277 / 4096, about 0.8, which turns 16384 into 13108, and mini halves the
    // product afterwards, giving 6554. The alternate form has a small shadow of its own: at 30.0
    // up x and z are already 0 and y is 2048.
    struct Case {
        const char* name;
        PlayerForm form;
        bool mini;
        Fixed32 height;
        FixedVec3 want;
    } cases[] = {
        {"on the ground", PlayerForm::kHuman, false, 0, {16384, 12288, 16384}},
        {"raised 60.0", PlayerForm::kHuman, false, 60 * 4096, {16384 - 8192, 12288, 16384 - 8192}},
        {"raised 29 units: truncated", PlayerForm::kHuman, false, 29, {16384, 12288, 16384}},
        {"far up: floored", PlayerForm::kHuman, false, 1000 * 4096, {0, 12288, 0}},
        {"below ground", PlayerForm::kHuman, false, -30 * 4096, {16384 + 4096, 12288, 0}},
        {"frog", PlayerForm::kFrog, false, 0, {(16384 * 3277) >> 12, (12288 * 3277) >> 12, (16384 * 3277) >> 12}},
        {"pig and mini", PlayerForm::kPig, true, 0,
         {((16384 * 3277) >> 12) / 2, ((12288 * 3277) >> 12) / 2, ((16384 * 3277) >> 12) / 2}},
        {"alternate", PlayerForm::kAlternate, false, 30 * 4096, {0, 2048, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedVec3 got = PlayerModel::shadowScale(s, c.form, c.mini, c.height);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.z, c.want.z);
    }
}

// ---- the model over a recording character manager

class FakePort : public PlayerModelPort {
public:
    // What the model code last told the port about one model. Tests read these fields for results
    // and also write motion, frame and paused directly to put a body into a state without going
    // through PlayerModel.
    struct Model {
        std::string name, texture;
        bool ownTexture = false, hidden = false, prepared = false, paused = false;
        std::vector<std::string> motions;
        std::vector<std::string> joints;
        FixedVec3 position{}, offset{}, scale{}, shadow{};
        std::string palette;
        s32 motion = -1, frame = 0, alpha = 0, shadowAlpha = 0;
        u16 angleY = 0;
    };
    s32 createAsync(const char* m, const char* t, bool own) override
    {
        Model model;
        model.name = m;
        model.texture = t;
        model.ownTexture = own;
        models.push_back(model);
        log.push_back(std::string("async ") + m);
        // The handle is the index into models. Entries are never erased, so a handle stays valid
        // for inspection even after its release.
        return static_cast<s32>(models.size() - 1);
    }
    s32 createNow(const char* m, const char* t) override
    {
        Model model;
        model.name = m;
        model.texture = t;
        models.push_back(model);
        log.push_back(std::string("now ") + m);
        return static_cast<s32>(models.size() - 1);
    }
    // Logs the release but keeps the entry, so a later test step can prove that nothing more is
    // written to a released model.
    void release(s32 m) override { log.push_back("release " + std::to_string(m)); }
    // One switch for the whole port, not one per model. That is how a test simulates some other
    // character still loading while this member's own model would be ready.
    bool isAnyLoading() const override { return loading; }
    bool isAnyMotionLoading() const override { return motionLoading; }
    void addMotion(s32 m, const char* n, bool async) override
    {
        models[m].motions.push_back(n);
        log.push_back(std::string(async ? "motion async " : "motion ") + n);
    }
    void removeMotion(s32, const char* n) override { log.push_back(std::string("remove ") + n); }
    void setHidden(s32 m, bool h) override { models[m].hidden = h; }
    void registerJoint(s32 m, const char* j) override { models[m].joints.push_back(j); }
    void prepare(s32 m) override { models[m].prepared = true; }
    void reregisterShadowJoint(s32) override {}
    void setPosition(s32 m, const FixedVec3& p) override { models[m].position = p; }
    // Keeps the y angle and drops the other two.
    void setRotation(s32 m, u16, u16 y, u16) override { models[m].angleY = y; }
    void setOffsetPosition(s32 m, const FixedVec3& p) override { models[m].offset = p; }
    void setScale(s32 m, const FixedVec3& s) override { models[m].scale = s; }
    void setShadowScale(s32 m, const FixedVec3& s) override { models[m].shadow = s; }
    void loadPalette(s32 m, const char* n) override { models[m].palette = n; }
    // Reports any motion as registered, so a test that expects no start has to get that from the
    // model's own rules.
    bool isMotionRegistered(s32, s32) const override { return true; }
    void startMotion(s32 m, s32 motion, bool, s32 blend) override
    {
        // A started motion begins at frame 0, which is why a saved frame of 0 later in these tests
        // means that the body was started anew. The log entry holds motion and blend, as in "start
        // 2001/0"; the loop flag is not recorded, and pause is left as it was, so a body that runs
        // again must have been unpaused explicitly.
        models[m].motion = motion;
        models[m].frame = 0;
        log.push_back("start " + std::to_string(motion) + "/" + std::to_string(blend));
    }
    // Accepts handle -1 for a member without a model and answers that no motion plays. The other
    // accessors index the vector directly and need a valid handle.
    s32 getMotionId(s32 m) const override { return m >= 0 ? models[m].motion : -1; }
    s32 getMotionFrame(s32 m) const override { return models[m].frame; }
    s32 getMotionLastFrame(s32) const override { return 29; }
    void setMotionFrame(s32 m, s32 f) override { models[m].frame = f; }
    void setMotionPause(s32 m, bool p) override { models[m].paused = p; }
    void setAlpha(s32 m, s32 a) override { models[m].alpha = a; }
    s32 getAlpha(s32 m) const override { return models[m].alpha; }
    void setShadowAlpha(s32 m, s32 a) override { models[m].shadowAlpha = a; }
    s32 getShadowAlpha(s32 m) const override { return models[m].shadowAlpha; }
    bool getJointPoint(s32, const char* joint, const FixedVec3&, FixedVec3* out) const override
    {
        // Joint positions are shared by all models and returned exactly as the test stored them;
        // the model handle and the offset are ignored. An unknown name returns false and leaves
        // out untouched, which is the case that sends the callers to their fallback point.
        auto it = joints.find(joint);
        if (it == joints.end()) return false;
        *out = it->second;
        return true;
    }
    std::map<std::string, FixedVec3> joints;  // registered joints' positions by name

    std::vector<Model> models;
    std::vector<std::string> log;
    // Both start false, so loading steps pass at once unless a test raises them.
    bool loading = false, motionLoading = false;
};

class FakeMarks : public ConditionMarkEffects {
public:
    // Handles count up from 100, which keeps them apart from model indexes and from the -1 that
    // means no mark. A replaced mark therefore always shows up as a new number.
    s32 create(s16 e, s16 s) override
    {
        created.push_back({e, s});
        return next++;
    }
    void destroy(s32 h) override { destroyed.push_back(h); }
    // Remembers the latest place per handle. Destroying a mark does not remove its entry, so read
    // it with the handle the member currently holds.
    void setPosition(s32 h, const FixedVec3& p) override { placed[h] = p; }
    std::vector<std::pair<s16, s16>> created;
    std::vector<s32> destroyed;
    std::map<s32, FixedVec3> placed;
    s32 next = 100;
};

class FakeActions : public PlayerMotionActions {
public:
    // States 0 to 41 have an action; -1, the value for no state, has none.
    bool has(s32 state) const override { return state >= 0 && state < 42; }
    void start(s32 state, BattlePlayer&) override { log.push_back("start " + std::to_string(state)); }
    bool update(s32 state, BattlePlayer&) override
    {
        log.push_back("update " + std::to_string(state));
        // Reports the end of the action when the counter reaches 0. From 2, the first update
        // leaves 1 and returns false, the second leaves 0 and returns true. start does not reset
        // the counter, so a second action in the same test would end on its first update.
        return --framesLeft <= 0;
    }
    void end(s32 state, BattlePlayer&) override { log.push_back("end " + std::to_string(state)); }
    std::vector<std::string> log;
    s32 framesLeft = 2;
};

bool NoFlags(s32, s32) { return false; }

class PlayerModelTest : public ::testing::Test {
protected:
    // Also the highest character row written by Params, so rows 0 to 3 exist and a further row
    // appended by a test becomes character 4.
    static constexpr s32 kCharacter = 3;
    // Character rows 0-3 (model size 3.0 + character, motion set 56, extra 1234) and weapon rows
    // (poise 10 + kind, weapon motion 40 + kind).
    static orvtool::BattleParamDesc Params()
    {
        orvtool::BattleParamDesc d;
        for (s32 i = 0; i <= kCharacter; ++i) {
            orvtool::Bytes row(24, 0);
            // The size differs by one raw unit per character, so reading the wrong row shows in
            // the result. Character 3 gets 12291 where row 0 has 12288.
            const s32 size = 3 * 4096 + i;  // model size at byte 12
            // Stores the size with its lowest byte first, in bytes 12 to 15.
            for (int b = 0; b < 4; ++b) row[12 + b] = static_cast<u8>(size >> (8 * b));
            row[16] = 56;   // motion set
            // The two bytes form 0x04D2, lowest byte first, which is 1234 and reappears in the
            // motion name b_1234.
            row[18] = 0xD2; // extra 1234
            row[19] = 0x04;
            d.characterRows.push_back(row);
        }
        // The same 23 rows go into the weapon table of each character. Kind 0 holds poise 10 and
        // weapon motion 40, which become b_poise010 and b_w40 in the tests below; kind 22 ends at
        // 32 and 62.
        for (auto& table : d.weapons) {
            for (s32 k = 0; k < 23; ++k) {
                orvtool::WeaponRowDesc w;
                w.word = static_cast<s16>(10 + k);  // poise
                w.rest.assign(12, 0);
                // Index 10 of rest is byte 14 of the row, so rest begins at byte 4. Shifting
                // either number makes the parser read a different field.
                w.rest[10] = static_cast<u8>(40 + k);  // weapon motion at byte 14
                table.push_back(w);
            }
        }
        return d;
    }
    void SetUp() override
    {
        // The bytes live in a fixture member instead of a local, so they outlast SetUp; the span
        // is made from nothing but their address and length.
        pack = orvtool::WriteBattleParamPack(Params());
        ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
        // By default no condition carries a flag, so running away and the weak pose depend on a
        // test installing a table of its own.
        services.conditionFlag = &NoFlags;
        services.port = &port;
        services.marks = &marks;
        services.actions = &actions;
        // The services are filled in before the model is made from them. A test that changes one,
        // such as hands or conditionFlag, creates a new PlayerModel afterwards instead of relying
        // on the old one to notice.
        model = std::make_unique<PlayerModel>(services);
        record.getConditions().clearAll();
        player.partyData = &record;
        player.characterId = kCharacter;
        // Party position 1 is the member number that appears in the hand model calls, while
        // character 3 selects names and rows. Keeping them different exposes a mix-up of the two.
        player.partyPosition = 1;
    }
    void TearDown() override
    {
        record.getConditions().clearAll();
        // BattleParameter is one shared instance, so its data would otherwise carry over into the
        // next test.
        BattleParameter::instance().clear();
    }
    // Writes to the record, not to the player. Fighters a test creates with partyData pointing at
    // the same record share these conditions, so loops over several fighters or conditions must
    // clear them in between.
    void setCondition(s32 c) { record.getConditions().set(c); }

    orvtool::Bytes pack;
    FakePort port;
    FakeMarks marks;
    FakeActions actions;
    PlayerModelServices services;
    // Declared after the fakes and the services, so it is destroyed before them: members go in
    // reverse order, and the services hold pointers to port, marks and actions.
    std::unique_ptr<PlayerModel> model;
    pl::Player record{-1};
    BattlePlayer player;
};

// onModelLoaded is a state machine stepped once per call: kLoading, kMotionsLoading,
// kHandsLoading, kReady. A call advances by one state at most and returns true on reaching kReady,
// so the caller has to keep calling it.
TEST_F(PlayerModelTest, AsyncLoadingStepsWaitForEveryCharacter)
{
    port.loading = true;
    port.motionLoading = true;
    model->createModel(player, true);
    ASSERT_EQ(player.displayState, PlayerModel::kLoading);
    EXPECT_EQ(port.models[0].name, "p03_00");
    EXPECT_TRUE(port.models[0].hidden);
    model->createModel(player, true);  // only from state 0
    // The second request finds the member already in kLoading and creates nothing; without that
    // check the first model's handle would be overwritten and lost.
    EXPECT_EQ(port.models.size(), 1u);

    // Another character still loading holds this member in state 1.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(model->onModelLoaded(player));
    EXPECT_EQ(player.displayState, PlayerModel::kLoading);
    port.loading = false;
    EXPECT_FALSE(model->onModelLoaded(player));
    EXPECT_EQ(player.displayState, PlayerModel::kMotionsLoading);
    EXPECT_TRUE(player.isBattleFlag(PlayerModel::kFlagModelSet));
    // The names combine the tables for character 3: body form 1, extra 1234, poise 10 of weapon
    // kind 0 and motion set 56. They are added after the model itself is in place, since they
    // belong to its handle.
    EXPECT_EQ(port.models[0].motions,
              (std::vector<std::string>{"b_p_common", "b_pc_form_01", "b_1234", "b_poise010", "b_p0056"}));
    EXPECT_EQ(port.models[0].joints, (std::vector<std::string>{"kosi", "mune", "atama"}));
    // 2793 is character 3's entry in the height table, and the scale below is its row's size,
    // 12291.
    EXPECT_EQ(port.models[0].offset.y, 2793);
    EXPECT_EQ(port.models[0].scale.x, 3 * 4096 + 3);

    // Motions have their own wait: the model has finished, but motionLoading still holds the
    // member in this state.
    EXPECT_FALSE(model->onModelLoaded(player));
    EXPECT_EQ(player.displayState, PlayerModel::kMotionsLoading);
    port.motionLoading = false;
    // A pairAbility of 1 would make the standby rules choose a command or weapon poise. Finishing
    // the motions resets it to 0 first, so the body comes up standing in 2004.
    player.pairAbility = 1;
    EXPECT_FALSE(model->onModelLoaded(player));
    EXPECT_EQ(player.displayState, PlayerModel::kHandsLoading);
    EXPECT_TRUE(player.isBattleFlag(PlayerModel::kFlagMotionsSet));
    EXPECT_TRUE(player.isBattleFlag(PlayerModel::kFlagModelStatePending));
    EXPECT_EQ(player.pairAbility, 0u);
    EXPECT_EQ(port.models[0].motion, 2004) << "the standby motion";
    // The fixture installs no hand models, so the hand step has nothing to wait for and completes
    // in this call.
    EXPECT_TRUE(model->onModelLoaded(player));
    EXPECT_EQ(player.displayState, PlayerModel::kReady);
}

TEST_F(PlayerModelTest, BuildNowInAFrogForm)
{
    setCondition(cond::kFrog);
    setCondition(cond::kMini);
    // Builds through the immediate path, without any onModelLoaded calls: on return the member is
    // already kReady, with its motions set and the standby motion running.
    model->buildModelNow(player, false);
    ASSERT_EQ(port.models.size(), 1u);
    EXPECT_EQ(port.models[0].name, "p25_00");
    // The frog model is shared, and the texture is 25 plus the character: 25 + 3 = 28.
    EXPECT_EQ(port.models[0].texture, "p28_00");
    EXPECT_EQ(port.models[0].offset.y, 2126);
    // The animal factor comes first and the mini half second, both rounding down: 12291 * 3277 >>
    // 12 is 9833, and half of that is 4916. Halving first could give a different last digit for
    // other sizes.
    EXPECT_EQ(port.models[0].scale.y, static_cast<Fixed32>(((3LL * 4096 + 3) * 3277) >> 12) / 2);
    EXPECT_EQ(port.models[0].motion, 2004);
    EXPECT_EQ(player.displayState, PlayerModel::kReady);
    EXPECT_TRUE(player.isBattleFlag(PlayerModel::kFlagMotionsSet));
    EXPECT_EQ(player.pendingModelState, 0);
}

TEST_F(PlayerModelTest, FadeInOverThreeStepsEndsOnTheFourth)
{
    model->buildModelNow(player, false);
    const struct {
        s32 alpha, shadow;
        bool done;
    } steps[] = {{33, 10, false}, {66, 20, false}, {99, 30, false}, {100, 31, true}};
    // The step size is the full value divided by the number of steps, rounded down: 100 / 3 = 33
    // and 31 / 3 = 10. Three steps therefore stop at 99 and 30, and a fourth is needed to reach
    // the limits, where both values are capped at 100 and 31.
    for (const auto& s : steps) {
        EXPECT_EQ(model->fadeInStep(player, 3), s.done);
        EXPECT_EQ(port.models[0].alpha, s.alpha);
        EXPECT_EQ(port.models[0].shadowAlpha, s.shadow);
    }
    // A call after the end still answers done and does not push the values past their limits.
    EXPECT_TRUE(model->fadeInStep(player, 3));
    EXPECT_EQ(port.models[0].shadowAlpha, 31) << "a player's full shadow is 31, not 100";

    EXPECT_FALSE(model->fadeOutStep(player, 2));
    EXPECT_EQ(port.models[0].alpha, 50);
    EXPECT_EQ(port.models[0].shadowAlpha, 16);
    // The body decides when the fade ends: two steps of 50 use up its 100. The shadow loses 31 / 2
    // = 15 per step, going 31, 16, 1, so one unit is left when the fade reports done.
    EXPECT_TRUE(model->fadeOutStep(player, 2));
    EXPECT_EQ(port.models[0].shadowAlpha, 1);

    // A default BattlePlayer has no model, and the step has to say done, otherwise a caller
    // waiting for the fade would wait forever.
    BattlePlayer none;
    EXPECT_TRUE(model->fadeInStep(none, 3)) << "no model: done at once";
}

TEST_F(PlayerModelTest, HitReactionAsksForTheStateAndStepMotionPlaysItOnce)
{
    model->buildModelNow(player, false);
    // Current 80, maximum 100. Damage is measured against the maximum: 50 is more than half of 80
    // but still asks for the ordinary state 3 below, and 51 is the first amount to ask for 37.
    player.hp = {80, 100};
    player.results[0].amount = 51;
    model->hitReaction(player);
    EXPECT_EQ(player.requestedMotionState, 37);
    EXPECT_EQ(player.actionBlocked, 0);
    player.results[0].amount = 50;
    model->hitReaction(player);
    EXPECT_EQ(player.requestedMotionState, 3);

    // State 3 is already requested by the hit above, so this asks for it again while it waits.
    model->setMotionRequest(player, 3);  // asked twice: started once
    model->stepMotion(player);
    model->stepMotion(player);
    model->stepMotion(player);
    // Three calls give one start, two updates and one end, since the fake's counter runs from 2 to
    // 0. The request is used up on the way, while the state itself remains current until the next
    // call.
    EXPECT_EQ(actions.log, (std::vector<std::string>{"start 3", "update 3", "update 3", "end 3"}));
    EXPECT_EQ(player.actionBlocked, 1);
    EXPECT_EQ(player.requestedMotionState, -1);
    EXPECT_EQ(player.currentMotionState, 3);
    // With the action over and nothing requested, the current state drops back to -1, and no
    // action is called for that.
    model->stepMotion(player);
    EXPECT_EQ(player.currentMotionState, -1);
    EXPECT_EQ(actions.log.size(), 4u) << "falling back starts nothing";
}

TEST_F(PlayerModelTest, ConditionMarkIsKeptReplacedAndSuppressed)
{
    model->buildModelNow(player, false);
    // Both conditions have a mark, and 0 takes priority over 7, giving (670, 7) rather than 7's
    // own (670, 2).
    setCondition(0);
    setCondition(7);
    model->refreshConditionMarks(player);
    ASSERT_EQ(marks.created.size(), 1u);
    EXPECT_EQ(marks.created[0], (std::pair<s16, s16>{670, 7}));
    EXPECT_TRUE(model->isConditionEffect(player, 670, 7));
    EXPECT_EQ(marks.placed[100].y, 36 * 4096) << "attach point 1: raised 36.0";
    model->refreshConditionMarks(player);
    EXPECT_EQ(marks.created.size(), 1u) << "the same mark stays";

    // With condition 0 gone, 7 decides. The mark changes, so the old handle 100 is destroyed and a
    // second one created; comparing effect and sub is what keeps an unchanged mark running without
    // a restart.
    record.getConditions().clear(0);
    model->refreshConditionMarks(player);
    ASSERT_EQ(marks.created.size(), 2u);
    EXPECT_EQ(marks.created[1], (std::pair<s16, s16>{670, 2}));
    EXPECT_EQ(marks.destroyed, std::vector<s32>{100});

    // Condition 8 would call for a different mark, so the flag has to do two things: remove the
    // one that is running and stop the new one from being created.
    player.setBattleFlag(PlayerModel::kFlagNoMark);
    record.getConditions().clear(7);
    setCondition(8);
    model->refreshConditionMarks(player);
    EXPECT_EQ(marks.created.size(), 2u) << "flag 25: nothing created";
    EXPECT_EQ(player.conditionEffect, -1);
}

// Airborne, or under battle flag 49, a member shows no condition mark: the running one goes.
TEST_F(PlayerModelTest, NoConditionMarkWhileAirborneOrUnderFlag49)
{
    model->buildModelNow(player, false);
    setCondition(7);
    for (const s32 flag : {PlayerModel::kFlagAirborne, PlayerModel::kFlagNoMark2}) {
        // Starts each pass without the flag from the last one. This also clears the model and
        // motion flags, and the mark still appears, so marks do not depend on those.
        player.clearAllBattleFlags();
        model->refreshConditionMarks(player);
        ASSERT_GE(player.conditionEffect, 0) << flag;
        // Counted after the mark has appeared, so the comparison below covers just the refresh
        // made under the flag.
        const std::size_t created = marks.created.size();
        player.setBattleFlag(flag);
        model->refreshConditionMarks(player);
        EXPECT_EQ(player.conditionEffect, -1) << flag;
        EXPECT_EQ(marks.created.size(), created) << flag;
    }
}

// A fighter whose model carries no condition marks (the NPC enemies): none is created for it.
class MarklessPlayer : public BattlePlayer {
public:
    // The only difference from an ordinary member; record, character and position match the
    // fixture's player, so nothing else can explain a different outcome.
    bool takesConditionEffect() const override { return false; }
};

TEST_F(PlayerModelTest, AModelWithoutConditionMarksGetsNone)
{
    MarklessPlayer npc;
    npc.partyData = &record;
    npc.characterId = kCharacter;
    npc.partyPosition = 1;
    model->buildModelNow(npc, false);
    setCondition(7);
    model->refreshConditionMarks(npc);
    EXPECT_TRUE(marks.created.empty());
    EXPECT_EQ(npc.conditionEffect, -1);
    model->refreshConditionMarks(player);
    EXPECT_EQ(marks.created.size(), 1u) << "a member with the same conditions gets its mark";
}

TEST_F(PlayerModelTest, StoneLookSwapsPalettesAndFreezesTheMotion)
{
    model->buildModelNow(player, false);
    // Params lists no held motions, so 2001 is not one of them and gives way to 2004 before the
    // body is paused. The motion saved afterwards is the one actually frozen, 2004, not the 2001
    // that played before.
    port.models[0].motion = 2001;
    port.models[0].frame = 12;
    setCondition(cond::kStone);
    model->updateStoneLook(player);
    EXPECT_EQ(port.models[0].palette, "p03_00_stone");
    EXPECT_EQ(port.models[0].motion, 2004) << "not a held motion: standing";
    EXPECT_TRUE(port.models[0].paused);
    EXPECT_EQ(player.stoneShown, 1);
    EXPECT_EQ(player.savedMotionId, 2004);

    // The look follows the condition in both directions: once the stone is gone the next update
    // reloads the normal palette and lets the motion run again.
    record.getConditions().clear(cond::kStone);
    model->updateStoneLook(player);
    EXPECT_EQ(port.models[0].palette, "p03_00");
    EXPECT_FALSE(port.models[0].paused);
    EXPECT_EQ(player.stoneShown, 0);
}

TEST_F(PlayerModelTest, RaisedMemberCastsASmallerShadow)
{
    model->buildModelNow(player, false);
    player.position = {0, 60 * 4096, 0};
    model->applyPosition(player);
    // Size 12291 gives a shadow of 4 * 12291 / 3 = 16388. A height of 60.0 takes off 60 / 30 =
    // 2.0, or 8192, leaving 8196 in x and z. The model's own position is passed on unchanged.
    const Fixed32 wide = (3 * 4096 + 3) * 4 / 3;
    EXPECT_EQ(port.models[0].shadow.x, wide - 2 * 4096);
    EXPECT_EQ(port.models[0].shadow.z, wide - 2 * 4096);
    EXPECT_EQ(port.models[0].position.y, 60 * 4096);
}

TEST_F(PlayerModelTest, WeaponMotionOnceUntilRemoved)
{
    model->buildModelNow(player, false);
    model->addWeaponMotion(player);
    EXPECT_EQ(player.weaponMotionNumber, 40) << "kind 24 reads kind 0";
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(port.log.empty());
    EXPECT_EQ(port.log.back(), "motion async b_w40");
    // Adding a second weapon motion before the first is removed ends the program with this
    // message. The death test runs the call in a child process, so the player here keeps its
    // weapon motion and the removal below still has something to remove.
    EXPECT_DEATH(model->addWeaponMotion(player), "is added weapon motion\\.");
    model->removeWeaponMotion(player);
    EXPECT_EQ(port.log.back(), "remove b_w40");
    // Back to -1, which is what allows another weapon motion to be added later.
    EXPECT_EQ(player.weaponMotionNumber, -1);
    model->releaseModel(player);
    EXPECT_EQ(player.modelIndex, -1);
    EXPECT_FALSE(player.isBattleFlag(PlayerModel::kFlagModelSet));
}

TEST_F(PlayerModelTest, TheActionsMotionSetsAreRemovedInTheirOrder)
{
    model->buildModelNow(player, false);
    model->addWeaponMotion(player);
    // The log also holds the build and the added motion, so the comparison starts from this point.
    const std::size_t before = port.log.size();
    model->removeWeaponMotion(player);
    model->removeMagicMotion(player);
    model->removeAbilityMotion(player, 7);
    model->removeMagicMotion2(player);
    const std::vector<std::string> removed(port.log.begin() + static_cast<std::ptrdiff_t>(before), port.log.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"remove b_w40", "remove b_b02_040", "remove b_pa_007", "remove b_b02_021"}));
    // Without a model nothing is asked of the character manager.
    model->releaseModel(player);
    // Taken after the release, whose own log entry must not count. The three calls that follow
    // have to return before they reach the port, because the member's handle is now -1.
    const std::size_t after = port.log.size();
    model->removeMagicMotion(player);
    model->removeAbilityMotion(player, 41);
    model->removeMagicMotion2(player);
    EXPECT_EQ(port.log.size(), after);
}

}  // namespace

namespace {

TEST_F(PlayerModelTest, TheMembersSlotsReachTheInstalledPresentation)
{
    PlayerModelPresentation presentation(services);
    // The member's own methods reach the model code through this global table. The presentation
    // builds its PlayerModel from the same services, so its effects show up in the fixture's port.
    fighterServices().players = &presentation;
    port.loading = false;
    presentation.model().createModel(player, true);
    player.onModelLoaded();
    EXPECT_EQ(player.displayState, PlayerModel::kMotionsLoading);
    // One call for each remaining state: this one finishes the motions, the next one the hands.
    player.onModelLoaded();
    player.onModelLoaded();
    EXPECT_EQ(player.displayState, PlayerModel::kReady);
    player.hp = {10, 100};
    // 60 of 100 is more than half, so hook33 ends in the big hit state 37, just like a direct call
    // of hitReaction.
    player.results[0].amount = 60;
    player.hook33();
    EXPECT_EQ(player.requestedMotionState, 37);
    EXPECT_FALSE(player.fadeInStep(2));
    // The first of two steps adds 31 / 2 = 15 to the shadow, which shows that the step count is
    // passed through.
    EXPECT_EQ(port.models[0].shadowAlpha, 15);
    player.pendingModelState = 1;
    player.onModelStateRequest();
    EXPECT_FALSE(port.models[0].hidden);
    // The presentation is a local object, so a pointer left in the global table would dangle as
    // soon as the test returns.
    fighterServices().players = nullptr;
}

}  // namespace

namespace {

// The screen as a plain projection: x = world x / 4096 + 100, y = 50 - world y / 4096.
class FlatView : public BattleView {
public:
    FixedVec3 cameraPosition() const override { return {}; }
    // Dividing by 4096 drops the fraction, so one world unit is one pixel. Screen y grows
    // downwards, hence the subtraction.
    void worldToScreen(const FixedVec3& p, s32* x, s32* y) const override
    {
        *x = p.x / 4096 + 100;
        *y = 50 - p.y / 4096;
    }
    void startShake(s32, Fixed32, Fixed32) override {}
};

TEST_F(PlayerModelTest, AnchorPointsFollowTheChestJoint)
{
    PlayerModelPresentation presentation(services);
    FlatView view;
    fighterServices().players = &presentation;
    fighterServices().view = &view;
    // Built by the fixture's model, not by the presentation's. Both use the same port, and the
    // handle is stored in the player, so the presentation finds this model as its own.
    model->buildModelNow(player, false);
    player.position = {7 * 4096, 0, 3 * 4096};
    // The joint is deliberately far from the member's position in all three axes, so a result
    // taken from the wrong one cannot match by chance.
    port.joints["mune"] = {2 * 4096, 12 * 4096, -5 * 4096};

    FixedVec3 screen{};
    ASSERT_TRUE(player.getAttachPointScreenPos(&screen));
    EXPECT_EQ(screen.x, 102 - 8);       // the chest, 8 pixels to the left
    EXPECT_EQ(screen.y, 50 - 12 - 8);   // raised by 8.0
    // The overhead point is the chest with 8.0 added to y: 12 + 8 = 20. On the screen that is 50 -
    // 20 = 30, and the low variant lies 8 pixels further down at 38.
    const FixedVec3 over = player.getOverheadPoint();
    EXPECT_EQ(over.x, 2 * 4096);
    EXPECT_EQ(over.y, 20 * 4096);
    EXPECT_EQ(over.z, -5 * 4096);
    s16 x = 0, y = 0, lowY = 0;
    player.getOverheadScreenPoint(&x, &y);
    player.getOverheadScreenPointLow(&x, &lowY);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(lowY, 38);

    port.joints.clear();  // no chest joint: the model's own point
    // Without the joint the call still succeeds, working from the member's position: 100 + 7 - 8 =
    // 99 across and 50 - 0 - 8 = 42 down.
    ASSERT_TRUE(player.getAttachPointScreenPos(&screen));
    EXPECT_EQ(screen.x, 107 - 8);
    EXPECT_EQ(screen.y, 50 - 8);
    fighterServices().players = nullptr;
    fighterServices().view = nullptr;
}

TEST_F(PlayerModelTest, MiniFormHalvesTheModelAndSetsTheCondition)
{
    model->buildModelNow(player, false);
    // The condition starts out among the action's conditions. shrinkToMini moves it into the
    // member's record, so it must be set there and gone here afterwards; leaving it in both would
    // let it be applied again.
    player.actionConditions.set(cond::kMini);
    model->shrinkToMini(player);
    const Fixed32 s = 3 * 4096 + kCharacter;
    EXPECT_EQ(port.models[0].scale.x, s / 2);
    EXPECT_EQ(port.models[0].scale.y, s / 2);
    // x and z are half of the usual 4/3 of the size: 4 * 12291 / 6 = 8194. The y value stays at
    // the full 12291, while the body itself is scaled to 6145 in both checked axes.
    EXPECT_EQ(port.models[0].shadow.x, 4 * s / 6);
    EXPECT_EQ(port.models[0].shadow.y, s);
    EXPECT_EQ(port.models[0].shadow.z, 4 * s / 6);
    EXPECT_TRUE(record.getConditions().test(cond::kMini));
    EXPECT_FALSE(player.actionConditions.test(cond::kMini));
}

}  // namespace

namespace {

// Flag 2 (may run away) on every condition but 8; flag 5 (weak pose) on condition 7 alone.
bool TableFlags(s32 n, s32 k)
{
    if (k == 2) return n != 8;
    if (k == 5) return n == 7;
    return false;
}

// Every hand-model call as one line: "follow member hand motion loop blend", "stop member hand".
class RecordingHands : public PlayerHandModels {
public:
    void load(s32, u32, s32, s32, bool) override {}
    void empty(s32, u32) override {}
    // Claims a model in both hands, so calls for either hand are made and can be seen in the log.
    bool hasModel(s32, u32) const override { return true; }
    bool isLoadPending(s32, u32) const override { return false; }
    void setShown(s32, u32, bool) override {}
    void setAlpha(s32, u32, s32) override {}
    void followMotion(s32 member, u32 hand, s32 motion, bool loop, s32 blend) override
    {
        // std::to_string prints the loop flag as 1 or 0, so "follow 1 0 2004 1 5" is member 1,
        // hand 0, motion 2004, looping, blend 5.
        log.push_back("follow " + std::to_string(member) + " " + std::to_string(hand) + " " + std::to_string(motion) +
                      " " + std::to_string(loop) + " " + std::to_string(blend));
    }
    void stopIdleMotion(s32 member, u32 hand) override
    {
        log.push_back("stop " + std::to_string(member) + " " + std::to_string(hand));
    }
    void update(s32, u32) override {}
    void moveTo(s32, u32, const FixedVec3&) override {}
    std::vector<std::string> log;
};

// The standby motion reads the condition table: running away needs flag 2 on every condition
// the member has, the weak pose flag 5 on any one of them.
TEST_F(PlayerModelTest, StandbyReadsTheConditionTableFlags)
{
    // Installed before the model is built anew, so that the new model works with this table and
    // not with NoFlags.
    services.conditionFlag = &TableFlags;
    model = std::make_unique<PlayerModel>(services);
    model->buildModelNow(player, false);
    player.setBattleFlag(PlayerModel::kFlagRunningAway);
    setCondition(1);
    model->playStandbyMotion(player, 0);
    EXPECT_EQ(port.models[0].motion, 1115) << "every condition may run away";
    // Condition 1 is still there and still permits running away. A single condition without flag 2
    // is enough to refuse, and the choice falls through to standing.
    setCondition(8);
    model->playStandbyMotion(player, 0);
    EXPECT_EQ(port.models[0].motion, 2004) << "condition 8 may not";

    // Without this the running away rule, which comes first, could hide the weak pose.
    player.clearBattleFlag(PlayerModel::kFlagRunningAway);
    record.getConditions().clearAll();
    setCondition(1);
    setCondition(7);
    // Condition 1 does not carry flag 5 and does not get in the way: one carrier, condition 7, is
    // enough.
    model->playStandbyMotion(player, 0);
    EXPECT_EQ(port.models[0].motion, 2001) << "condition 7 carries the weak flag";
}

// Condition 16 holds the body still (the motion is paused, nothing new starts); without the
// model's motions in place the standby motion is not touched at all.
TEST_F(PlayerModelTest, StandbyPausesUnderCondition16AndWaitsForTheMotions)
{
    model->buildModelNow(player, false);
    // Near death would ask for 2001. The pause rule comes before it, so the body stays in the 2004
    // from the build and is merely stopped.
    setCondition(cond::kNearDeath);
    setCondition(cond::kLongTimer);
    EXPECT_TRUE(model->playStandbyMotion(player, 0));
    EXPECT_EQ(port.models[0].motion, 2004);
    EXPECT_TRUE(port.models[0].paused);

    record.getConditions().clear(cond::kLongTimer);
    // The cause of the pause is gone, but without this flag the call returns true before it
    // touches the body, so even the pause remains.
    player.clearBattleFlag(PlayerModel::kFlagMotionsSet);
    EXPECT_TRUE(model->playStandbyMotion(player, 0));
    EXPECT_EQ(port.models[0].motion, 2004) << "motions not in place: no weak pose yet";
    EXPECT_TRUE(port.models[0].paused);
    player.setBattleFlag(PlayerModel::kFlagMotionsSet);
    model->playStandbyMotion(player, 0);
    EXPECT_EQ(port.models[0].motion, 2001);
    // The fake leaves the pause alone when a motion starts, so this shows that the model lifts it
    // itself.
    EXPECT_FALSE(port.models[0].paused);
}

// A blow landing on a member who defends with either flag (1 or 2) asks for the guard state.
TEST_F(PlayerModelTest, HitOnADefendingMemberAsksForTheGuardState)
{
    model->buildModelNow(player, false);
    player.hp = {80, 100};
    player.results[0].amount = 60;
    for (const s32 flag : {1, 2}) {
        // Clearing first makes each pass depend on one flag alone. Without a defending flag, 60 of
        // 100 would ask for state 37.
        player.clearAllBattleFlags();
        player.setBattleFlag(flag);
        model->hitReaction(player);
        EXPECT_EQ(player.requestedMotionState, 13) << flag;
    }
}

// A fallen member shows no condition mark: the running one goes and no other comes.
TEST_F(PlayerModelTest, FallenMemberShowsNoConditionMark)
{
    model->buildModelNow(player, false);
    setCondition(7);
    model->refreshConditionMarks(player);
    // The build came before the condition and made no mark, so this is the first handle.
    ASSERT_EQ(player.conditionEffect, 100);
    // Condition 7 remains set, so the mark disappears because of the fall and not for want of a
    // cause.
    setCondition(cond::kDeath);
    model->refreshConditionMarks(player);
    EXPECT_EQ(player.conditionEffect, -1);
    EXPECT_EQ(marks.destroyed, std::vector<s32>{100});
    EXPECT_EQ(marks.created.size(), 1u);
}

// Condition 11's mark appears above the head (60.0 up) and follows the chest from the next frame.
TEST_F(PlayerModelTest, Condition11MarkMovesFromAboveTheHeadToTheChest)
{
    model->buildModelNow(player, false);
    player.position = {7 * 4096, 0, 3 * 4096};
    port.joints["mune"] = {2 * 4096, 12 * 4096, -5 * 4096};
    setCondition(11);
    model->refreshConditionMarks(player);
    ASSERT_EQ(player.conditionEffect, 100);
    EXPECT_EQ(marks.placed[100].x, 7 * 4096);
    // Created at attach point 3, which uses the member's position and ignores the joints.
    EXPECT_EQ(marks.placed[100].y, 60 * 4096);
    EXPECT_EQ(marks.placed[100].z, 3 * 4096);
    model->followConditionMark(player);
    EXPECT_EQ(marks.placed[100].x, 2 * 4096);
    // Following uses attach point 0: x and z come from the chest, but y is the member's own 0 and
    // not the joint's 12.0.
    EXPECT_EQ(marks.placed[100].y, 0);
    EXPECT_EQ(marks.placed[100].z, -5 * 4096);
}

// The five attach points of a mark, for a member of full size, a small one, and one whose
// joints are not registered.
TEST_F(PlayerModelTest, ConditionMarkAttachPoints)
{
    model->buildModelNow(player, false);
    constexpr s32 u = 4096;
    // The height is 1.0 rather than 0, so a point measured from the ground instead of from the
    // member would be off by one.
    player.position = {7 * u, 1 * u, 3 * u};
    struct Row {
        const char* name;
        s32 condition;  // -1 none
        bool joints;
        u8 point;
        FixedVec3 at;
    };
    // Mini and frog halve the raises of points 1 and 3, 36.0 to 18.0 and 60.0 to 30.0, so y is 1 +
    // 18 = 19 and 1 + 30 = 31. A pig keeps the full raise. The head points add to the joint: point
    // 2 adds 1.0 to z, 6 to 7, and point 4 adds 32.0 to y, 30 to 62. If its joint is not found,
    // point 0 uses the position and point 4 the position raised by 60.0.
    const Row rows[] = {
        {"chest x and z", -1, true, 0, {2 * u, 1 * u, -5 * u}},
        {"36.0 up", -1, true, 1, {7 * u, 37 * u, 3 * u}},
        {"head, then z + 1.0", -1, true, 2, {4 * u, 30 * u, 7 * u}},
        {"60.0 up", -1, true, 3, {7 * u, 61 * u, 3 * u}},
        {"32.0 over the head", -1, true, 4, {4 * u, 62 * u, 6 * u}},
        {"other: the position", -1, true, 5, {7 * u, 1 * u, 3 * u}},
        {"mini: 18.0 up", cond::kMini, true, 1, {7 * u, 19 * u, 3 * u}},
        {"mini: 30.0 up", cond::kMini, true, 3, {7 * u, 31 * u, 3 * u}},
        {"frog: 18.0 up", cond::kFrog, true, 1, {7 * u, 19 * u, 3 * u}},
        {"pig: full size", cond::kPig, true, 3, {7 * u, 61 * u, 3 * u}},
        {"no chest: the position", -1, false, 0, {7 * u, 1 * u, 3 * u}},
        {"no head: 60.0 up", -1, false, 4, {7 * u, 61 * u, 3 * u}},
    };
    s16 sub = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        record.getConditions().clearAll();
        if (r.condition >= 0) setCondition(r.condition);
        port.joints.clear();
        if (r.joints) {
            port.joints["mune"] = {2 * u, 12 * u, -5 * u};
            port.joints["atama"] = {4 * u, 30 * u, 6 * u};
        }
        // A new sub number for each row makes it a different mark from the one the row before left
        // running, so its place is set afresh.
        const s32 handle = model->setConditionEffect(player, 670, ++sub, r.point);
        ASSERT_GE(handle, 100);
        EXPECT_EQ(marks.placed[handle].x, r.at.x);
        EXPECT_EQ(marks.placed[handle].y, r.at.y);
        EXPECT_EQ(marks.placed[handle].z, r.at.z);
    }
}

// The hand items follow every body motion with its loop and blend, except the down motion,
// for which they only stop their own idle motion.
TEST_F(PlayerModelTest, HandItemsFollowTheBodyExceptWhenDown)
{
    RecordingHands hands;
    services.hands = &hands;
    model = std::make_unique<PlayerModel>(services);
    model->buildModelNow(player, false);
    // The build has already started a standby motion, and its hand calls are not part of this
    // check.
    hands.log.clear();
    model->startMotion(player, 2004, true, 5);
    model->startMotion(player, 2003, false, 4);
    model->startMotion(player, 2001, false, 0);
    // Both hands are called for each motion, hand 0 first, under the member's party position 1.
    // The down motion 2003 produces no follow line at all.
    EXPECT_EQ(hands.log, (std::vector<std::string>{"follow 1 0 2004 1 5", "follow 1 1 2004 1 5", "stop 1 0", "stop 1 1",
                                                   "follow 1 0 2001 0 0", "follow 1 1 2001 0 0"}));
}

// A fallen member is not turned to stone on the model.
TEST_F(PlayerModelTest, FallenMemberKeepsItsPaletteUnderStone)
{
    model->buildModelNow(player, false);
    setCondition(cond::kStone);
    setCondition(cond::kDeath);
    model->updateStoneLook(player);
    // Death outweighs stone even though both are set, so the member is not marked as shown in
    // stone and its body keeps moving.
    EXPECT_EQ(player.stoneShown, 0);
    EXPECT_EQ(port.models[0].palette, "");
    EXPECT_FALSE(port.models[0].paused);
}

// A held motion (in the battle's list) stays when the member turns to stone or is held by
// condition 16: the body freezes in it at its frame; another motion gives way to standing.
TEST_F(PlayerModelTest, HeldMotionFreezesInPlace)
{
    orvtool::BattleParamDesc d = Params();
    // Puts 2001 in the list of held motions, which Params leaves out. The parameters are parsed
    // again before the model is built and replace those from SetUp.
    d.ids = {2001};
    pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    model->buildModelNow(player, false);

    port.models[0].motion = 2001;
    port.models[0].frame = 12;
    setCondition(cond::kStone);
    model->updateStoneLook(player);
    EXPECT_EQ(port.models[0].motion, 2001);
    EXPECT_EQ(port.models[0].frame, 12);
    EXPECT_EQ(player.savedMotionId, 2001);
    EXPECT_EQ(player.savedMotionFrame, 12);
    EXPECT_EQ(port.models[0].palette, "p03_00_stone");

    // Leaves the stone look behind before the second part, so that the freeze below comes from
    // condition 16 alone.
    record.getConditions().clearAll();
    model->updateStoneLook(player);
    // The saved motion and frame are taken while none is held, so they must be reset to -1 by hand
    // or the values 2001 and 12 from the stone part would stay.
    player.savedMotionId = -1;
    player.savedMotionFrame = -1;
    port.models[0].motion = 2001;
    port.models[0].frame = 9;
    port.models[0].paused = false;
    setCondition(cond::kLongTimer);
    model->refreshConditionMarks(player);
    EXPECT_EQ(port.models[0].motion, 2001);
    EXPECT_TRUE(port.models[0].paused);
    EXPECT_EQ(player.savedMotionId, 2001);
    EXPECT_EQ(player.savedMotionFrame, 9);

    // Reset again for the third part, for the same reason.
    player.savedMotionId = -1;
    player.savedMotionFrame = -1;
    port.models[0].motion = 2002;
    port.models[0].frame = 9;
    model->refreshConditionMarks(player);
    EXPECT_EQ(port.models[0].motion, 2004) << "not held: standing";
    EXPECT_EQ(player.savedMotionId, 2004);
    // Starting 2004 put the body at frame 0, and that frame is saved, not the 9 at which 2002 was
    // showing.
    EXPECT_EQ(player.savedMotionFrame, 0);
}

// Under condition 16 the motion and the frame the body froze in are taken once: later refreshes
// keep them, whatever the model shows by then.
TEST_F(PlayerModelTest, Condition16KeepsTheMotionAndFrameItFirstFrozeIn)
{
    orvtool::BattleParamDesc d = Params();
    d.ids = {2001};
    pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    model->buildModelNow(player, false);
    player.savedMotionId = -1;
    player.savedMotionFrame = -1;
    port.models[0].motion = 2001;
    port.models[0].frame = 9;
    setCondition(cond::kLongTimer);
    model->refreshConditionMarks(player);
    EXPECT_EQ(player.savedMotionId, 2001);
    EXPECT_EQ(player.savedMotionFrame, 9);

    // Moves the body on behind the model's back. The saved frame has to stay 9, since it is taken
    // at the first freeze and not at each refresh.
    port.models[0].frame = 15;
    model->refreshConditionMarks(player);
    EXPECT_EQ(player.savedMotionFrame, 9);

    port.models[0].motion = 2002;  // not held: the body stands, without blend
    port.log.clear();
    model->refreshConditionMarks(player);
    // Blend 0 matters because the body is about to be paused: a blended start would stop partway
    // between two poses. The saved pair stays at 2001 and 9 although the body now shows 2004.
    EXPECT_EQ(port.log, std::vector<std::string>{"start 2004/0"});
    EXPECT_EQ(player.savedMotionId, 2001);
    EXPECT_EQ(player.savedMotionFrame, 9);
}

// Turning to stone takes away the condition mark the member showed.
TEST_F(PlayerModelTest, TurningToStoneTakesAwayTheConditionMark)
{
    model->buildModelNow(player, false);
    setCondition(cond::kPoison);
    model->refreshConditionMarks(player);
    ASSERT_TRUE(model->isConditionEffect(player, 670, 1));
    // Kept before the stone update, which sets the member's handle to -1.
    const s32 handle = player.conditionEffect;
    setCondition(cond::kStone);
    model->updateStoneLook(player);
    EXPECT_FALSE(model->isConditionEffect(player, 670, 1));
    EXPECT_EQ(player.conditionEffect, -1);
    EXPECT_EQ(marks.destroyed, std::vector<s32>{handle});
}

// A member already shown in stone is left as it is by a further look at its stone: the body is
// not started again and keeps the frame it froze at.
TEST_F(PlayerModelTest, StoneLookIsTakenOnlyOnce)
{
    model->buildModelNow(player, false);
    // Not a held motion here, so the first look at the stone starts 2004 at frame 0, and 0 is the
    // frame it saves.
    port.models[0].motion = 2001;
    setCondition(cond::kStone);
    model->updateStoneLook(player);
    ASSERT_EQ(player.stoneShown, 1);
    port.models[0].frame = 7;
    port.log.clear();
    model->updateStoneLook(player);
    // An empty log means that no motion was started. A second start would also have set the frame
    // back from 7 to 0.
    EXPECT_TRUE(port.log.empty());
    EXPECT_EQ(port.models[0].frame, 7);
    EXPECT_EQ(player.savedMotionFrame, 0);
}

// While the motion lock (battle flag 50) is on, starting a motion leaves the body alone.
TEST_F(PlayerModelTest, LockedMotionIsNotStarted)
{
    model->buildModelNow(player, false);
    port.log.clear();
    player.setBattleFlag(50);
    model->startMotion(player, 2001, true, 0);
    EXPECT_TRUE(port.log.empty());
    // 2004 comes from the build, before the lock was set.
    EXPECT_EQ(port.models[0].motion, 2004);
    player.clearBattleFlag(50);
    model->startMotion(player, 2001, true, 0);
    EXPECT_EQ(port.log, std::vector<std::string>{"start 2001/0"});
}

// Either stance (battle flag 3, defend, or 4, endure) stands the member on guard.
TEST_F(PlayerModelTest, EitherStanceStandsOnGuard)
{
    for (s32 stance : {3, 4}) {
        SCOPED_TRACE(stance);
        BattlePlayer member;
        member.partyData = &record;
        member.characterId = kCharacter;
        // A position of its own, different from the fixture's player. The port collects one model
        // per pass, so the checks go through modelIndex instead of index 0.
        member.partyPosition = 2;
        model->buildModelNow(member, false);
        const s32 m = member.modelIndex;
        member.setBattleFlag(stance);
        model->playStandbyMotion(member, 5);
        EXPECT_EQ(port.models[static_cast<size_t>(m)].motion, 2002);
        // The requested blend of 5 is dropped; the guard pose is taken at once.
        EXPECT_EQ(port.log.back(), "start 2002/0");
    }
}

// A member charged up shows mark (670, 10) a little above it, one whose intellect is doubled
// mark (670, 9) higher up; the charge comes first.
TEST_F(PlayerModelTest, ChargeAndDoubledIntellectMarks)
{
    model->buildModelNow(player, false);
    player.intellectBoost = 1;
    model->refreshConditionMarks(player);
    EXPECT_TRUE(model->isConditionEffect(player, 670, 9));
    // Doubled intellect uses attach point 3, 60.0 above a member standing at 0; the charge uses
    // point 1, 36.0 above it.
    EXPECT_EQ(marks.placed[player.conditionEffect].y, 60 * 4096);
    // intellectBoost stays set, so the second refresh really has to choose between the two.
    player.chargeLevel = 1;
    model->refreshConditionMarks(player);
    EXPECT_TRUE(model->isConditionEffect(player, 670, 10));
    EXPECT_EQ(marks.placed[player.conditionEffect].y, 36 * 4096);
}

// A monster shaped like a member and numbered 215 does not kneel near death: it stands.
TEST_F(PlayerModelTest, Monster215StandsNearDeath)
{
    class Shaped : public BattlePlayer {
    public:
        s32 getMonsterId() const override { return id; }
        s32 id = 215;
    };
    for (s32 id : {215, 214}) {
        SCOPED_TRACE(id);
        Shaped m;
        // 214 is the counterexample: the same shape, side and character must still kneel in 2001,
        // so the exception hangs on the number and not on being a monster.
        m.id = id;
        m.side = BattlePlayer::kSideMonster;
        m.partyData = &record;
        m.characterId = kCharacter;
        model->buildModelNow(m, false);
        // Set after the build, so the body is already standing in 2004. For 215 the rule then
        // simply keeps it.
        setCondition(cond::kNearDeath);
        model->playStandbyMotion(m, 0);
        EXPECT_EQ(port.models[static_cast<size_t>(m.modelIndex)].motion, id == 215 ? 2004 : 2001);
        // The record is shared with the next pass, whose build should begin without near death.
        record.getConditions().clearAll();
        model->releaseModel(m);
    }
}

// Every body motion started is reported on the console with the member, the motion, its loop
// and its blend frames.
TEST_F(PlayerModelTest, StartedMotionIsReportedOnTheConsole)
{
    // Built before the capture begins, so its own standby motion is not in the captured text.
    model->buildModelNow(player, false);
    testing::internal::CaptureStdout();
    model->startMotion(player, 2001, false, 4);
    model->startMotion(player, 2004, true, 0);
    // The printed ID is the character number 3, not party position 1. Each report begins and ends
    // with a line break, which leaves an empty line between two of them; the test fixes the text
    // to the character.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nstartMotion: playerID:3    2001 false 4\n\nstartMotion: playerID:3    2004 true 0\n");
}

// A pig's model sits at its own height offset and scale, and the member's own model is
// refused while it is a pig or a frog.
TEST_F(PlayerModelTest, PigModelAndNoOwnModelForAnAnimal)
{
    setCondition(cond::kPig);
    model->buildModelNow(player, false);
    EXPECT_EQ(port.models[0].name, "p41_00");
    EXPECT_EQ(port.models[0].offset.y, 2408);
    // 12291 * 3277 >> 12 = 9833, the same factor as for a frog but without the mini half.
    EXPECT_EQ(port.models[0].scale.x, static_cast<Fixed32>(((3LL * 4096 + 3) * 3277) >> 12));
    for (const s32 form : {cond::kPig, cond::kFrog}) {
        BattlePlayer other;
        other.partyData = &record;
        other.characterId = kCharacter;
        record.getConditions().clearAll();
        setCondition(form);
        EXPECT_FALSE(model->createOwnModelAsync(other, false)) << form;
        // A refusal returns false and leaves the load state untouched, so the caller can still
        // create the animal's model for the same member.
        EXPECT_EQ(other.displayState, PlayerModel::kNoModel) << form;
    }
    EXPECT_EQ(port.models.size(), 1u);
}

}  // namespace

namespace {

// In the alternate form a member poses and moves with the companion's rows (character 4): the
// poise of its weapon row of kind 0, and its motion set.
TEST_F(PlayerModelTest, AlternateFormPosesWithTheCompanionsRows)
{
    orvtool::BattleParamDesc d = Params();
    orvtool::Bytes companion(24, 0);
    // Byte 13 is the second lowest of the size at bytes 12 to 15, so 0x10 there means 0x1000, or
    // 4096.
    companion[13] = 0x10;  // model size 1.0
    companion[16] = 57;    // motion set
    // Rows 0 to 3 exist already, so the appended row is number 4, the one the alternate form
    // reads.
    d.characterRows.push_back(companion);
    // The first index is the character and the second the weapon kind. 77 lies outside the 10 to
    // 32 that Params hands out, so it can come from this row alone.
    d.weapons[4][0].word = 77;
    pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    // Set before the build, because the form decides which rows the motion names are made from.
    player.setBattleFlag(PlayerModel::kFlagAlternate);
    model->buildModelNow(player, false);
    const std::vector<std::string>& motions = port.models[0].motions;
    ASSERT_GE(motions.size(), 5u);
    EXPECT_EQ(motions[1], "b_pc_form_02");
    EXPECT_EQ(motions[3], "b_poise077");
    EXPECT_EQ(motions[4], "b_p0057");

    player.pairAbility = 1;
    // Command 2 leads to the weapon poise, so the motion is the poise number itself: 77 from row
    // 4, where character 3's own row would give 10.
    player.actions[0].command = 2;
    model->playStandbyMotion(player, 0);
    EXPECT_EQ(port.models[0].motion, 77);
}


// The body shows only for a requested state of exactly 1 and never while the model or its
// motions load; a hand shows for any non-zero request when its flag is set, not while loading
// and not on a frog.
TEST_F(PlayerModelTest, BodyAndHandsShowOnlyWhenAskedAndLoaded)
{
    class ShownHands : public RecordingHands {
    public:
        // The parameter hides the member array of the same name, so this-> is needed to reach it.
        void setShown(s32, u32 hand, bool shown) override { this->shown[hand] = shown; }
        // Starting at true means that hand 1 has to be hidden explicitly to pass; a call that
        // never came would be noticed.
        bool shown[2] = {true, true};
    } hands;
    services.hands = &hands;
    model = std::make_unique<PlayerModel>(services);
    model->buildModelNow(player, false);
    const s32 m = player.modelIndex;
    ASSERT_GE(m, 0);
    player.weaponShown[0] = 1;
    player.weaponShown[1] = 0;
    struct Row {
        s32 state;
        u8 request;
        bool bodyHidden, hand0;
    };
    // The two rules part on request 2, which hides the body but shows the hand, and on request 0,
    // which hides both. kHandsLoading does not count as loading here: by then the model and its
    // motions are in place, so the body may already be seen.
    const Row rows[] = {
        {PlayerModel::kReady, 1, false, true},          {PlayerModel::kReady, 2, true, true},
        {PlayerModel::kReady, 0, true, false},          {PlayerModel::kLoading, 1, true, false},
        {PlayerModel::kMotionsLoading, 1, true, false}, {PlayerModel::kHandsLoading, 1, false, true},
    };
    for (const Row& r : rows) {
        player.displayState = r.state;
        player.pendingModelState = r.request;
        model->onModelStateRequest(player);
        EXPECT_EQ(port.models[m].hidden, r.bodyHidden) << r.state << " " << int(r.request);
        EXPECT_EQ(hands.shown[0], r.hand0) << r.state << " " << int(r.request);
        EXPECT_FALSE(hands.shown[1]) << "hand 1 is not to be shown";
    }
    player.displayState = PlayerModel::kReady;
    player.pendingModelState = 1;
    setCondition(4);  // a frog holds nothing
    model->onModelStateRequest(player);
    EXPECT_FALSE(hands.shown[0]);
}


// A model built or loaded to keep its effects leaves the condition mark (and the stone look)
// as they are; otherwise the mark is made for the member's condition.
TEST_F(PlayerModelTest, KeepingEffectsLeavesTheConditionMarkAlone)
{
    setCondition(7);
    model->buildModelNow(player, true);
    // Condition 7 was set before the build, so the mark is held back by the argument alone. The
    // second build passes false under the same condition and creates it.
    EXPECT_TRUE(marks.created.empty()) << "built keeping its effects";
    model->releaseModel(player);
    model->buildModelNow(player, false);
    EXPECT_EQ(marks.created.size(), 1u);
    model->releaseModel(player);

    marks.created.clear();
    setCondition(cond::kStone);
    ASSERT_TRUE(model->createOwnModelAsync(player, true));
    // onModelLoaded does all the work in the loop condition. The limit of 10 frames turns a load
    // that never completes into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 10 && !model->onModelLoaded(player); ++frame) {
    }
    ASSERT_EQ(player.displayState, PlayerModel::kReady);
    EXPECT_TRUE(marks.created.empty()) << "loaded keeping its effects";
    EXPECT_EQ(player.stoneShown, 0);
    model->releaseModel(player);
    // The same condition loaded with false: the stone look is then taken on by the time the load
    // is complete.
    ASSERT_TRUE(model->createOwnModelAsync(player, false));
    for (int frame = 0; frame < 10 && !model->onModelLoaded(player); ++frame) {
    }
    ASSERT_EQ(player.displayState, PlayerModel::kReady);
    EXPECT_EQ(player.stoneShown, 1);
}

// A release clears both model flags, the load state and the motion states; a fade-in with no
// model is done at once and touches nothing.
TEST_F(PlayerModelTest, ReleaseClearsTheModelFlagsAndFadeInWithoutAModelIsDone)
{
    model->buildModelNow(player, false);
    ASSERT_TRUE(player.isBattleFlag(PlayerModel::kFlagModelSet));
    ASSERT_TRUE(player.isBattleFlag(PlayerModel::kFlagMotionsSet));
    // Arbitrary values other than -1, so that the reset by the release can be seen.
    player.currentMotionState = 5;
    player.requestedMotionState = 6;
    model->releaseModel(player);
    EXPECT_FALSE(player.isBattleFlag(PlayerModel::kFlagModelSet));
    EXPECT_FALSE(player.isBattleFlag(PlayerModel::kFlagMotionsSet));
    EXPECT_EQ(player.modelIndex, -1);
    EXPECT_EQ(player.displayState, PlayerModel::kNoModel);
    EXPECT_EQ(player.currentMotionState, -1);
    EXPECT_EQ(player.requestedMotionState, -1);

    // The model slot is still there on the port: its alpha must stay.
    port.models[0].alpha = 0;
    // Gives the member a usable index again while its flags and load state remain cleared. The
    // index by itself must not count as a model: a fade of 4 steps would otherwise raise the alpha
    // to 25.
    player.modelIndex = 0;
    EXPECT_TRUE(model->fadeInStep(player, 4));
    EXPECT_EQ(port.models[0].alpha, 0);
    player.modelIndex = -1;
}

}  // namespace
