/*
 * Drives the main phase of the battle one frame at a time through the battle system, with a world
 * that records calls and returns preset answers. The tests cover which work is done while battle
 * time flows, stands or flows during a monster's action, and how a held escape input leads to a
 * roll, a refusal or nothing. The fixture passes through a tiny opening phase first, so the main
 * phase begins in a test's first frame. Hold counts and logs carry over from frame to frame, so
 * the order of the frames in a test matters. The battle parameters are shared and are cleared
 * around each test.
 */
#include "user/battle/phase/battle_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/battle/phase/active_time_world.h"
#include "user/battle/system/battle_system.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace {

using btl::BattleActiveTimeMain;
using btl::BattleParameter;
using btl::BattleSystem;

// Ordered steps go to the log, requests and time steps to their own lists, and the rest to
// counters, so a test can clear and check one kind without the others.
class FakeWorld : public btl::ActiveTimeWorld {
public:
    void resetBehaviors() override { log.push_back("reset"); }
    void updateBehaviors() override { log.push_back("behaviors"); }
    // Idle and at rest are separate answers: the first decides whether battle time flows, the
    // second whether countdowns, the revival check and a defeat may go ahead.
    bool behaviorsIdle() const override { return idle; }
    bool behaviorsAtRest() const override { return atRest; }
    void requestSystemAction(s32 kind) override { requests.push_back(kind); }
    void clearSystemRequest() override { ++clears; }
    void checkAutoRevive() override { log.push_back("revive"); }
    void countReadyFrames() override { log.push_back("ready frames"); }
    void startEscapePoses() override { ++poses; }
    void cancelEscapePoses() override { ++cancels; }
    bool anyMovable() const override { return movable; }
    bool anyPlayerAlive() const override { return alive; }
    bool escapeHeld() const override { return held; }
    u16 encounterFlags() const override { return encounter; }
    bool rollEscape() override
    {
        ++rolls;
        return rollSucceeds;
    }
    void updateCommandSelection() override { log.push_back("selection"); }
    bool choosingCommand() const override { return choosing; }
    void showAutoIcon() override { log.push_back("icon"); }
    void endDisplays() override { log.push_back("end displays"); }
    void advanceFighters(Fixed32 step) override { steps.push_back(step); }
    void queueReady() override { log.push_back("queue"); }
    void clearBattleTimeCounter() override { counter = 0; }
    void countBattleTime() override { ++counter; }
    void tickFighters(Fixed32) override { log.push_back("tick"); }
    void periodicEffects(Fixed32) override { log.push_back("periodic"); }
    u8 settings() const override { return settingsByte; }

    // With these defaults time flows, nobody is choosing and the escape input is up, so each test
    // changes only what it is about.
    bool idle = true, atRest = true, movable = true, alive = true, held = false, rollSucceeds = false, choosing = false;
    // Bit 0 has to be set for an escape to be possible; without it a held input is refused. Bit 2
    // makes the input be ignored altogether.
    u16 encounter = 0x0001;
    // Bit 0 selects WAIT and the speed sits above it: 0x04 >> 1 is 2, and 0x05 is the same speed
    // in WAIT mode.
    u8 settingsByte = 0x04;  // ACTIVE, speed 2
    int poses = 0, cancels = 0, clears = 0, rolls = 0;
    u32 counter = 0;
    std::vector<s32> requests;
    std::vector<Fixed32> steps;
    std::vector<std::string> log;
};

// An opening that hands over to the main phase in its first frame.
class Handover : public btl::BaseBattle {
public:
    void bbBegin(BattleSystem&) override {}
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& s) override { s.setNextPhase(BattleSystem::kMain); }
};

class BattleMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BattleParameter::instance().clear();
        system.setPhases(&handover, &main, nullptr);
        // This step runs only the opening, so the world's log is still empty when a test starts
        // and "reset" is its first entry.
        system.stepPhase();  // the main phase begins in the next frame
        // A value that is none of the results, so a test can tell that no outcome has been written
        // yet.
        LastBattleResult = 0xFFFFFFFFu;
    }
    void TearDown() override { BattleParameter::instance().clear(); }
    // One frame of the battle system (the main phase is current).
    void frame() { system.stepPhase(); }

    FakeWorld world;
    Handover handover;
    btl::BattleMain main{world};
    BattleSystem system;
};

// The reset and the icon belong to the phase's first frame; the entries from "behaviors" on recur
// in each frame in which time flows and the manager rests.
TEST_F(BattleMainTest, OneFlowingFrameRunsTheStepsInOrder)
{
    frame();
    const std::vector<std::string> expected = {"reset", "icon", "behaviors", "ready frames", "selection",
                                               "queue", "tick", "revive", "periodic"};
    EXPECT_EQ(world.log, expected);
    EXPECT_EQ(world.steps, std::vector<Fixed32>{4096});
    EXPECT_EQ(world.counter, 1u);
    EXPECT_EQ(BattleParameter::instance().battleTime(), 4096);
    EXPECT_EQ(system.timeStopped, 0u);
}

TEST_F(BattleMainTest, SpeedSettingChoosesTheStepOfEveryTimer)
{
    // The steps fall by 1024 per setting. Setting 2 gives 4096, the fastest one and a half times
    // that and the slowest a quarter of it.
    const Fixed32 steps[6] = {6144, 5120, 4096, 3072, 2048, 1024};
    for (u8 speed = 0; speed < 6; ++speed) {
        world.settingsByte = static_cast<u8>(speed << 1);
        frame();
        ASSERT_FALSE(world.steps.empty());
        EXPECT_EQ(world.steps.back(), steps[speed]) << int(speed);
    }
    // Battle time adds up the step of each frame, here 21504 over the six frames, rather than
    // counting frames.
    EXPECT_EQ(BattleParameter::instance().battleTime(), 6144 + 5120 + 4096 + 3072 + 2048 + 1024);
}

TEST_F(BattleMainTest, TimeStopsWhileThePartyActsAndInWaitModeWhileChoosing)
{
    struct Row {
        bool idle;
        bool wait;
        bool choosing;
        u32 stopped;
    };
    const Row rows[] = {
        {true, false, false, 0},  {true, false, true, 0},  // ACTIVE: choosing does not stop time
        {true, true, false, 0},   {true, true, true, 1},   // WAIT: a list open stops it
        {false, false, false, 1}, {false, true, true, 1},  // an action of a party member plays
    };
    for (const Row& r : rows) {
        world.idle = r.idle;
        world.choosing = r.choosing;
        world.settingsByte = r.wait ? 0x05 : 0x04;
        // Emptied for each row, so the size below tells whether this one frame advanced the
        // fighters.
        world.steps.clear();
        frame();
        EXPECT_EQ(system.timeStopped, r.stopped) << r.idle << r.wait << r.choosing;
        EXPECT_EQ(world.steps.size(), r.stopped ? 0u : 1u);
    }
}

// The hold count is compared before it is raised. Frames 1 to 45 bring it to 45, and frame 46
// finds 45, rolls, starts over and counts itself, which leaves 1.
TEST_F(BattleMainTest, HeldEscapeRollsEveryFortyFiveFlowingFrames)
{
    world.held = true;
    world.rollSucceeds = false;
    for (int i = 0; i < 45; ++i) frame();
    EXPECT_EQ(world.rolls, 0);
    EXPECT_EQ(main.inner.escapeHoldFrames, 45u);
    frame();  // the 46th frame sees 45 held frames
    EXPECT_EQ(world.rolls, 1);
    EXPECT_EQ(main.inner.escapeHoldFrames, 1u);
    // Frames in which time stands do not count.
    world.idle = false;
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(world.rolls, 1);
    world.idle = true;
    // From 1, another 44 frames reach 45 without a roll; the frame after them rolls.
    for (int i = 0; i < 44; ++i) frame();
    EXPECT_EQ(world.rolls, 1);
    world.rollSucceeds = true;
    frame();
    EXPECT_EQ(world.rolls, 2);
    // Only the successful roll posts request 2; the failed one before it posted nothing.
    EXPECT_EQ(world.requests, std::vector<s32>{2});
    EXPECT_GT(world.poses, 0);
    EXPECT_EQ(main.inner.escapeActive, 1);
    // Letting go clears the hold.
    world.held = false;
    frame();
    EXPECT_EQ(main.inner.escapeHoldFrames, 0u);
    EXPECT_EQ(main.inner.escapeActive, 0);
    EXPECT_GT(world.cancels, 0);
}

// An escape is refused either because the encounter has bit 0 clear or because nobody can move.
// Both post request 31.
TEST_F(BattleMainTest, RefusalIsPostedOncePerHold)
{
    struct Row {
        u16 encounter;
        bool movable;
    };
    for (const Row& r : {Row{0x0000, true}, Row{0x0001, false}}) {
        world.requests.clear();
        world.encounter = r.encounter;
        world.movable = r.movable;
        world.held = true;
        // Long enough for two rolls if the hold were counted, yet there is one refusal and no
        // roll.
        for (int i = 0; i < 100; ++i) frame();
        EXPECT_EQ(world.requests, std::vector<s32>{31});
        EXPECT_EQ(world.rolls, 0);
        world.held = false;
        // One frame with the input up ends the hold, so pressing again posts a second refusal.
        frame();
        world.held = true;
        frame();
        EXPECT_EQ(world.requests, (std::vector<s32>{31, 31}));
        // The row ends released as well; otherwise the next row would continue this hold and get
        // no refusal of its own.
        world.held = false;
        frame();
    }
}

TEST_F(BattleMainTest, BitTwoEventModeAndRunningEventsIgnoreTheEscapeInput)
{
    BattleParameter& param = BattleParameter::instance();
    // Each case sets its condition, holds the input for 60 frames, more than the 46 a roll needs,
    // then undoes the condition and releases for a frame so that the next case starts a new hold.
    const auto ignoreWith = [&](const char* what, auto set, auto unset) {
        set();
        world.held = true;
        world.requests.clear();
        // Earlier frames may have counted poses, so the check is that the number does not change.
        const int poses = world.poses;
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(world.rolls, 0) << what;
        EXPECT_TRUE(world.requests.empty()) << what;
        EXPECT_EQ(world.poses, poses) << what;
        EXPECT_EQ(main.inner.escapeActive, 0) << what;
        unset();
        world.held = false;
        frame();
    };
    // Bit 0 stays set in 0x0005, so it is bit 2 that silences the input and not the refusal for a
    // missing bit 0.
    ignoreWith("bit 2", [&] { world.encounter = 0x0005; }, [&] { world.encounter = 0x0001; });
    ignoreWith("event mode", [&] { param.setEventMode(1); }, [&] { param.setEventMode(0); });
    ignoreWith("event mode 2", [&] { param.setEventMode(2); }, [&] { param.setEventMode(0); });
    ignoreWith("summon", [&] { param.setStateFlag(0); }, [&] { param.clearStateFlag(0); });
    ignoreWith("event", [&] { param.setStateFlag(3); }, [&] { param.clearStateFlag(3); });
}

TEST_F(BattleMainTest, DefeatIsDecidedOnlyWhileTheBehaviourManagerRests)
{
    world.alive = false;
    world.atRest = false;  // a monster's action plays: time flows, but no defeat yet
    frame();
    EXPECT_EQ(system.currentPhase(), BattleSystem::kMain);
    EXPECT_EQ(LastBattleResult, 0xFFFFFFFFu);
    world.atRest = true;
    // The same dead party is now judged: the result is written, the displays are ended and the
    // system moves to the ending within this one frame.
    frame();
    EXPECT_EQ(LastBattleResult, 1u);
    EXPECT_EQ(system.currentPhase(), BattleSystem::kEnding);
    ASSERT_FALSE(world.log.empty());
    EXPECT_EQ(world.log.back(), "end displays");
}

// While a monster's action plays the manager is idle but not at rest: battle time flows (gauges,
// the queue and the periodic effects go on) but countdowns, drains, conditions and the revival
// check wait until the manager rests again.
TEST_F(BattleMainTest, CountdownsAndTheRevivalCheckWaitWhileAMonstersActionPlays)
{
    // Uses up the first frame, whose reset and icon entries would otherwise appear in the logs
    // compared below.
    frame();
    world.atRest = false;
    world.log.clear();
    world.steps.clear();
    frame();
    // Compared with a resting frame, "tick" and "revive" are missing, while the queue, the
    // periodic effects and the fighters' advance go on.
    EXPECT_EQ(world.log, (std::vector<std::string>{"behaviors", "ready frames", "selection", "queue", "periodic"}));
    EXPECT_EQ(world.steps.size(), 1u);
    EXPECT_EQ(system.timeStopped, 0u);
    world.atRest = true;
    world.log.clear();
    frame();
    EXPECT_EQ(world.log, (std::vector<std::string>{"behaviors", "ready frames", "selection", "queue", "tick", "revive",
                                                   "periodic"}));
}

// Letting go of the escape input drops the manager's pending system request; holding it does not.
TEST_F(BattleMainTest, LettingGoOfTheEscapeInputDropsThePendingSystemRequest)
{
    world.held = true;
    frame();
    // Two held frames show that neither the press nor the continued hold clears the request; the
    // clear comes once, in the frame that finds the input up.
    frame();
    EXPECT_EQ(world.clears, 0);
    world.held = false;
    frame();
    EXPECT_EQ(world.clears, 1);
}

}  // namespace
