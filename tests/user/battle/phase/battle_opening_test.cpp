/*
 * Steps the battle opening frame by frame and checks which of six sequences it picks, what it asks
 * of the stage and in which order, and what holds it back. BattleSystem steps BattleOpening, which
 * turns to FakeStage; the fake writes requests to a text log and answers questions from public
 * fields. A test sets those fields, steps the system, then compares the log, the current phase or
 * the number of frames taken. The fields are read live, so changing one between two steps holds or
 * releases a wait. The same opening can run again once it has ended, by calling setPhases again.
 */
#include "user/battle/phase/battle_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "user/battle/system/battle_system.h"

namespace {

using btl::BattleOpening;
using btl::BattleSystem;
using btl::OpeningStage;

// Entries are matched as whole strings, so rewording one here breaks the expected lists and
// searches in the tests. Questions are const and leave no trace in the log.
class FakeStage : public OpeningStage {
public:
    u32 openingKind() const override { return kind; }
    // Without a boss the record stays untouched and only the return value tells. With one, the
    // record is reset before its id is filled in.
    bool findBoss(btl::BossOpening* out) const override
    {
        if (!boss) return false;
        *out = {};
        out->monsterId = 42;
        return true;
    }
    // The record is ignored: tests steer the boss's message through bossNumber, whatever id
    // findBoss wrote.
    s32 bossMonsterNumber(const btl::BossOpening&) const override { return bossNumber; }
    s32 bossFirstMessage(const btl::BossOpening&) const override { return 9000; }
    void fadeIn() override { log.push_back("fade in"); }
    bool isFadedIn() const override { return fadedIn; }
    void startOpeningCamera() override { log.push_back("opening camera"); }
    bool isCameraReady() const override { return cameraReady; }
    void standardCamera() override { log.push_back("standard camera"); }
    void setBossCamera(const btl::BossOpening&) override { log.push_back("boss camera"); }
    void startBossCameraMove(const btl::BossOpening&) override { log.push_back("boss camera move"); }
    bool isCameraMoveEnded() const override { return moveEnded; }
    void showTopMessage(s32 m) override { log.push_back("message " + std::to_string(m)); }
    void hideTopWindow() override { log.push_back("hide"); }
    void releaseEffects() override { log.push_back("release"); }
    void loadMarkEffect(bool async) override { log.push_back(async ? "load marks async" : "load marks"); }
    void markPlayers() override { log.push_back("mark players"); }
    void markMonsters() override { log.push_back("mark monsters"); }
    bool marksEnded() const override { return marksDone; }
    // The slot indexes the array directly, so it must be below 5 here and in the other queries by
    // slot.
    bool isPresent(u32 s) const override { return present[s]; }
    bool isAble(u32 s) const override { return able[s]; }
    // The ending tells the two cases apart: slot 1 logs "walk 1 able" when it can act and "walk 1"
    // when it cannot.
    void walkIn(u32 s, bool a) override { log.push_back("walk " + std::to_string(s) + (a ? " able" : "")); }
    bool hasArrived(u32 s) const override { return arrivedSlots[s]; }
    void settle(u32 s) override { log.push_back("settle " + std::to_string(s)); }
    void placeAtHome(u32 s, Turn t) override { log.push_back("place " + std::to_string(s) + " " + std::to_string(t)); }
    void startTurnBack(u32 s) override { log.push_back("turn back " + std::to_string(s)); }
    bool isMotionEnd(u32 s) const override { return motionEnded[s]; }
    void requestMotion(u32 s, s32 m) override { log.push_back("motion " + std::to_string(s) + " " + std::to_string(m)); }
    void swapRows() override { log.push_back("swap rows"); }

    u32 kind = 0;
    bool boss = false;
    s32 bossNumber = 0;
    // The waits start out as met, so a test switches off just the ones it studies.
    bool fadedIn = true, cameraReady = true, moveEnded = true, marksDone = true;
    // Three of the five slots are filled, which is why the expected lists stop at slot 2.
    bool present[5] = {true, true, true, false, false};
    bool able[5] = {true, true, true, false, false};
    bool arrivedSlots[5] = {true, true, true, true, true};
    bool motionEnded[5] = {true, true, true, true, true};
    std::vector<std::string> log;
};

class OpeningTest : public ::testing::Test {
protected:
    // The other two phases are null, so the tests stop stepping as soon as the main phase is
    // current.
    void SetUp() override { system.setPhases(&opening, nullptr, nullptr); }
    // Frames until the main phase is current (at most n); returns the count.
    int runToMain(int n = 400)
    {
        // The phase is read after the step, so a result of 1 means that one more frame was enough;
        // -1 means that n frames passed without the change.
        for (int i = 1; i <= n; ++i) {
            system.stepPhase();
            if (system.currentPhase() == BattleSystem::kMain) return i;
        }
        return -1;
    }
    // The order matters: opening is built on stage, and members are created in the order of
    // declaration and destroyed in reverse.
    FakeStage stage;
    BattleOpening opening{stage};
    BattleSystem system;
};

TEST(OpeningChoiceTest, KindAndBossRecordChooseTheSequence)
{
    struct Row {
        u32 kind;
        bool boss;
        u32 sequence;
    };
    // A boss record moves kind 0 from sequence 0 to 4 and kind 2 from 2 to 5; kinds 1 and 3 keep
    // their sequence either way.
    const Row rows[] = {{0, false, 0}, {0, true, 4}, {1, false, 1}, {1, true, 1},
                        {2, false, 2}, {2, true, 5}, {3, false, 3}, {3, true, 3}};
    for (const Row& r : rows) EXPECT_EQ(btl::chooseOpeningSequence(r.kind, r.boss), r.sequence) << r.kind << r.boss;
}

TEST_F(OpeningTest, ChosenSequenceBeginsOneFrameAfterTheOpeningAndHandsOverToMain)
{
    system.stepPhase();
    EXPECT_TRUE(stage.log.empty());
    EXPECT_EQ(opening.chosen, BattleOpening::kNormal);
    system.stepPhase();
    // With the waits already met, the walk, the settling and the return to the standard camera all
    // fall in this one frame.
    const std::vector<std::string> begin = {"opening camera", "fade in", "walk 0 able", "walk 1 able", "walk 2 able",
                                            "settle 0", "settle 1", "settle 2", "standard camera"};
    EXPECT_EQ(stage.log, begin);
    // The opening ended in this frame; the main phase begins in the next.
    EXPECT_EQ(system.currentPhase(), BattleSystem::kMain);
    EXPECT_EQ(opening.state, btl::BaseBattle::kBegin);
}

TEST_F(OpeningTest, UnablePlayersDoNotHoldTheOpeningAndTheCameraDoes)
{
    stage.able[1] = false;
    stage.arrivedSlots[0] = false;
    stage.arrivedSlots[1] = false;  // cannot act: it never arrives
    stage.cameraReady = false;
    // Slot 0 can act but has not arrived, and the camera is not ready: two reasons to stay in the
    // opening.
    for (int i = 0; i < 5; ++i) system.stepPhase();
    EXPECT_EQ(system.currentPhase(), BattleSystem::kOpening);
    stage.arrivedSlots[0] = true;
    // Slot 0 is in place now and only the camera still holds. Slot 1 never arrives, yet one frame
    // is enough once the camera is ready.
    for (int i = 0; i < 5; ++i) system.stepPhase();
    EXPECT_EQ(system.currentPhase(), BattleSystem::kOpening);
    stage.cameraReady = true;
    EXPECT_EQ(runToMain(), 1);
    EXPECT_NE(std::find(stage.log.begin(), stage.log.end(), "walk 1"), stage.log.end());
}

TEST_F(OpeningTest, BackAttackSwapsRowsBeforeAnythingIsShown)
{
    stage.kind = 2;
    EXPECT_GT(runToMain(), 0);
    ASSERT_FALSE(stage.log.empty());
    EXPECT_EQ(stage.log[0], "swap rows");
    EXPECT_EQ(opening.chosen, BattleOpening::kBackAttack);
    // The whole log is compared, so the order is fixed too: message and marks come before the
    // fade, and the party turns only after being marked.
    const std::vector<std::string> expected = {
        "swap rows", "opening camera", "message 70192", "load marks", "fade in", "place 0 1", "place 1 1", "place 2 1",
        "mark players", "turn back 0", "turn back 1", "turn back 2", "motion 0 38", "motion 1 38", "motion 2 38",
        "release", "hide"};
    EXPECT_EQ(stage.log, expected);
}

TEST_F(OpeningTest, SurpriseLastsAtLeastFortyFiveFrames)
{
    stage.kind = 3;
    // The sequence begins in frame 2 with its counter at 0; the counter passes 44 in frame 47.
    stage.marksDone = true;
    EXPECT_EQ(runToMain(), 47);
    EXPECT_EQ(opening.chosen, BattleOpening::kSurprise);
    stage.log.clear();
}

TEST_F(OpeningTest, InitiativeMarksMonstersOnItsSixthFrame)
{
    stage.kind = 1;
    stage.boss = true;  // never uses the boss record
    stage.marksDone = false;
    // Frame 1 only chooses the sequence, so its counter is 0 in frame 2 and 5 in frame 7.
    for (int i = 0; i < 7; ++i) system.stepPhase();
    EXPECT_EQ(std::count(stage.log.begin(), stage.log.end(), "mark monsters"), 0);
    system.stepPhase();  // the sequence's seventh frame: counter 6
    EXPECT_EQ(std::count(stage.log.begin(), stage.log.end(), "mark monsters"), 1);
    // The marks were started but have not ended, which holds the sequence for as long as marksDone
    // stays false.
    for (int i = 0; i < 20; ++i) system.stepPhase();
    EXPECT_EQ(system.currentPhase(), BattleSystem::kOpening);
    stage.marksDone = true;
    EXPECT_EQ(runToMain(), 1);
    ASSERT_FALSE(stage.log.empty());
    EXPECT_EQ(stage.log.front(), "message 70190");
    EXPECT_EQ(stage.log.back(), "hide");
}

TEST_F(OpeningTest, BossNormalShowsItsMessageThirtyFramesAndWaitsForTheCameraMove)
{
    struct Row {
        s32 number;
        u32 kind;
        std::string message;
    };
    // Number 197 shows that the kind counts as well: kind 0 gives 70540, kind 2 falls back to the
    // stage's 9000, as number 5 does.
    const Row rows[] = {{172, 0, "message 70400"}, {174, 0, "message 70400"}, {177, 0, "message 1180"},
                        {178, 2, "message 1180"},  {197, 0, "message 70540"}, {197, 2, "message 9000"},
                        {5, 0, "message 9000"}};
    for (const Row& r : rows) {
        stage.log.clear();
        stage.boss = true;
        stage.bossNumber = r.number;
        stage.kind = r.kind;
        // The round before ended in the main phase, so the system has to be put back at the
        // opening.
        system.setPhases(&opening, nullptr, nullptr);
        EXPECT_GT(runToMain(), 32) << r.number;
        ASSERT_GT(stage.log.size(), 3u);
        // Kind 2 swaps the rows first, which moves the boss camera to index 1.
        EXPECT_EQ(stage.log[r.kind == 2 ? 1 : 0], "boss camera");
        const auto msg = std::find(stage.log.begin(), stage.log.end(), r.message);
        EXPECT_NE(msg, stage.log.end()) << r.number << " " << r.kind;
    }
    stage.log.clear();
    stage.kind = 0;
    stage.moveEnded = false;
    system.setPhases(&opening, nullptr, nullptr);
    // Unhindered, this boss opening takes 35 frames, so 60 without a change show that the camera
    // move is holding it.
    EXPECT_EQ(runToMain(60), -1);
    stage.moveEnded = true;
    EXPECT_EQ(runToMain(), 1);
}

// The back attacks hold at each wait: the party turns back only once the marks have ended, the
// plain one hands over only once the camera is ready, and the boss one shows its message and
// marks the party only once the boss camera move has ended.
TEST_F(OpeningTest, BackAttacksWaitForTheMarksTheCameraAndTheBossMove)
{
    const auto seen = [this](const std::string& entry) {
        return std::find(stage.log.begin(), stage.log.end(), entry) != stage.log.end();
    };
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) system.stepPhase();
    };
    stage.kind = 2;
    stage.marksDone = false;
    stage.cameraReady = false;
    frames(20);
    EXPECT_TRUE(seen("mark players"));
    EXPECT_FALSE(seen("turn back 0"));
    stage.marksDone = true;
    // The party turns back as soon as the marks end; the camera, still not ready, now holds the
    // change of phase.
    frames(20);
    EXPECT_TRUE(seen("turn back 0"));
    EXPECT_TRUE(seen("motion 0 38"));
    EXPECT_EQ(system.currentPhase(), BattleSystem::kOpening);
    stage.cameraReady = true;
    EXPECT_EQ(runToMain(), 1);

    stage.log.clear();
    stage.boss = true;
    stage.bossNumber = 5;
    stage.moveEnded = false;
    stage.marksDone = false;
    system.setPhases(&opening, nullptr, nullptr);
    // 60 frames leave ample room for the first message's 30, so the sequence has reached the
    // camera move and waits there.
    frames(60);
    EXPECT_TRUE(seen("boss camera move"));
    EXPECT_FALSE(seen("message 70192"));
    EXPECT_FALSE(seen("mark players"));
    stage.moveEnded = true;
    frames(20);
    EXPECT_TRUE(seen("message 70192"));
    EXPECT_TRUE(seen("mark players"));
    // The next wait has taken over: the party is marked, but the marks have not ended.
    EXPECT_FALSE(seen("turn back 0"));
    EXPECT_EQ(system.currentPhase(), BattleSystem::kOpening);
    stage.marksDone = true;
    EXPECT_GT(runToMain(60), 0);
    EXPECT_TRUE(seen("turn back 0"));
}

// The boss sequence begins in frame 2: its second frame fades in, the next shows the message
// once the screens are in, and 30 frames later the message goes, the camera move starts and
// the party walks in; the main phase follows once they have arrived and the move has ended.
TEST_F(OpeningTest, BossNormalFadesInOnItsSecondFrameAndKeepsTheMessageThirtyFrames)
{
    stage.kind = 0;
    stage.boss = true;
    stage.bossNumber = 5;
    auto frameOf = [](const std::vector<std::pair<int, std::string>>& seen, const std::string& entry) {
        for (const auto& [frame, line] : seen) {
            if (line == entry) return frame;
        }
        return -1;
    };
    std::vector<std::pair<int, std::string>> seen;
    int mainFrame = -1;
    for (int frame = 1; frame <= 60 && mainFrame < 0; ++frame) {
        // Emptying the log before each step ties whatever it holds afterwards to this frame.
        stage.log.clear();
        system.stepPhase();
        for (const std::string& line : stage.log) seen.emplace_back(frame, line);
        if (system.currentPhase() == BattleSystem::kMain) mainFrame = frame;
    }
    EXPECT_EQ(frameOf(seen, "boss camera"), 2);
    EXPECT_EQ(frameOf(seen, "fade in"), 3);
    EXPECT_EQ(frameOf(seen, "message 9000"), 4);
    EXPECT_EQ(frameOf(seen, "hide"), 34);
    EXPECT_EQ(frameOf(seen, "boss camera move"), 34);
    EXPECT_EQ(frameOf(seen, "walk 0 able"), 34);
    // Arrival and camera move count as finished from the start, so the change follows one frame
    // after the walk begins.
    EXPECT_EQ(mainFrame, 35);
}

}  // namespace
