// The summon: the battle set aside for the cut-scene and rebuilt after it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

// Drives a summon through the playback one update at a time and reads the outcome from a text log.
// RecordingStage and RecordingCast play the stage and the cut-scene: commands to them become log
// lines, and the stage's public fields are switches that let the playback move on. SummonTest
// hands over the stage through summonStage(). A test calls summon() first and then updates frame
// by frame: state 1 waits for numbers and labels to go, 44 for the fade out, 46 for the cut-scene,
// 45 for the fade in and 47 for the results.
class RecordingCast : public btl::SummonCast {
public:
    explicit RecordingCast(Log& log, s32& frames) : m_log(log), m_frames(frames) {}
    // Logged so that a test can tell when the playback lets go of the cast.
    ~RecordingCast() override { m_log.add("castGone"); }
    void start(s32 eventId, s32 mode) override { m_log.add("castStart", eventId, mode); }
    // Counts the stage's castFrames down through the reference and reports the end at zero: from 3
    // the third update returns true, from 1 the first does.
    bool update() override { return --m_frames <= 0; }
    void setNearFar(Fixed32 n, Fixed32 f) override { m_log.add("nearFar", n, f); }

private:
    Log& m_log;
    s32& m_frames;
};

// Queries are answered from the public fields or by a fixed rule. fadeOut() and fadeIn() leave
// fadedOut and fadedIn alone, so a fade lasts until the test says it is over.
class RecordingStage : public btl::SummonStage {
public:
    explicit RecordingStage(Log& log) : m_log(log) {}
    void fadeOut() override { m_log.add("fadeOut"); }
    bool isFadedOut() const override { return fadedOut; }
    void fadeIn(s32 frames) override { m_log.add("fadeIn", frames); }
    bool isFadedIn() const override { return fadedIn; }
    void releasePartyModels() override { m_log.add("releaseParty"); }
    void rebuildPartyModels() override { m_log.add("rebuildParty"); }
    void setMonstersHidden(bool h) override { m_log.add("monstersHidden", h); }
    void setStageHidden(bool h) override { m_log.add("stageHidden", h); }
    void restoreStage() override { m_log.add("restoreStage"); }
    void hideHud() override { m_log.add("hideHud"); }
    void showHud() override { m_log.add("showHud"); }
    bool hasAutoIcon() const override { return true; }
    void setAutoIconShown(bool s) override { m_log.add("autoIcon", s); }
    void clearButtons() override { m_log.add("clearButtons"); }
    void setStatusShown(bool s) override { m_log.add("status", s); }
    void clearStatusForCutScene() override { m_log.add("statusCleared"); }
    void refreshStatusMember(btl::BattlePlayer& p) override { m_log.add("statusMember", p.getId()); }
    // Flag 3 alone can read as set, and only while eventRunning is true. What setStateFlag() logs
    // is not remembered here.
    bool stateFlag(s32 f) const override { return f == 3 && eventRunning; }
    void setStateFlag(s32 f, bool on) override { m_log.add("stateFlag", f, on); }
    void resetFaces() override { m_log.add("resetFaces"); }
    void openFaces() override { m_log.add("openFaces"); }
    void closeFaces() override { m_log.add("closeFaces"); }
    // The caller owns the cast, which counts down this stage's castFrames; a null return gives a
    // summon with no cut-scene to play.
    std::unique_ptr<btl::SummonCast> createCast() override
    {
        if (!castAvailable) return nullptr;
        return std::make_unique<RecordingCast>(m_log, castFrames);
    }
    void useCastCamera(btl::SummonCast&) override { m_log.add("castCamera"); }
    void useBattleCamera() override { m_log.add("battleCamera"); }
    void setCameraMode(s32 mode) override { m_log.add("cameraMode", mode); }
    void setFrameRate(s32 rate) override
    {
        m_log.add("rate", rate);
        // Kept as well as logged, so a test can read the rate in force at a given frame.
        frameRate = rate;
    }
    void setSummonEvent(u8 v) override { m_log.add("summonEvent", v); }
    void whitenToonTable() override { m_log.add("toonWhite"); }
    void greyToonTable() override { m_log.add("toonGrey"); }
    // Parameters from 1500 up have an event numbered 7 higher: 1510 gives 1517. Below that eventId
    // is left untouched.
    bool summonEvent(u32 parameter, s32* eventId) const override
    {
        if (parameter < 1500) return false;
        *eventId = static_cast<s32>(parameter) + 7;
        return true;
    }
    s32 monsterPartyId() const override { return partyId; }
    void endBattle() override { m_log.add("endBattle"); }

    bool fadedOut = false, fadedIn = false, castAvailable = true, eventRunning = false;
    s32 castFrames = 3;
    s32 partyId = 100;
    s32 frameRate = 15;

private:
    Log& m_log;
};

class SummonTest : public PlayerActionTest {
protected:
    btl::SummonStage* summonStage() override { return &stage; }
    // Starts the summon for player 0 and runs one update, so a test begins in state 1 or, if the
    // summon is blocked, with its message up.
    void summon(u32 ability)
    {
        play(0, btl::BattlePlayerBehavior::kSummon, 20, {5}, ability);
        playback->update();  // prepare
    }
    // Steps until the playback state changes; the states passed, in order.
    std::vector<s32> states;
    // Runs exactly one update. A state that repeats is stored once, so the list shows the path
    // taken and not how long each state lasted.
    void step()
    {
        playback->update();
        if (states.empty() || states.back() != playback->playbackState()) states.push_back(playback->playbackState());
    }

    RecordingStage stage{log};
};

TEST_F(SummonTest, StatesRunFromSettlingThroughTheCutSceneToTheResults)
{
    summon(1510);
    // step() notes the state only after an update, so the starting state is put in by hand.
    states.push_back(playback->playbackState());
    hud.numbersShowing = true;
    step();
    EXPECT_FALSE(log.has("fadeOut"));  // a number still shows
    hud.numbersShowing = false;
    step();
    EXPECT_TRUE(log.has("fadeOut"));
    step();  // not faded out yet
    stage.fadedOut = true;
    // The update that finds the screen black sets the whole battle aside and starts the cast; the
    // cast's own first update comes a frame later.
    step();
    EXPECT_TRUE(log.has("releaseParty"));
    EXPECT_TRUE(log.has("monstersHidden 1"));
    EXPECT_TRUE(log.has("stateFlag 0 1"));
    EXPECT_TRUE(log.has("castStart 1517 0"));
    EXPECT_TRUE(log.has("nearFar 8192 33554432"));
    EXPECT_TRUE(log.has("cameraMode 3"));
    EXPECT_TRUE(log.has("openFaces"));
    EXPECT_EQ(stage.frameRate, 30);
    EXPECT_NE(holder().cast(), nullptr);
    // castFrames goes from 3 to 1 over these two updates, so the cut-scene is still running.
    step();
    step();
    EXPECT_EQ(stage.frameRate, 30);
    EXPECT_FALSE(log.has("closeFaces"));
    // The count reaches 0, and this same update destroys the cast, rebuilds the battle and starts
    // the fade in.
    step();  // the cut-scene ends
    EXPECT_EQ(holder().cast(), nullptr);
    EXPECT_TRUE(log.has("castGone"));
    EXPECT_TRUE(log.has("closeFaces"));
    EXPECT_TRUE(log.has("cameraMode 4"));
    EXPECT_TRUE(log.has("restoreStage"));
    EXPECT_TRUE(log.has("rebuildParty"));
    EXPECT_TRUE(log.has("monstersHidden 0"));
    EXPECT_TRUE(log.has("fadeIn 15"));
    EXPECT_TRUE(log.has("stateFlag 0 0"));
    EXPECT_TRUE(log.has("autoIcon 1"));
    EXPECT_EQ(stage.frameRate, 15);
    EXPECT_FALSE(log.has("endBattle"));
    step();
    stage.fadedIn = true;
    step();
    EXPECT_TRUE(playback->stateWord() & btl::play::kHitEffectsOver);
    // Raised by hand, so that the next update finds the results over and ends the summon.
    playback->addFlags(btl::play::kResultsOver);
    step();
    EXPECT_FALSE(performing());
    // The path is not in numerical order: the cut-scene's 46 comes before the fade in's 45.
    EXPECT_EQ(states, (std::vector<s32>{1, 44, 46, 45, 47}));
}

// For party 902 the end of the cut-scene takes two updates: the first calls endBattle() and stays
// in 46 at rate 30, the second rebuilds and goes to 45.
TEST_F(SummonTest, PartyNineHundredTwoEndsTheBattleAfterTheCutSceneAndRebuildsNextFrame)
{
    stage.partyId = 902;
    stage.fadedOut = true;
    stage.castFrames = 1;
    summon(1510);
    playback->update();  // 1 -> 44
    playback->update();  // 44 -> 46
    playback->update();  // cut-scene over
    EXPECT_TRUE(log.has("endBattle"));
    EXPECT_FALSE(log.has("restoreStage"));
    EXPECT_EQ(playback->playbackState(), 46);
    EXPECT_EQ(stage.frameRate, 30);
    playback->update();
    EXPECT_TRUE(log.has("restoreStage"));
    EXPECT_EQ(playback->playbackState(), 45);
    EXPECT_EQ(stage.frameRate, 15);
    // The second update in 46 must not ask for the end again.
    EXPECT_EQ(log.count("endBattle"), 1u);
}

// A null cast skips the faces and the toon table. State 46 is still entered, and left on the next
// update.
TEST_F(SummonTest, WithoutACastTheBattleIsStillSetAsideAndRebuilt)
{
    stage.castAvailable = false;
    stage.fadedOut = true;
    summon(1510);
    playback->update();
    playback->update();
    EXPECT_FALSE(log.has("openFaces"));
    EXPECT_FALSE(log.has("toonWhite"));
    playback->update();
    EXPECT_TRUE(log.has("restoreStage"));
    EXPECT_EQ(playback->playbackState(), 45);
}

// Once faded in, the results show on the first results frame and the summon ends on the
// next: the check for their end runs before they are shown.
TEST_F(SummonTest, TheResultsShowOnOneFrameAndTheSummonEndsOnTheNext)
{
    stage.castAvailable = false;
    stage.fadedOut = true;
    stage.fadedIn = true;
    summon(1510);
    // Bounded, so a playback that doesn't get to 47 fails the assert below instead of hanging the
    // run.
    for (s32 frame = 0; frame < 10 && playback->playbackState() != 47; ++frame) playback->update();
    ASSERT_EQ(playback->playbackState(), 47);
    EXPECT_FALSE(playback->stateWord() & btl::play::kResultsShown);
    playback->update();
    EXPECT_TRUE(playback->stateWord() & btl::play::kResultsShown);
    EXPECT_TRUE(performing()) << "nothing shows any more, but the end waits a frame";
    playback->update();
    EXPECT_FALSE(performing());
}

// The poison is there to show that the caster's conditions are cleared along with the form change.
// Flag 21 on player 2 and condition 25 on player 3 make the rebuild treat them differently from
// player 1, who simply stands at home.
TEST_F(SummonTest, TheFormSummonLeavesTheCasterInTheTemporaryForm)
{
    stage.fadedOut = true;
    stage.castFrames = 1;
    player(0).conditions.set(btl::cond::kPoison);
    player(2).setBattleFlag(21);
    player(3).conditions.set(25);
    summon(1517);
    // With a one-frame cut-scene these go from 1 to 44, from 44 to 46, and from 46 into the
    // rebuild.
    for (s32 n = 0; n < 3; ++n) playback->update();
    EXPECT_TRUE(player(0).isBattleFlag(39));
    EXPECT_FALSE(player(0).conditions.any());
    EXPECT_TRUE(log.has("clearForm 0 1"));
    EXPECT_TRUE(log.has("se 196 0 1"));
    EXPECT_TRUE(log.has("statusMember 0"));
    // The leapt member comes back out of sight, the absent one stays hidden.
    EXPECT_EQ(player(2).position.y, -100 * 4096);
    EXPECT_EQ(player(2).position.x, 0);
    EXPECT_EQ(player(2).pendingModelState, 1);
    EXPECT_EQ(player(3).pendingModelState, 0);
    EXPECT_EQ(player(1).position.x, player(1).home.x);
}

// A battle flag or a condition on the caster blocks the summon, each with its own message; -1
// leaves that cause out of the case.
TEST_F(SummonTest, ABlockedSummonShowsItsMessageTwentyFramesWithoutFading)
{
    struct Case {
        s32 flag;
        s32 condition;
        s32 message;
    };
    for (const Case& c : {Case{36, -1, 70189}, Case{-1, 5, 70198}}) {
        SCOPED_TRACE(c.message);
        // Both cases share one player and one log. Without the clearing, flag 36 would still block
        // the second case.
        log.lines.clear();
        player(0).clearAllBattleFlags();
        player(0).conditions.clearAll();
        if (c.flag >= 0) player(0).setBattleFlag(c.flag);
        if (c.condition >= 0) player(0).conditions.set(c.condition);
        summon(1510);
        EXPECT_TRUE(log.has("top " + std::to_string(c.message)));
        // 40 is only a ceiling; the action must end after 20 updates.
        EXPECT_EQ(runUntilPerformed(40), 20);
        EXPECT_FALSE(log.has("fadeOut"));
    }
}

// Rebuilt after the cut-scene, the caster waits from 0 again and the status display is back;
// the auto-mode icon comes back only while no event is running.
TEST_F(SummonTest, TheRebuiltBattleRestartsTheCastersWaitAndHoldsTheIconDuringAnEvent)
{
    stage.castAvailable = false;
    stage.fadedOut = true;
    stage.eventRunning = true;
    summon(1510);
    playback->update();
    playback->update();
    EXPECT_TRUE(log.has("autoIcon 0"));
    // Made non-zero just before the rebuilding update, so that the 0 below has to come from the
    // rebuild.
    player(0).waitBase = 90;
    playback->update();
    ASSERT_EQ(playback->playbackState(), 45);
    EXPECT_EQ(player(0).waitBase, 0);
    EXPECT_TRUE(log.has("showHud"));
    EXPECT_FALSE(log.has("autoIcon 1"));
    EXPECT_TRUE(log.has("status 1")) << "the status display is switched on again";
}

// A label still on screen holds the fade to black just as a number does.
TEST_F(SummonTest, TheFadeWaitsForTheLastLabelToo)
{
    summon(1510);
    // Set after the preparing update, with the playback in state 1; the next two updates must
    // leave it there.
    hud.labelsShowing = true;
    playback->update();
    playback->update();
    EXPECT_FALSE(log.has("fadeOut"));
    EXPECT_EQ(playback->playbackState(), 1);
    hud.labelsShowing = false;
    playback->update();
    EXPECT_TRUE(log.has("fadeOut"));
    EXPECT_EQ(playback->playbackState(), 44);
}

}  // namespace
}  // namespace pacttest
