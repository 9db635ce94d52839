// The holder's magic, item and charge handlers.
#include <gtest/gtest.h>

#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

using btl::BattlePlayerBehavior;

// Plays magic, item and charge actions on party member 0 one update at a time and checks what they
// log, request and leave in the state word. Each test starts an action with play, steps past the
// prepare frame, then holds or releases it through the world's flags, the model double and the
// member's motion fields. The results' end is set by hand with kResultsOver, since an action stays
// in its performing stage until its own end conditions are met.
class MagicTest : public PlayerActionTest {};

TEST_F(MagicTest, MagicCastsDimmedOrTintedAndEndsOnceResultsAndExamineAreOver)
{
    struct Case {
        u32 ability;
        const char* darken;
        const char* brighten;
        bool followUp;
    };
    const Case cases[] = {
        {300, "dim", "undim", false},
        {74, "tint", "untint", false},
        {4805, "dim", "undim", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        // The log outlives a case, so without clearing it the "dim" of ability 300 would satisfy
        // the check for 4805.
        log.lines.clear();
        play(0, BattlePlayerBehavior::kMagic, 17, {5}, c.ability);
        EXPECT_TRUE(log.has("abilityMotion 0 4"));
        EXPECT_TRUE(playback->stateWord() & btl::play::kExamineOver);
        EXPECT_EQ(playback->playbackState(), 40);
        playback->update();  // prepare
        playback->update();
        EXPECT_EQ(playback->playbackState(), 9);
        EXPECT_TRUE(playback->stateWord() & btl::play::kEffectPhase);
        EXPECT_TRUE(log.has(c.darken));
        EXPECT_TRUE(log.has("quake 0"));
        // Checks both ways: only 4805 may log a follow-up, with weight 450.0 written as its raw
        // fixed-point value, 1843200.
        EXPECT_EQ(log.has("followUp 0 " + std::to_string(c.ability) + " " + std::to_string(450 * 4096)), c.followUp);
        // Results being over is not enough to end the cast; a busy fighter still holds it.
        world.fightersBusy = true;
        playback->addFlags(btl::play::kResultsOver);
        playback->update();
        EXPECT_TRUE(performing());
        world.fightersBusy = false;
        playback->update();
        EXPECT_FALSE(performing());
        EXPECT_TRUE(log.has(c.brighten));
        EXPECT_TRUE(log.has("weapon 0 0 1"));
    }
}

TEST_F(MagicTest, Ability4020WaitsForTheExamineMessage)
{
    play(0, BattlePlayerBehavior::kMagic, 17, {5}, 4020);
    EXPECT_FALSE(playback->stateWord() & btl::play::kExamineOver);
}

TEST_F(MagicTest, ItemPlaysItsThreeMotionsAndEndsWithMotion6)
{
    // The entry must exist before play: the world answers -1 for an unlisted item, while 0 is a
    // listed item's answer.
    world.itemAbilities[1001] = 0;
    player(0).currentAction.item = 1001;
    play(0, BattlePlayerBehavior::kItem, 4, {1});
    playback->update();
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 19);
    // Nothing here carries out the motion request, so the test makes 19 current and done to let
    // the handler ask for 20.
    player(0).currentMotionState = 19;
    player(0).motionDone = 1;
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 20);
    EXPECT_TRUE(playback->stateWord() & btl::play::kEffectPhase);
    EXPECT_TRUE(log.has("quake 0"));
    player(0).currentMotionState = 20;
    player(0).motionDone = 1;
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 36);
    EXPECT_FALSE(playback->stateWord() & btl::play::kActorDone);
    player(0).currentMotionState = 36;
    playback->addFlags(btl::play::kResultsOver);
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_EQ(player(0).currentMotionState, 6);
}

TEST_F(MagicTest, ChargeWithoutAChargeShowsItsMessageAndMotion)
{
    play(0, BattlePlayerBehavior::kCharge, 40, {5});
    EXPECT_TRUE(log.has("package 275"));
    EXPECT_TRUE(log.has("loadSE 156"));
    playback->update();  // prepare
    // A sound group still loading holds back the message as well as the motion.
    world.seLoading = true;
    playback->update();
    EXPECT_FALSE(log.has("top 70000"));
    world.seLoading = false;
    playback->update();
    EXPECT_TRUE(log.has("top 70000"));
    EXPECT_TRUE(log.has("motion 0 6107 0 0"));
    EXPECT_TRUE(log.has("se 156 2 1"));
    // Frame 2 of motion 6107 brings the effect, and its end brings motion state 3.
    models.at(0, 6107, 2);
    playback->update();
    EXPECT_TRUE(log.has("create 275 1"));
    models.at(0, 6107, 9, true);
    playback->update();
    EXPECT_EQ(player(0).currentMotionState, 3);
    // The message stands 60 frames and the action ends once motion 6107 has gone.
    for (s32 n = 3; n < 60; ++n) playback->update();
    // Two updates since the message appeared plus 57 in the loop make 59, so the update below is
    // the sixtieth.
    EXPECT_TRUE(performing());
    models.at(0, 2000, 0);
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_TRUE(log.has("hidetop"));
}

TEST_F(MagicTest, ChargeWhenChargedReleasesItsEffectSequence)
{
    // Flag 35 has to be set before play, because the choice of package 276 over 275 is made at the
    // start.
    player(0).setBattleFlag(35);
    play(0, BattlePlayerBehavior::kCharge, 40, {5});
    EXPECT_TRUE(log.has("package 276"));
    playback->update();
    playback->update();
    EXPECT_EQ(playback->playbackState(), 9);
    EXPECT_TRUE(log.has("dim"));
    EXPECT_FALSE(log.has("top 70000"));
    playback->addFlags(btl::play::kResultsOver);
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_TRUE(log.has("undim"));
}

}  // namespace
}  // namespace pacttest
