// A party member's frog, pig and mini forms over a recording character manager: the
// condition table's refusal, the load that must be settled, the names of the form models,
// and what a return to human undoes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/byte_span.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/player_form/player_forms.h"
#include "user/battle/player_model/player_model.h"
#include "user/character/player/player.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using namespace btl;

// Turns one party member into a frog, pig or mini and back, and checks the conditions, models,
// scales and facing against fakes. The fixture writes small condition and battle parameter tables,
// loads them into their singletons, and builds a PlayerModel and a PlayerForms on the same
// FakePort and FakeHands. A frog or pig change releases the member's model and asks the port for
// another, while a mini change rescales the model in place. Nothing here advances a load, so tests
// set displayState to kReady by hand before a further change.
constexpr s32 kFrog = 4, kMini = 6, kPig = 12, kBlocksFrog = 20, kBlocksMini = 21;
// Picks the row of the character table and goes into the model names: p03_00 is the member's own
// model, and 3 + 25 gives the frog's texture p28_00.
constexpr s32 kCharacter = 3;
// 12294, a little over 3 in 4096ths. It divides evenly by 2, 3 and 6, so the expected scales are
// exact: half is 6147 and 4 * 12294 / 6 is 8196.
constexpr Fixed32 kSize = 3 * 4096 + 6;

// A model handle is an index into models. Released entries stay in the list, so handles count up
// from 0 in order of creation and old models can still be inspected. A new entry has a zero scale,
// which the tests read as "no scale was set".
class FakePort : public PlayerModelPort {
public:
    struct Model {
        std::string name, texture;
        bool hidden = false;
        FixedVec3 position{}, scale{}, shadow{};
        u16 angleY = 0;
    };
    s32 createAsync(const char* m, const char* t, bool) override
    {
        // The entry is added even when the call is set to fail; the -1 alone tells the forms that
        // the create failed.
        models.push_back({m, t});
        return failCreate ? -1 : static_cast<s32>(models.size() - 1);
    }
    s32 createNow(const char* m, const char* t) override { return createAsync(m, t, false); }
    void release(s32 m) override { released.push_back(m); }
    // No load is reported as running; the loading states in these tests come from the player's
    // displayState.
    bool isAnyLoading() const override { return false; }
    bool isAnyMotionLoading() const override { return false; }
    void addMotion(s32, const char*, bool) override {}
    void removeMotion(s32, const char*) override {}
    // This and the other setters index models directly, so m must be a handle that a successful
    // create returned.
    void setHidden(s32 m, bool h) override { models[m].hidden = h; }
    void registerJoint(s32, const char*) override {}
    void prepare(s32) override {}
    void reregisterShadowJoint(s32) override {}
    void setPosition(s32 m, const FixedVec3& p) override { models[m].position = p; }
    void setRotation(s32 m, u16, u16 y, u16) override { models[m].angleY = y; }
    void setOffsetPosition(s32, const FixedVec3&) override {}
    void setScale(s32 m, const FixedVec3& s) override { models[m].scale = s; }
    void setShadowScale(s32 m, const FixedVec3& s) override { models[m].shadow = s; }
    void loadPalette(s32, const char*) override {}
    bool isMotionRegistered(s32, s32) const override { return true; }
    void startMotion(s32, s32, bool, s32) override {}
    s32 getMotionId(s32) const override { return -1; }
    s32 getMotionFrame(s32) const override { return 0; }
    s32 getMotionLastFrame(s32) const override { return 0; }
    void setMotionFrame(s32, s32) override {}
    void setMotionPause(s32, bool) override {}
    void setAlpha(s32, s32) override {}
    s32 getAlpha(s32) const override { return 100; }
    void setShadowAlpha(s32, s32) override {}
    s32 getShadowAlpha(s32) const override { return 31; }
    bool getJointPoint(s32, const char*, const FixedVec3&, FixedVec3*) const override { return false; }

    std::vector<Model> models;
    std::vector<s32> released;
    bool failCreate = false;
};

class FakeHands : public PlayerHandModels {
public:
    void load(s32, u32, s32, s32, bool) override {}
    void empty(s32, u32) override {}
    bool hasModel(s32, u32) const override { return true; }
    bool isLoadPending(s32, u32) const override { return false; }
    // Packs a call into one number: member * 10 + hand, plus 100 if shown. Hand 1 of member 2
    // gives 121 when shown and 21 when hidden.
    void setShown(s32 member, u32 hand, bool shown) override { shownHands.push_back(member * 10 + static_cast<s32>(hand) + (shown ? 100 : 0)); }
    void setAlpha(s32, u32, s32) override {}
    void followMotion(s32, u32, s32, bool, s32) override {}
    void stopIdleMotion(s32, u32) override {}
    void update(s32, u32) override {}
    void moveTo(s32, u32, const FixedVec3&) override {}
    std::vector<s32> shownHands;
};

class PlayerFormsTest : public orvtest::ScratchDataTreeTest {
protected:
    // The tables are loaded first. The services are filled in before PlayerModel and PlayerForms
    // are built from them, and the model comes before the forms that refer to it. Last comes a
    // member in party place 2.
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        // Condition 20 blocks the frog, condition 21 the mini form; nothing blocks the pig.
        std::vector<orvtool::ConditionDesc> conditions;
        for (s16 n = 0; n <= 38; ++n) {
            orvtool::ConditionDesc c;
            c.number = n;
            // blocking is a mask with one bit per condition number: bit 20 in the frog's row makes
            // a member with condition 20 refuse the frog.
            if (n == kFrog) c.blocking = 1ull << kBlocksFrog;
            if (n == kMini) c.blocking = 1ull << kBlocksMini;
            conditions.push_back(c);
        }
        put("condition_parameter.bbd", orvtool::WriteConditionTable(conditions));
        common::ConditionParameter::instance().load();
        orvtool::BattleParamDesc d;
        // Rows 0 to 3, so that kCharacter has one. The others hold 4096, so a size read from the
        // wrong row would show in the scales.
        for (s32 i = 0; i <= kCharacter; ++i) {
            orvtool::Bytes row(24, 0);
            const s32 size = i == kCharacter ? kSize : 4096;
            // The size sits at byte 12, low byte first: 12294 is 0x3006 and is stored as 06 30 00
            // 00.
            for (int b = 0; b < 4; ++b) row[12 + b] = static_cast<u8>(size >> (8 * b));
            d.characterRows.push_back(row);
        }
        pack = orvtool::WriteBattleParamPack(d);
        ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
        BattleParameter::instance().setPartyLayoutId(0);  // no such layout: home facing 0
        services.port = &port;
        services.hands = &hands;
        model = std::make_unique<PlayerModel>(services);
        forms = std::make_unique<PlayerForms>(*model, services);
        record.getConditions().clearAll();
        player.partyData = &record;
        player.characterId = kCharacter;
        player.partyPosition = 2;
        player.active = 1;
        player.side = BaseBattleCharacter::kSideParty;
        // A ready model of its own.
        player.modelIndex = port.createAsync("p03_00", "p03_00", false);
        player.displayState = PlayerModel::kReady;
    }
    void TearDown() override
    {
        // fighterServices() outlives the test and may hold a pointer to this fixture's forms, so
        // it is reset before they are destroyed. The two parameter singletons are emptied for the
        // same reason: the next test must not start with these tables.
        fighterServices() = {};
        record.getConditions().clearAll();
        BattleParameter::instance().clear();
        common::ConditionParameter::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    bool has(s32 c) { return record.getConditions().test(c); }

    // A member, so that the bytes given to parse() by pointer and length last as long as the test.
    orvtool::Bytes pack;
    FakePort port;
    FakeHands hands;
    PlayerModelServices services;
    std::unique_ptr<PlayerModel> model;
    // Declared after model, so it is destroyed before the model it was built on.
    std::unique_ptr<PlayerForms> forms;
    pl::Player record{-1};
    BattlePlayer player;
};

// A refused change must leave the condition, the model and the release list as they were. The
// forced one gets past the table, swaps handle 0 for handle 1 and also takes the frog out of
// actionConditions.
TEST_F(PlayerFormsTest, FrogIsRefusedByTheConditionTableUnlessForced)
{
    record.getConditions().set(kBlocksFrog);
    EXPECT_FALSE(forms->toFrog(player, false));
    EXPECT_FALSE(has(kFrog));
    EXPECT_EQ(player.modelIndex, 0);
    EXPECT_TRUE(port.released.empty());

    player.actionConditions.set(kFrog);
    EXPECT_TRUE(forms->toFrog(player, true));
    EXPECT_TRUE(has(kFrog));
    EXPECT_FALSE(player.actionConditions.test(kFrog));
    EXPECT_EQ(port.released, std::vector<s32>({0}));
    ASSERT_EQ(player.modelIndex, 1);
    EXPECT_EQ(port.models[1].name, "p25_00");
    EXPECT_EQ(port.models[1].texture, "p28_00");  // character 3 + 25
    EXPECT_TRUE(port.models[1].hidden);
    EXPECT_EQ(player.displayState, PlayerModel::kLoading);
    EXPECT_EQ(player.keepEffectsOnLoad, 1);
    // The new model starts hidden, and this 1 is the request to show it once it has loaded.
    EXPECT_EQ(player.pendingModelState, 1);
}

// The base class reaches PlayerForms through fighterServices().formChanges; while that is empty,
// toPig() just returns false.
TEST_F(PlayerFormsTest, BaseSlotsReachTheFormsOnlyWhenInstalled)
{
    BaseBattleCharacter& base = player;
    EXPECT_FALSE(base.toPig(0));
    fighterServices().formChanges = forms.get();
    EXPECT_TRUE(base.toPig(0));
    EXPECT_TRUE(has(kPig));
    EXPECT_EQ(port.models[player.modelIndex].name, "p41_00");
    // Character 3 + 41, the same rule as for the frog with the pig's own number.
    EXPECT_EQ(port.models[player.modelIndex].texture, "p44_00");
    EXPECT_EQ(player.keepEffectsOnLoad, 0);
}

TEST_F(PlayerFormsTest, NoChangeWhileAModelLoads)
{
    player.displayState = PlayerModel::kMotionsLoading;
    // Forced, to show that force overrides the condition table but not a load under way.
    EXPECT_FALSE(forms->toPig(player, true));
    EXPECT_FALSE(has(kPig));
    EXPECT_TRUE(port.released.empty());
}

TEST_F(PlayerFormsTest, PigThenMiniThenReturnLeavesTheMiniScale)
{
    ASSERT_TRUE(forms->toPig(player, false));
    const s32 pigModel = player.modelIndex;
    player.displayState = PlayerModel::kReady;
    // The mini form is laid over the pig: it scales the pig's model at once and doesn't ask the
    // port for a new one.
    forms->toMini(player, false);
    EXPECT_TRUE(has(kMini));
    EXPECT_EQ(port.models[pigModel].scale.x, kSize / 2);
    EXPECT_EQ(port.models[pigModel].shadow.x, 4 * kSize / 6);
    // Only the shadow's x and z shrink, to 8196; y keeps the full 12294.
    EXPECT_EQ(port.models[pigModel].shadow.y, kSize);
    EXPECT_EQ(port.models[pigModel].shadow.z, 4 * kSize / 6);
    // Member 2, hands 0 and 1, both shown.
    EXPECT_EQ(hands.shownHands, std::vector<s32>({120, 121}));

    // With both forms on, one call undoes the pig and leaves the mini condition in place for the
    // new model.
    forms->returnToHuman(player);
    EXPECT_FALSE(has(kPig));
    EXPECT_TRUE(has(kMini));
    ASSERT_NE(player.modelIndex, pigModel);
    EXPECT_EQ(port.models[player.modelIndex].name, "p03_00");
    EXPECT_TRUE(port.models[player.modelIndex].hidden);
    EXPECT_EQ(player.displayState, PlayerModel::kLoading);
    // The new model is not scaled here: its set-up applies the mini form when it is ready.
    EXPECT_EQ(port.models[player.modelIndex].scale.x, 0);
}

// The mini form never left handle 0, so the return only rescales it, to twice the mini values:
// 12294 for the scale and 4 * 12294 / 3 = 16392 for the shadow's x and z. Nothing is released.
TEST_F(PlayerFormsTest, ReturnFromMiniRestoresTheFullScale)
{
    forms->toMini(player, false);
    forms->returnToHuman(player);
    EXPECT_FALSE(has(kMini));
    EXPECT_EQ(port.models[0].scale.x, kSize);
    EXPECT_EQ(port.models[0].shadow.x, 4 * kSize / 3);
    EXPECT_EQ(port.models[0].shadow.y, kSize);
    EXPECT_EQ(port.models[0].shadow.z, 4 * kSize / 3);
    EXPECT_TRUE(port.released.empty());
}

// A frog's new model, and a member back from the mini form, face the home angle of the member's
// place (90 degrees here).
TEST_F(PlayerFormsTest, FormChangesTurnTheMemberToItsHomeAngle)
{
    orvtool::BattleParamDesc d;
    // This pack takes the place of the one from SetUp, so the character rows have to be written
    // again.
    for (s32 i = 0; i <= kCharacter; ++i) {
        orvtool::Bytes row(24, 0);
        const s32 size = i == kCharacter ? kSize : 4096;
        for (int b = 0; b < 4; ++b) row[12 + b] = static_cast<u8>(size >> (8 * b));
        d.characterRows.push_back(row);
    }
    orvtool::LayoutDesc layout;
    layout.id = 0;
    // The second index is the member's party place. 90 degrees becomes 16384 in the calls below, a
    // quarter of the 65536 steps in a u16 turn.
    layout.home[0][2].direction = 90 * 4096;
    d.layouts.push_back(layout);
    pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    BattleParameter::instance().setPartyLayoutId(0);
    fightertest::RecordingModels turns;
    // The turns go to this recorder and not to FakePort, so the angle is checked in its call list.
    fighterServices().models = &turns;

    forms->toMini(player, false);
    forms->returnToHuman(player);
    // The numbers are the model handle and the x, y and z angles. Two calls leave one entry, so
    // going mini does not turn the member.
    EXPECT_EQ(turns.calls, std::vector<std::string>({"rotation 0 0 16384 0"})) << "back from the mini form";

    turns.calls.clear();
    ASSERT_TRUE(forms->toFrog(player, false));
    EXPECT_EQ(turns.calls, std::vector<std::string>({"rotation 1 0 16384 0"})) << "the frog's model";
}

TEST_F(PlayerFormsTest, FrogReturnsToItsOwnModelHiddenUntilLoaded)
{
    ASSERT_TRUE(forms->toFrog(player, false));
    // Stands for the end of the frog model's load, which nothing in the test would bring about.
    player.displayState = PlayerModel::kReady;
    forms->returnToHuman(player);
    EXPECT_FALSE(has(kFrog));
    EXPECT_EQ(port.models[player.modelIndex].name, "p03_00");
    EXPECT_TRUE(port.models[player.modelIndex].hidden);
    EXPECT_EQ(player.displayState, PlayerModel::kLoading);
}

TEST_F(PlayerFormsTest, FrogAndPigTogetherReturnThroughThePigStep)
{
    ASSERT_TRUE(forms->toFrog(player, false));
    player.displayState = PlayerModel::kReady;
    // Set straight on the record, so that both conditions hold while the model is still the
    // frog's.
    record.getConditions().set(kPig);
    forms->returnToHuman(player);
    EXPECT_FALSE(has(kFrog));
    EXPECT_FALSE(has(kPig));
    EXPECT_EQ(port.models[player.modelIndex].name, "p03_00");
}

// EXPECT_DEATH runs its statement in a child process, so the frog's failure leaves the player
// unchanged for the pig's. The message is a regular expression, hence the escaped dot.
TEST_F(PlayerFormsTest, FailedFormModelIsFatal)
{
    port.failCreate = true;
    EXPECT_DEATH(forms->toFrog(player, false), "frog model create failed\\.");
    EXPECT_DEATH(forms->toPig(player, false), "pig model create failed\\.");
}

}  // namespace

namespace {

// A form change waits for a settled model: refused while loading states 1 to 3 run, made with
// no model (0) or a ready one (4).
TEST_F(PlayerFormsTest, FormChangeOnlyWithASettledModel)
{
    const bool made[] = {true, false, false, false, true};
    for (s32 state = 0; state < 5; ++state) {
        // A pig made in one round leaves its condition and a new model handle behind; both are
        // reset so that each state is judged alone.
        record.getConditions().clearAll();
        player.modelIndex = 0;
        player.displayState = state;
        // Forced, so that only the loading state can refuse the change.
        EXPECT_EQ(forms->toPig(player, true), made[state]) << state;
        EXPECT_EQ(has(kPig), made[state]) << state;
    }
}

// A member back from the frog form asks to be shown once its own model has loaded.
TEST_F(PlayerFormsTest, MemberBackFromTheFrogAsksToBeShown)
{
    ASSERT_TRUE(forms->toFrog(player, false));
    player.displayState = PlayerModel::kReady;
    // The change to a frog can leave a 1 here; zeroing it shows that the 1 below comes from the
    // return.
    player.pendingModelState = 0;
    forms->returnToHuman(player);
    EXPECT_EQ(player.displayState, PlayerModel::kLoading);
    EXPECT_EQ(player.pendingModelState, 1);
}

// The mini form is refused by the condition table unless forced.
TEST_F(PlayerFormsTest, MiniIsRefusedByTheConditionTableUnlessForced)
{
    record.getConditions().set(kBlocksMini);
    forms->toMini(player, false);
    EXPECT_FALSE(has(kMini));
    // Still the zero of a new FakePort model: the refusal came before any scaling. The forced call
    // below brings it to 6147.
    EXPECT_EQ(port.models[0].scale.x, 0);
    forms->toMini(player, true);
    EXPECT_TRUE(has(kMini));
    EXPECT_EQ(port.models[0].scale.x, kSize / 2);
}

}  // namespace
