// The action-name presentation: which commands it presents, how long the name stands, the
// three close-up camera paths and the preparation motion it waits for.
#include <gtest/gtest.h>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

using btl::ActionPerformance;

class PerformanceTest : public PlayerActionTest {
protected:
    void SetUp() override
    {
        PlayerActionTest::SetUp();
        request.actionId = 99;
        request.actor = &player(0);
        playback->start(&request);
    }
    bool begin(u32 command, bool quick, s32 actor = 0)
    {
        player(actor).currentAction.command = command;
        return perf.start(*playback, &player(actor), quick);
    }
    // Updates until the presentation finishes; the number of updates, or -1.
    s32 runToEnd(s32 limit)
    {
        for (s32 n = 1; n <= limit; ++n) {
            if (perf.update()) return n;
        }
        return -1;
    }
    size_t indexOf(const std::string& line) const
    {
        for (size_t i = 0; i < log.lines.size(); ++i) {
            if (log.lines[i] == line) return i;
        }
        return log.lines.size();
    }

    ActionPerformance perf{world};
};

TEST(FixedLerp3, ShiftsTheSixtyFourBitProductArithmetically)
{
    FixedVec3 out{};
    btl::FixedLerp3(&out, FixedVec3{0, 100, -0x20000000}, FixedVec3{3, -100, 0x20000000}, 2048);
    EXPECT_EQ(out.x, 1);     // 3 * 2048 >> 12 = 1, no rounding term
    EXPECT_EQ(out.y, 0);     // -200 * 2048 >> 12 = -100
    EXPECT_EQ(out.z, 0);     // the product needs more than 32 bits
    btl::FixedLerp3(&out, FixedVec3{0, 0, 0}, FixedVec3{-3, 0, 0}, 2048);
    EXPECT_EQ(out.x, -2);    // arithmetic shift rounds towards minus infinity
}

TEST_F(PerformanceTest, CameraPathsPassExactPoints)
{
    struct Case {
        u8 path;
        Fixed32 t;
        FixedVec3 position;
    };
    const Case cases[] = {
        {0, 0, {56040, 18432, 153960}},
        {0, 2048, {70050, 29696, 192450}},
        {0, 4096, {84060, 40960, 230940}},
        {1, 0, {84060, 122880, 230940}},
        {1, 2048, {84060, 69632, 230940}},
        {1, 4096, {84060, 16384, 230940}},
        {2, 0, {0, 36864, 245760}},
        {2, 2048, {32100, 36864, 243660}},
        {2, 4096, {63600, 36864, 237360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path * 10000 + c.t);
        perf.moveCamera(c.path, c.t, 7);
        EXPECT_EQ(world.cameraPosition.x, c.position.x);
        EXPECT_EQ(world.cameraPosition.y, c.position.y);
        EXPECT_EQ(world.cameraPosition.z, c.position.z);
        EXPECT_EQ(world.cameraTarget.x, 0);
        EXPECT_EQ(world.cameraTarget.y, 7 * 4096);
        EXPECT_EQ(world.cameraTarget.z, 0);
    }
}

TEST_F(PerformanceTest, WhichCommandsArePresented)
{
    struct Case {
        u32 command;
        bool quick;
        bool presented;
    };
    const Case cases[] = {{1, false, false}, {1, true, true}, {13, false, false}, {13, true, false}, {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command * 10 + c.quick);
        EXPECT_EQ(begin(c.command, c.quick), c.presented);
    }
    EXPECT_FALSE(perf.start(*playback, nullptr, true));
}

TEST_F(PerformanceTest, NameStandsTwentyFourFramesOrFifteenWhenQuick)
{
    struct Case {
        u32 command;
        bool quick;
        std::string name;
        s32 closeFrame;  // updates until the top window closes
    };
    const Case cases[] = {
        {70, false, "top 60070", 25},            // a close-up: 1 waiting frame + 24
        {1, true, "topName 70251 60001", 16},    // quick: the name in word slot 0, 15 frames
        {4, false, "top 60000", 25},             // an item without ability: the ability of its id
        {166, true, "topNumber 70501 3", 16},
    };
    world.elixirs = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        ASSERT_TRUE(begin(c.command, c.quick));
        perf.update();
        EXPECT_EQ(perf.state, ActionPerformance::kShowing);
        perf.update();
        EXPECT_TRUE(log.has(c.name));
        s32 n = 2;
        while (!log.has("hidetop") && n < 40) {
            perf.update();
            ++n;
        }
        EXPECT_EQ(n, c.closeFrame);
        EXPECT_FALSE(perf.finished);
        perf.update();
        EXPECT_TRUE(perf.finished);
        EXPECT_TRUE(log.has("showHud"));
    }
}

TEST_F(PerformanceTest, CloseUpFollowsTheRandomPathAndRestoresTheBattle)
{
    for (u16 wanted : {0, 1, 2}) {
        SCOPED_TRACE(wanted);
        log.lines.clear();
        u32 seed = 1;
        for (;; ++seed) {
            RandomSeed(seed);
            if (ds::rand16(3) == wanted) break;
        }
        RandomSeed(seed);
        ASSERT_TRUE(begin(70, false));
        perf.update();
        EXPECT_EQ(perf.path, wanted);
        EXPECT_TRUE(log.has("hideHud"));
        EXPECT_TRUE(log.has("stateFlag 9 1"));
        EXPECT_TRUE(player(0).isBattleFlag(40));
        EXPECT_EQ(player(1).pendingModelState, 0);  // the others hidden
        EXPECT_EQ(player(0).pendingModelState, 1);
        // Half way along the path at counter 12 of 24; actor number 0 looks at height 9.
        const FixedVec3 halfWay[3] = {{70050, 29696, 192450}, {84060, 69632, 230940}, {32100, 36864, 243660}};
        for (s32 n = 0; n < 12; ++n) perf.update();
        EXPECT_EQ(world.cameraPosition.x, halfWay[wanted].x);
        EXPECT_EQ(world.cameraPosition.y, halfWay[wanted].y);
        EXPECT_EQ(world.cameraPosition.z, halfWay[wanted].z);
        EXPECT_EQ(world.cameraTarget.y, 9 * 4096);
        runToEnd(40);
        EXPECT_TRUE(log.has("battleCamera"));
        EXPECT_TRUE(log.has("stateFlag 9 0"));
        EXPECT_FALSE(player(0).isBattleFlag(40));
        EXPECT_FALSE(player(0).isBattleFlag(49));
        EXPECT_EQ(player(1).pendingModelState, 1);
        EXPECT_EQ(player(0).position.x, player(0).home.x);
        EXPECT_EQ(player(0).position.z, player(0).home.z);
    }
}

TEST_F(PerformanceTest, NoCloseUpForItemsQuickActionsOrFlag22)
{
    struct Case {
        u32 command;
        bool quick;
        s32 flag;
    };
    const Case cases[] = {{4, false, -1}, {166, false, -1}, {70, true, -1}, {70, false, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        player(0).clearAllBattleFlags();
        if (c.flag >= 0) player(0).setBattleFlag(c.flag);
        ASSERT_TRUE(begin(c.command, c.quick));
        world.cameraMoves = 0;
        runToEnd(40);
        EXPECT_EQ(perf.path, -1);
        EXPECT_EQ(world.cameraMoves, 0);
        EXPECT_FALSE(log.has("hideHud"));
    }
}

TEST_F(PerformanceTest, WaitsForThePreparationMotionThenStartsTheFollowUp)
{
    btl::CommandPresentation record;
    record.preparation[0] = 3100;
    record.followUp = 3101;
    record.package = 512;
    record.effect = 3;
    record.seGroup = 120;
    record.seId = 4;
    world.presentations[70] = record;
    ASSERT_TRUE(begin(70, false));
    EXPECT_TRUE(log.has("package 512"));
    world.packageLoading = true;
    perf.update();
    EXPECT_EQ(perf.state, ActionPerformance::kWaiting);
    world.packageLoading = false;
    perf.update();
    EXPECT_TRUE(log.has("se 120 4 1"));
    EXPECT_TRUE(log.has("motion 0 3100 0 3"));
    for (s32 n = 0; n < 30; ++n) perf.update();
    EXPECT_EQ(perf.state, ActionPerformance::kShowing);  // the motion has not finished
    EXPECT_TRUE(log.has("create 512 3"));
    models.at(0, 3100, 20, true);
    perf.update();
    EXPECT_TRUE(log.has("motion 0 3101 1 3"));
    EXPECT_EQ(perf.state, ActionPerformance::kClosing);
}

TEST_F(PerformanceTest, RunsBeforeTheActionUnlessTheManagerSkipsIt)
{
    player(0).currentAction.command = 70;
    playback->setStateWord(0);
    startAction(&player(0), 18, 70);
    playback->update();
    EXPECT_EQ(holder().state, btl::BattlePlayerBehavior::kPresenting);
    // The guard acts only once the presentation is over.
    for (s32 n = 0; n < 25; ++n) playback->update();
    EXPECT_FALSE(player(0).conditions.test(23));
    playback->update();
    EXPECT_EQ(holder().state, btl::BattlePlayerBehavior::kRunning);
    playback->update();
    EXPECT_TRUE(player(0).conditions.test(23));
}

// The camera looks at height 5 for player numbers 4, 7 and 8 and at 9 for the others.
TEST_F(PerformanceTest, TheCloseUpLooksLowerAtPlayerNumbersFourSevenAndEight)
{
    const struct {
        s32 number, height;
    } cases[] = {{3, 9}, {4, 5}, {6, 9}, {7, 5}, {8, 5}, {9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        world.numbers[0] = c.number;
        ASSERT_TRUE(begin(70, false));
        for (s32 n = 0; n < 3; ++n) perf.update();
        EXPECT_EQ(world.cameraTarget.y, c.height * 4096);
        runToEnd(40);
    }
}

// Under flag 39 the preparation motion is player number 4's, whatever the actor's number.
TEST_F(PerformanceTest, TheTemporaryFormPreparesWithNumberFoursMotion)
{
    btl::CommandPresentation record;
    record.preparation[2] = 3102;
    record.preparation[4] = 3104;
    world.presentations[70] = record;
    world.numbers[0] = 2;
    for (const bool form : {false, true}) {
        SCOPED_TRACE(form);
        log.lines.clear();
        if (form) player(0).setBattleFlag(39);
        ASSERT_TRUE(begin(70, false));
        perf.update();
        EXPECT_TRUE(log.has(form ? "motion 0 3104 0 3" : "motion 0 3102 0 3"));
        EXPECT_FALSE(log.has(form ? "motion 0 3102 0 3" : "motion 0 3104 0 3"));
        runToEnd(40);
    }
}

// Defend (command 18) takes its own guard motion and never waits for a preparation motion:
// it closes after its 24 frames like a command without one.
TEST_F(PerformanceTest, DefendClosesAfterItsFramesWithoutWaitingForAMotion)
{
    btl::CommandPresentation record;
    record.preparation[0] = 3100;
    world.presentations[18] = record;
    world.presentations[70] = btl::CommandPresentation{};
    ASSERT_TRUE(begin(70, false));
    const s32 plain = runToEnd(60);
    ASSERT_TRUE(begin(18, false));
    EXPECT_EQ(runToEnd(60), plain);
    EXPECT_EQ(plain, 26);
    EXPECT_FALSE(log.has("motion 0 3100 0 3"));
}

// An item whose ability field is 0 is named by the ability of its own id; one with an ability
// (not a kind 7 equipment spell) by its item name.
TEST_F(PerformanceTest, AnItemIsNamedByTheAbilityOfItsIdOnlyWhenItsAbilityFieldIsBelowOne)
{
    const struct {
        s32 abilityField, message;
    } cases[] = {{0, 60000 + 5002}, {1, 50000 + 5002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abilityField);
        world.itemAbilities[5002] = c.abilityField;
        player(0).currentAction.item = 5002;
        ASSERT_TRUE(begin(4, false));
        EXPECT_EQ(perf.nameMessage(), static_cast<u32>(c.message));
    }
}

// Pair magic: both stand facing angle 0, the lower party index 5.0 to the left of the origin
// and the other 5.0 to the right; the camera looks at height 9 unless the partner's number is
// 4, 7 or 8, when the actor's height stays.
TEST_F(PerformanceTest, PairMagicPutsTheLowerPartyIndexLeftAndLooksAtThePartnersHeight)
{
    const struct {
        s32 actor, partner, actorNumber, partnerNumber, height;
    } cases[] = {
        {2, 1, 4, 0, 9},
        {1, 3, 4, 7, 5},
        {3, 2, 0, 8, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actor * 10 + c.partner);
        world.numbers.clear();
        world.numbers[c.actor] = c.actorNumber;
        world.numbers[c.partner] = c.partnerNumber;
        player(c.actor).currentAction.partner = &player(c.partner);
        player(c.actor).currentAction.command = 65;
        ASSERT_TRUE(perf.start(*playback, &player(c.actor), false));
        perf.update();
        const s32 left = c.actor < c.partner ? c.actor : c.partner;
        const s32 right = c.actor < c.partner ? c.partner : c.actor;
        EXPECT_EQ(player(left).position.x, -5 * 4096);
        EXPECT_EQ(player(right).position.x, 5 * 4096);
        EXPECT_EQ(player(left).position.z, 0);
        for (s32 n = 0; n < 3; ++n) perf.update();
        EXPECT_EQ(world.cameraTarget.y, c.height * 4096);
        runToEnd(40);
        player(c.actor).currentAction.partner = nullptr;
    }
}

// Commands 5, 9, 18, 52 and 83 are named by the action's ability, any other by the ability
// record of the command itself.
TEST_F(PerformanceTest, NamesByTheAbilityOrByTheCommand)
{
    player(0).currentAction.ability = 400;
    const struct {
        u32 command;
        const char* name;
    } cases[] = {{5, "top 60400"}, {9, "top 60400"}, {18, "top 60400"}, {52, "top 60400"}, {83, "top 60400"},
                 {70, "top 60070"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        ASSERT_TRUE(begin(c.command, false));
        perf.update();
        perf.update();
        EXPECT_TRUE(log.has(c.name));
    }
}

// The preparation pose by command: 14 for the magic commands 5 and 6, 31 for defend (18).
TEST_F(PerformanceTest, MagicAndDefendTakeTheirOwnPreparationPose)
{
    const struct {
        u32 command;
        s32 pose;
    } cases[] = {{5, 14}, {6, 14}, {18, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        player(0).requestedMotionState = -1;
        ASSERT_TRUE(begin(c.command, false));
        perf.update();
        EXPECT_EQ(player(0).requestedMotionState, c.pose);
    }
}

// Pop-ups still showing hold the presentation only when it would cut to a close-up.
TEST_F(PerformanceTest, PopUpsHoldOnlyACloseUp)
{
    hud.numbersShowing = true;
    const struct {
        u32 command;
        bool quick;
        bool waits;
    } cases[] = {{70, false, true}, {70, true, false}, {4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command * 10 + c.quick);
        ASSERT_TRUE(begin(c.command, c.quick));
        perf.update();
        EXPECT_EQ(perf.state == ActionPerformance::kShowing, !c.waits);
    }
}

// Magic (command 17) looks up the presentation record of command 6 for a spell of kind 0 and
// of command 5 for any other.
TEST_F(PerformanceTest, MagicTakesTheRecordOfItsSpellsKind)
{
    btl::CommandPresentation black, white;
    black.package = 91;
    white.package = 92;
    world.presentations[6] = black;
    world.presentations[5] = white;
    world.kinds[401] = 1;
    const struct {
        u32 spell;
        const char* load;
    } cases[] = {{400, "package 91"}, {401, "package 92"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        log.lines.clear();
        player(0).currentAction.ability = c.spell;
        ASSERT_TRUE(begin(17, false));
        EXPECT_TRUE(log.has(c.load));
    }
}

// A pair's close-up marks both casters with battle flag 40 while it runs; its close clears
// flags 40 and 49 on both and refreshes both standing states, once, after the close-up only.
// Without a close-up (a quick action) no standing state is refreshed.
TEST_F(PerformanceTest, APairsCloseUpMarksBothCastersAndRefreshesBothStancesAtItsClose)
{
    player(1).currentAction.partner = &player(2);
    player(1).currentAction.command = 65;
    ASSERT_TRUE(perf.start(*playback, &player(1), false));
    perf.update();
    EXPECT_TRUE(player(1).isBattleFlag(40));
    EXPECT_TRUE(player(2).isBattleFlag(40));
    EXPECT_FALSE(player(0).isBattleFlag(40));
    for (s32 n = 0; n < 5; ++n) perf.update();
    EXPECT_TRUE(player(2).isBattleFlag(40));
    EXPECT_TRUE(player(2).isBattleFlag(49));
    EXPECT_FALSE(log.has("stance 1"));
    EXPECT_FALSE(log.has("stance 2"));
    EXPECT_NE(runToEnd(40), -1);
    for (const s32 p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(player(p).isBattleFlag(40));
        EXPECT_FALSE(player(p).isBattleFlag(49));
        EXPECT_EQ(log.count("stance " + std::to_string(p)), 1u);
    }
    EXPECT_FALSE(log.has("stance 0"));

    log.lines.clear();
    ASSERT_TRUE(perf.start(*playback, &player(1), true));
    EXPECT_NE(runToEnd(40), -1);
    EXPECT_FALSE(log.has("stance 1"));
    EXPECT_FALSE(log.has("stance 2"));
    player(1).currentAction.partner = nullptr;
}

// Pair magic opens with the record's effect on each caster, reserved on it and placed at its
// anchor (2: the hand joint), and placed there again on every frame while the name shows; the
// partner takes command 65 and the actor's ability.
TEST_F(PerformanceTest, PairMagicOpensAnEffectOnEachCasterThatFollowsItsAnchor)
{
    btl::CommandPresentation record;
    record.package = 512;
    record.effect = 3;
    record.anchor = 2;
    world.presentations[6] = record;
    player(1).currentAction.partner = &player(2);
    player(1).currentAction.command = 65;
    player(1).currentAction.ability = 400;
    player(2).currentAction.command = 5;
    player(2).currentAction.ability = 7;
    ASSERT_TRUE(perf.start(*playback, &player(1), false));
    perf.update();
    EXPECT_EQ(player(2).currentAction.command, 65u);
    EXPECT_EQ(player(2).currentAction.ability, 400u);
    perf.update();
    ASSERT_GE(perf.effects[0], 0);
    ASSERT_GE(perf.effects[1], 0);
    for (s32 slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const s32 handle = perf.effects[slot];
        const s32 caster = 1 + slot;
        EXPECT_EQ(player(caster).reservations[0], handle);
        EXPECT_EQ(backend.positions[handle].x, caster * 4096);
        EXPECT_EQ(backend.positions[handle].y, 2 * 4096);
        backend.positions[handle] = {};
    }
    perf.update();
    for (s32 slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(backend.positions[perf.effects[slot]].x, (1 + slot) * 4096) << "placed again the next frame";
        EXPECT_EQ(backend.positions[perf.effects[slot]].y, 2 * 4096);
    }
    runToEnd(40);
    player(1).currentAction.partner = nullptr;
}

// After the close-up the actor goes back home, or to (100.0, 0, 0) while it is absent
// (condition 25).
TEST_F(PerformanceTest, AnAbsentActorLeavesTheCloseUpForItsPlaceOffTheField)
{
    for (const bool absent : {false, true}) {
        SCOPED_TRACE(absent);
        if (absent) player(0).conditions.set(25);
        ASSERT_TRUE(begin(70, false));
        perf.update();
        EXPECT_EQ(player(0).position.x, 0) << "at the origin for the close-up";
        runToEnd(40);
        EXPECT_EQ(player(0).position.x, absent ? 100 * 4096 : player(0).home.x);
        EXPECT_EQ(player(0).position.z, absent ? 0 : player(0).home.z);
    }
}

// A monster's command is presented by name only: no close-up, no random path.
TEST_F(PerformanceTest, AMonsterActorGetsNoCloseUp)
{
    monster(0).currentAction.command = 70;
    ASSERT_TRUE(perf.start(*playback, &monster(0), false));
    world.cameraMoves = 0;
    perf.update();
    perf.update();
    EXPECT_TRUE(log.has("top 60070"));
    EXPECT_EQ(perf.path, -1);
    runToEnd(40);
    EXPECT_EQ(world.cameraMoves, 0);
    EXPECT_FALSE(log.has("hideHud"));
}

// The presentation begins only once no effect package and no motion is loading.
TEST_F(PerformanceTest, WaitsWhileAPackageOrAMotionLoads)
{
    for (bool* loading : {&world.packageLoading, &world.motionLoading}) {
        ASSERT_TRUE(begin(70, false));
        *loading = true;
        perf.update();
        perf.update();
        EXPECT_EQ(perf.state, ActionPerformance::kWaiting);
        *loading = false;
        perf.update();
        EXPECT_EQ(perf.state, ActionPerformance::kShowing);
        runToEnd(40);
    }
}

// Only a close-up marks the actor with battle flag 49 and removes its standing effect on the
// first showing frame; a quick action or one under flag 22 does neither.
TEST_F(PerformanceTest, OnlyACloseUpRemovesTheStandingEffect)
{
    const struct {
        bool quick;
        s32 flag;
        bool closeUp;
    } cases[] = {{false, -1, true}, {true, -1, false}, {false, 22, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quick * 100 + c.flag);
        log.lines.clear();
        player(0).clearAllBattleFlags();
        if (c.flag >= 0) player(0).setBattleFlag(c.flag);
        ASSERT_TRUE(begin(70, c.quick));
        perf.update();
        perf.update();
        EXPECT_EQ(player(0).isBattleFlag(49), c.closeUp);
        EXPECT_EQ(log.has("removeStand 0"), c.closeUp);
        runToEnd(40);
    }
}

// Pair magic: once the actor's preparation motion has ended both casters start the follow-up
// motion, looped with 3 blend frames.
TEST_F(PerformanceTest, PairMagicStartsTheFollowUpOnBothCasters)
{
    btl::CommandPresentation record;
    record.preparation[1] = 3100;
    record.followUp = 3101;
    world.presentations[6] = record;
    player(1).currentAction.partner = &player(2);
    player(1).currentAction.command = 65;
    ASSERT_TRUE(perf.start(*playback, &player(1), false));
    perf.update();
    perf.update();
    EXPECT_FALSE(log.has("motion 1 3101 1 3"));
    models.at(1, 3100, 20, true);
    perf.update();
    EXPECT_TRUE(log.has("motion 1 3101 1 3"));
    EXPECT_TRUE(log.has("motion 2 3101 1 3"));
    runToEnd(40);
    player(1).currentAction.partner = nullptr;
}

// A record without a sound plays none; a follow-up of 9999 returns the actor to its own idle
// motion once the preparation motion has ended.
TEST_F(PerformanceTest, NoSoundWithoutOneAndTheOwnIdleAsFollowUp)
{
    btl::CommandPresentation record;
    record.preparation[0] = 3100;
    record.followUp = 9999;
    world.presentations[70] = record;
    ASSERT_TRUE(begin(70, false));
    perf.update();
    ASSERT_EQ(perf.state, ActionPerformance::kShowing);
    for (const std::string& line : log.lines) EXPECT_NE(line.rfind("se ", 0), 0u) << line;
    models.at(0, 3100, 20, true);
    perf.update();
    EXPECT_TRUE(log.has("idleMotion 0"));
    EXPECT_FALSE(log.has("motion 0 9999 1 3"));
}

// In the frame the presentation begins, the camera already stands at the start of its path.
TEST_F(PerformanceTest, TheCameraStartsOnItsPathInTheFirstFrame)
{
    u32 seed = 1;
    for (;; ++seed) {
        RandomSeed(seed);
        if (ds::rand16(3) == 1) break;
    }
    RandomSeed(seed);
    ASSERT_TRUE(begin(70, false));
    perf.update();
    ASSERT_EQ(perf.path, 1);
    EXPECT_EQ(world.cameraPosition.x, 84060);
    EXPECT_EQ(world.cameraPosition.y, 122880);
    EXPECT_EQ(world.cameraPosition.z, 230940);
    EXPECT_EQ(world.cameraTarget.y, 9 * 4096);
}

// After the close-up the actor is turned back to its default angle.
TEST_F(PerformanceTest, TheActorTurnsBackToItsDefaultAngle)
{
    struct TurnedPlayer : playbacktest::TestPlayer {
        using TestPlayer::TestPlayer;
        u16 getHomeRotation() const override { return 0x4000; }
    } turned{3, log};
    turned.currentAction.command = 70;
    ASSERT_TRUE(perf.start(*playback, &turned, false));
    perf.update();
    EXPECT_EQ(models.models[3].rotation[1], 0) << "faces angle 0 in the close-up";
    EXPECT_NE(runToEnd(40), -1);
    EXPECT_EQ(models.models[3].rotation[1], 0x4000);
}

// Pair magic: only the two casters stay in view; the partner takes the casting pose with the
// actor, loses its standing effect with it in the first shown frame, and goes back home with
// it afterwards; both are named by the spell.
TEST_F(PerformanceTest, PairMagicCastsNamesAndReturnsBothCasters)
{
    player(1).currentAction.partner = &player(2);
    player(1).currentAction.command = 65;
    player(1).currentAction.ability = 400;
    player(2).requestedMotionState = -1;
    ASSERT_TRUE(perf.start(*playback, &player(1), false));
    perf.update();
    EXPECT_EQ(player(1).pendingModelState, 1);
    EXPECT_EQ(player(2).pendingModelState, 1);
    EXPECT_EQ(player(0).pendingModelState, 0);
    EXPECT_EQ(monster(0).pendingModelState, 0);
    EXPECT_EQ(player(1).requestedMotionState, 14);
    EXPECT_EQ(player(2).requestedMotionState, 14);
    perf.update();
    EXPECT_TRUE(log.has("removeStand 1"));
    EXPECT_TRUE(log.has("removeStand 2"));
    EXPECT_TRUE(log.has("top 60400"));
    EXPECT_NE(runToEnd(40), -1);
    for (const s32 p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(player(p).position.x, player(p).home.x);
        EXPECT_EQ(player(p).position.z, player(p).home.z);
    }
    player(1).currentAction.partner = nullptr;
}

// Magic of a spell of kind 0 takes command 6's record and is named by the spell.
TEST_F(PerformanceTest, MagicOfKindZeroIsNamedByTheSpell)
{
    player(0).currentAction.ability = 400;
    ASSERT_TRUE(begin(17, false));
    perf.update();
    perf.update();
    EXPECT_TRUE(log.has("top 60400"));
}

// An item that is equipment whose spell is of kind 7 is named by its ability.
TEST_F(PerformanceTest, AKindSevenEquipmentIsNamedByItsAbility)
{
    struct Kind7World : RecordingWorld {
        using RecordingWorld::RecordingWorld;
        bool itemIsKind7Equipment(s32) const override { return true; }
    } kind7{log};
    kind7.itemAbilities[5002] = 430;
    ActionPerformance named{kind7};
    player(0).currentAction.command = 4;
    player(0).currentAction.item = 5002;
    ASSERT_TRUE(named.start(*playback, &player(0), false));
    EXPECT_EQ(named.nameMessage(), 60430u);
}

// Command 166 shows the count of item 5001 in its message whether quick or not.
TEST_F(PerformanceTest, TheElixirCountShowsInANormalTurnToo)
{
    world.elixirs = 4;
    ASSERT_TRUE(begin(166, false));
    perf.update();
    perf.update();
    EXPECT_TRUE(log.has("topNumber 70501 4"));
    EXPECT_FALSE(log.has("top 70501"));
}

// The opening effect keeps following its fighter through the closing frame; an effect meant
// for the hand joint of a monster stays where it was made.
TEST_F(PerformanceTest, TheEffectFollowsThroughTheCloseAndAMonsterHasNoHandJoint)
{
    btl::CommandPresentation record;
    record.package = 512;
    record.effect = 3;
    record.anchor = 1;
    world.presentations[70] = record;
    ASSERT_TRUE(begin(70, false));
    while (!log.has("hidetop")) ASSERT_FALSE(perf.update());
    ASSERT_GE(perf.effects[0], 0);
    backend.positions.clear();
    EXPECT_TRUE(perf.update());
    EXPECT_EQ(backend.positions[perf.effects[0]].y, 1 * 4096) << "placed again in the closing frame";

    record.anchor = 2;
    world.presentations[70] = record;
    monster(0).currentAction.command = 70;
    backend.positions.clear();
    ASSERT_TRUE(perf.start(*playback, &monster(0), false));
    perf.update();
    perf.update();
    ASSERT_GE(perf.effects[0], 0);
    EXPECT_EQ(backend.positions.count(perf.effects[0]), 0u);
}

// A record without an effect package loads none and opens no effect.
TEST_F(PerformanceTest, NoPackageNoEffect)
{
    world.presentations[70] = btl::CommandPresentation{};
    ASSERT_TRUE(begin(70, false));
    EXPECT_NE(runToEnd(40), -1);
    for (const std::string& line : log.lines) {
        EXPECT_NE(line.rfind("package ", 0), 0u) << line;
        EXPECT_NE(line.rfind("create ", 0), 0u) << line;
    }
    EXPECT_EQ(perf.effects[0], -1);
}

}  // namespace
}  // namespace pacttest
