/*
 * Runs the ending phase of a battle frame by frame through the battle system, against a stage that
 * logs what it is told and answers from fields the tests set. LastBattleResult picks the course (0
 * victory, 1 defeat, 2 escape) and is set before the first step. A frame is a step of the system
 * followed by a tick of the stage, which is what makes stopped music fade. Leaving out the tick
 * freezes the music, and some tests rely on that. The battle parameters are shared between tests,
 * so the fixture clears them on both sides.
 */
#include "user/battle/phase/battle_ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/user/battle/result/recording_text.h"
#include "user/battle/phase/ending_stage.h"
#include "user/battle/system/battle_system.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace {

using btl::BattleParameter;
using btl::BattleSystem;
using btl::BattleWin;

// Commands append to the log in call order, so tests can check both what happened and when.
// Queries read the public fields, which a test may change between frames to hold the ending at a
// wait.
class FakeEndingStage : public btl::EndingStage {
public:
    void removeLingeringEffects() override { log.push_back("lingering"); }
    void requestAchievementCheck() override { log.push_back("achievements"); }
    void stopBattleMusic() override
    {
        log.push_back("stop music");
        // The music does not fall silent here: it still counts as playing until tick() has been
        // called fadeFrames times. With the default of 3, the fourth frame is the first to find it
        // stopped.
        musicFrames = fadeFrames;
    }
    bool isBattleMusicPlaying() const override { return musicFrames > 0; }
    void showTopMessage(s32 m) override { log.push_back("message " + std::to_string(m)); }
    void hideTopWindow() override { log.push_back("hide"); }
    bool newTouch() const override { return touch; }
    // The shift binds tighter than the mask, so this tests bit n. The default flags of 3 have bits
    // 0 and 1 set, and the other bits read as false.
    bool isFlag(u32 n) const override { return (flags >> n & 1u) != 0; }
    btl::ResultText& text() override { return recorder; }
    void loadSeGroup(u32 g) override { log.push_back("se group " + std::to_string(g)); }
    void fadeOut(u32 f) override { log.push_back("fade out " + std::to_string(f)); }
    void fadeIn(u32 f) override { log.push_back("fade in " + std::to_string(f)); }
    bool isFadedOut() const override { return fadedOut; }
    bool isFadedIn() const override { return true; }
    void computeRewards() override { log.push_back("rewards"); }
    s32 wonItem() const override { return item; }
    void prepareVictory(bool itemWon) override { log.push_back(itemWon ? "victory item" : "victory"); }
    u32 experienceShare() const override { return share; }
    // Only orders 0 and 1 are present. Level and experience are filled in for absent members too,
    // so the caller has to go by the presence flag.
    void experienceMember(u32 order, bool* present, u8* level, u32* exp) const override
    {
        *present = order < 2;
        *level = 5;
        *exp = 100;
    }
    const s32* experienceTable() const override { return table; }
    bool anyMotionLoading() const override { return motionLoading; }
    void startFanfare(bool won) override { log.push_back(won ? "fanfare" : "no fanfare"); }
    void victoryPoses() override { log.push_back("poses"); }
    u32 moneyWon() const override { return money; }
    u32 partyMoney() const override { return party; }
    void setPartyMoney(u32 m) override { party = m; }
    // The return value tells whether the item has a record; when it is false, the item window
    // shows message 110 instead of a name.
    bool addItem(s32 i) override
    {
        log.push_back("item " + std::to_string(i));
        return itemHasRecord;
    }
    s32 itemNameMessage(s32 i) const override { return 50000 + i; }
    bool canTakeExperience(u32 order) const override { return order < 2; }
    // The before and after values describe a rise from level 5 to 6 for whoever is asked about,
    // but only the return value, taken from levelsUp, says whether it took place.
    bool addExperience(u32 order, u32 s, btl::LevelUpValues* before, btl::LevelUpValues* after, s32* id,
                       btl::BattleLevelUpBehavior&) override
    {
        log.push_back("exp " + std::to_string(order) + " " + std::to_string(s));
        *before = {5, 100, 10, {1, 2, 3, 4, 5}};
        *after = {6, 110, 10, {2, 2, 3, 4, 5}};
        *id = static_cast<s32>(order) + 20;
        return levelsUp[order];
    }
    void presentLevelUp(u32 order) override { log.push_back("level up " + std::to_string(order)); }
    void playSystemSe(s32 id) override { log.push_back("system se " + std::to_string(id)); }
    s32 resultOriginY() const override { return 0; }

    // A frame passes: the music fades.
    void tick()
    {
        // The count stops at 0, so ticking on after the fade has ended is harmless.
        if (musicFrames > 0) --musicFrames;
    }

    resulttest::RecordingText recorder;
    std::vector<std::string> log;
    int musicFrames = 0;
    int fadeFrames = 3;  // a stopped music's fade
    bool fadedOut = true;
    bool motionLoading = false;
    bool touch = false;
    u32 flags = 3;  // CHANGE_FANFARE and STOP_BGM
    // -1 stands for no item won.
    s32 item = -1;
    bool itemHasRecord = true;
    u32 share = 40;
    u32 money = 305;
    u32 party = 1000;
    // By default only the second member gains a level.
    bool levelsUp[5] = {false, true, false, false, false};
    s32 table[99] = {};
};

// The stage is declared before the ending, which is built with a reference to it, so it is
// constructed first and destroyed last.
class EndingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BattleParameter::instance().clear();
        // Entry i holds (i + 1) * 1000, so the table rises from 1000 to 99000. The stage's own
        // table is all zeros until a test fills it.
        for (int i = 0; i < 99; ++i) stage.table[i] = (i + 1) * 1000;
        system.setPhases(&ending, nullptr, nullptr);  // the ending is current from the start
    }
    void TearDown() override { BattleParameter::instance().clear(); }
    // Runs frames until halted (at most n) and returns the count; -1 when never.
    int runToHalt(int n = 500, bool touchEveryFrame = true)
    {
        for (int i = 1; i <= n; ++i) {
            // The touch is set before the step that reads it, and the tick comes after, so a fade
            // that runs out in this frame is first noticed in the next one.
            stage.touch = touchEveryFrame;
            system.stepPhase();
            stage.tick();
            // The frame that halts is included, so a halt in the very first step returns 1.
            if (system.isHalted()) return i;
        }
        return -1;
    }
    FakeEndingStage stage;
    btl::BattleEnding ending{stage};
    BattleSystem system;
};

// Follows one complete victory, with an item won and one member gaining a level.
TEST_F(EndingTest, VictoryRunsItsStepsAndPaysMoneyItemAndExperience)
{
    LastBattleResult = 0;
    stage.item = 7;
    std::vector<u32> steps;
    for (int i = 0; i < 400 && !system.isHalted(); ++i) {
        // A touch arrives on every second frame only, so the steps are also seen in frames without
        // one.
        stage.touch = (i % 2) == 1;
        system.stepPhase();
        stage.tick();
        // A step is recorded only when it differs from the last one recorded. That shortens long
        // waits to one entry but still shows a return, as in 8, 9, 8.
        if (steps.empty() || steps.back() != ending.win.step) steps.push_back(ending.win.step);
    }
    ASSERT_TRUE(system.isHalted());
    const std::vector<u32> expected = {1, 2, 3, 4, 5, 6, 13, 10, 12, 7, 8, 9, 8, 11, 16};
    EXPECT_EQ(steps, expected);
    // The 305 won is added to the 1000 the party already had.
    EXPECT_EQ(stage.party, 1305u);
    ASSERT_FALSE(stage.log.empty());
    EXPECT_EQ(stage.log.front(), "lingering");
    EXPECT_EQ(stage.log.back(), "achievements");
    const std::vector<std::string> begin = {"lingering", "stop music", "se group 9", "se group 101", "fade out 6",
                                            "rewards"};
    EXPECT_EQ(std::vector<std::string>(stage.log.begin(), stage.log.begin() + 6), begin);
    const auto has = [&](const std::string& s) { return std::find(stage.log.begin(), stage.log.end(), s) != stage.log.end(); };
    EXPECT_TRUE(has("victory item"));
    EXPECT_TRUE(has("fanfare"));
    EXPECT_TRUE(has("fade in 6"));  // the poses come in over 6 frames
    EXPECT_TRUE(has("item 7"));
    // Both members are given the stage's share of 40 unchanged; it is not divided again between
    // them.
    EXPECT_TRUE(has("exp 0 40"));
    EXPECT_TRUE(has("exp 1 40"));
    EXPECT_TRUE(has("level up 1"));
    // levelsUp is false for order 0, so that member takes the experience without a level-up being
    // presented.
    EXPECT_FALSE(has("level up 0"));
    EXPECT_TRUE(has("system se 1"));
    // Four result windows: money won, party money, the item's name, the share.
    const std::vector<s32> messages = {113, 113, 113, 113};
    std::vector<s32> opened;
    for (size_t i = 0; i < 4; ++i) opened.push_back(stage.recorder.windows[i].message);
    EXPECT_EQ(opened, messages);
    EXPECT_EQ(stage.recorder.windows[2].y, 56);
    EXPECT_EQ(stage.recorder.words.count(16), 1u);  // the level-up page was built
}

// The victory waits for the screens to go black before it sets the party up, then, with
// CHANGE_FANFARE, for the battle music to stop and for the motions to load before the
// fanfare and the poses.
TEST_F(EndingTest, VictoryWaitsForTheFadeTheMusicAndTheMotionsBeforeTheFanfare)
{
    LastBattleResult = 0;
    const auto seen = [this](const std::string& entry) {
        return std::find(stage.log.begin(), stage.log.end(), entry) != stage.log.end();
    };
    stage.fadedOut = false;
    // These loops leave out tick(), so the music count moves only when the test writes it and each
    // wait can be held as long as needed.
    for (int i = 0; i < 10; ++i) system.stepPhase();
    EXPECT_EQ(ending.win.step, 0u);
    EXPECT_FALSE(seen("victory"));
    stage.fadedOut = true;
    system.stepPhase();
    ASSERT_EQ(ending.win.step, 1u);
    EXPECT_TRUE(seen("victory"));
    // Replaces the short fade begun when the battle music was stopped, so that the music alone
    // holds the victory back.
    stage.musicFrames = 1000;  // the battle music still fading
    for (int i = 0; i < 10; ++i) system.stepPhase();
    EXPECT_FALSE(seen("fanfare"));
    stage.musicFrames = 0;
    // With the music silent, motion loading is now the only thing left to wait for.
    stage.motionLoading = true;
    for (int i = 0; i < 10; ++i) system.stepPhase();
    EXPECT_FALSE(seen("fanfare"));
    EXPECT_EQ(ending.win.step, 1u);
    stage.motionLoading = false;
    system.stepPhase();
    EXPECT_TRUE(seen("fanfare"));
    EXPECT_TRUE(seen("poses"));
    EXPECT_EQ(ending.win.step, 2u);
}

// The victory poses stand for 30 frames of the faded-in screens before the money is shown.
TEST_F(EndingTest, VictoryPosesHoldThirtyFramesBeforeTheMoney)
{
    LastBattleResult = 0;
    int holdFrames = 0;
    for (int i = 0; i < 400 && ending.win.step != 4; ++i) {
        // The step is read before the frame runs, so this counts the frames that begin in step 3,
        // including the one that leaves it.
        if (ending.win.step == 3) ++holdFrames;
        system.stepPhase();
        stage.tick();
    }
    ASSERT_EQ(ending.win.step, 4u);
    EXPECT_EQ(holdFrames, 30);
}

TEST_F(EndingTest, VictoryWithoutItemSkipsTheItemLineAndAnUnknownItemShowsMessage110)
{
    LastBattleResult = 0;
    EXPECT_GT(runToHalt(), 0);
    ASSERT_GE(stage.recorder.windows.size(), 3u);
    // With no item there is no item window, so the third window opened is the share, which keeps
    // its own position instead of moving up.
    EXPECT_EQ(stage.recorder.windows[2].x, 296);  // the share goes to the fourth place

    // The first system has already halted, so the unknown item needs a stage, ending and system of
    // its own. Its table must be filled here, since the fixture fills only its own stage's.
    FakeEndingStage other;
    other.item = 9;
    other.itemHasRecord = false;
    for (int i = 0; i < 99; ++i) other.table[i] = (i + 1) * 1000;
    btl::BattleEnding otherEnding{other};
    BattleSystem otherSystem;
    otherSystem.setPhases(&otherEnding, nullptr, nullptr);
    for (int i = 0; i < 400 && !otherSystem.isHalted(); ++i) {
        other.touch = true;
        otherSystem.stepPhase();
        other.tick();
    }
    EXPECT_EQ(other.recorder.windows[2].message, 110);
}

// The whole log is compared, so a screen fade, reward or fanfare on this course would fail the
// test. The halt comes on frame 4 because the fade set to 3 in frame 1 reaches 0 in the tick of
// frame 3.
TEST_F(EndingTest, Encounters947And953SkipTheRewards)
{
    LastBattleResult = 0;
    BattleParameter::instance().setStateFlag(BattleParameter::kSkipVictory);
    EXPECT_EQ(runToHalt(), 4);  // hide and stop the music at once, then wait for its three-frame fade
    const std::vector<std::string> expected = {"lingering", "hide", "stop music", "achievements"};
    EXPECT_EQ(stage.log, expected);
    EXPECT_EQ(stage.party, 1000u);
}

TEST_F(EndingTest, DefeatWaitsThirtyFramesAndATouchUnlessAScriptHidTheMessage)
{
    LastBattleResult = 1;
    // A hundred frames are well past the 30-frame wait, so what still holds the defeat is the
    // missing touch. The next call continues the same run and needs just one touched frame.
    EXPECT_EQ(runToHalt(100, false), -1);
    EXPECT_EQ(runToHalt(1, true), 1);
    EXPECT_EQ(stage.log[1], "message 112");

    FakeEndingStage quiet;
    btl::BattleEnding quietEnding{quiet};
    BattleSystem quietSystem;
    quietSystem.setPhases(&quietEnding, nullptr, nullptr);
    BattleParameter::instance().setStateFlag(BattleParameter::kNoGameOverMessage);
    int frames = 0;
    // The touch stays false throughout, so with the message suppressed the time alone ends the
    // defeat: 30 frames of waiting, then the halt on the 31st.
    while (!quietSystem.isHalted() && frames < 100) {
        quietSystem.stepPhase();
        quiet.tick();
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(std::find(quiet.log.begin(), quiet.log.end(), "message 112"), quiet.log.end());
}

// The entry record's two music flags: CHANGE_FANFARE stops the battle music as the victory
// begins and starts the fanfare once it has stopped; STOP_BGM stops it as the victory closes
// and holds the halt until it has stopped. Without them the battle music plays on, nothing
// waits for it, and the victory still ends.
TEST_F(EndingTest, TheMusicFlagsDecideWhatTheVictoryStopsStartsAndWaitsFor)
{
    // The masks match bits 0 and 1 as isFlag() reads them.
    constexpr u32 kChangeFanfare = 1u, kStopBgm = 2u;
    struct Case {
        u32 flags;
        std::vector<std::string> music;
        int framesFromCloseToHalt;
    };
    // For STOP_BGM the fade is set to 3 in the closing frame, whose tick leaves 2. Two more frames
    // bring it to 0, and the third after the close halts. In the other cases the halt follows in
    // the next frame.
    const Case cases[] = {{0, {"hide"}, 1},
                          {kChangeFanfare, {"stop music", "se group 9", "fanfare", "hide"}, 1},
                          {kStopBgm, {"hide", "stop music"}, 3}};
    const std::vector<std::string> musical = {"stop music", "se group 9", "fanfare", "hide"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        LastBattleResult = 0;
        FakeEndingStage run;
        for (int i = 0; i < 99; ++i) run.table[i] = (i + 1) * 1000;
        run.flags = c.flags;
        // Far more frames than the loop's limit of 500, so if the victory waited for music that
        // nobody stops, it would not halt in time.
        run.musicFrames = 1000000;  // the battle music plays until something stops it
        btl::BattleEnding runEnding{run};
        BattleSystem runSystem;
        runSystem.setPhases(&runEnding, nullptr, nullptr);
        int closed = -1, frame = 0;
        for (frame = 1; frame <= 500 && !runSystem.isHalted(); ++frame) {
            run.touch = true;
            runSystem.stepPhase();
            run.tick();
            // Keeps the first frame that ends in the halt step; the check on closed prevents later
            // frames from overwriting it.
            if (closed < 0 && runEnding.win.step == BattleWin::kHalt) closed = frame;
        }
        ASSERT_TRUE(runSystem.isHalted());
        // The loop adds one more to frame after the step that halts, so the halting frame is frame
        // - 1.
        EXPECT_EQ(frame - 1 - closed, c.framesFromCloseToHalt);
        std::vector<std::string> heard;
        for (const std::string& e : run.log) {
            // Only the music entries and the hiding of the window are kept, in their order, so
            // unrelated entries such as the other sound group do not matter.
            if (std::find(musical.begin(), musical.end(), e) != musical.end()) heard.push_back(e);
        }
        EXPECT_EQ(heard, c.music);
    }
}

// A defeat waits past its 30 frames for a music fade that takes longer.
TEST_F(EndingTest, DefeatWaitsForTheMusicEvenPastThirtyFrames)
{
    LastBattleResult = 1;
    BattleParameter::instance().setStateFlag(BattleParameter::kNoGameOverMessage);
    stage.fadeFrames = 40;
    // The fade of 40 reaches 0 in the tick of frame 40, so frame 41 is the first to find silence,
    // ten frames later than the 30-frame wait alone would allow.
    EXPECT_EQ(runToHalt(100, false), 41);
}

// An escape stops the music and waits for it, with no message, touch or reward in between.
TEST_F(EndingTest, EscapeHaltsOnceTheMusicHasStopped)
{
    LastBattleResult = 2;
    EXPECT_EQ(runToHalt(), 4);  // the music fades over three frames
    const std::vector<std::string> expected = {"lingering", "stop music", "achievements"};
    EXPECT_EQ(stage.log, expected);
}

}  // namespace
