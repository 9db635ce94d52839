// The scheduler of named world states: start, run, switch and end, and its fatal checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "user/world/state/world_state_scheduler.h"

namespace {

using world::WorldState;
using world::WorldStateContext;
using world::WorldStateScheduler;

// The scheduler only hands the root of the context tree on to its states and never looks
// inside it, so its tests give it a stand-in address.
WorldStateContext* OpaqueRoot()
{
    // Static, so the address stays valid after the return and is the same on each call.
    static long token;
    return reinterpret_cast<WorldStateContext*>(&token);
}

// A state that logs its calls and answers what its test asks.
class LogState : public WorldState {
public:
    // The log is borrowed, not owned, and must outlive the state. In the fixture several states
    // share one log, which gives the order of calls across them.
    explicit LogState(std::vector<std::string>* log) : log_(log) {}
    void wsInitialize(WorldStateContext*) override
    {
        // The entry goes in before the hook runs, so whatever the hook sets off is logged after
        // it. The name is the one the state was registered under.
        log_->push_back(std::string("init ") + wsGetString());
        if (onInit) onInit(*this);
    }
    void wsFinalize(WorldStateContext*) override { log_->push_back(std::string("fin ") + wsGetString()); }
    u32 wsProcess(WorldStateContext*) override
    {
        log_->push_back(std::string("proc ") + wsGetString());
        // Without a hook the state answers 0, which keeps it running. A hook's answer becomes the
        // result of wssUpdate.
        if (onProcess) return onProcess(*this);
        return 0;
    }
    // Both hooks start empty and get the state itself, so a test can finish it without capturing
    // it.
    std::function<void(LogState&)> onInit;
    std::function<u32(LogState&)> onProcess;

private:
    std::vector<std::string>* log_;
};

// Four plain states in the common states' places.
void installCommonStates()
{
    // Static, because the registry and wsCommonState still hand out these states after the
    // function has returned.
    static WorldState common[world::kCommonStateCount];
    // The four addresses are written by hand: a larger kCommonStateCount would leave null pointers
    // at the end, a smaller one would not compile.
    WorldState* const states[world::kCommonStateCount] = {&common[0], &common[1], &common[2], &common[3]};
    world::wsSetCommonStates(states);
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installCommonStates();
        scheduler_.wssRegisterCommonStates();
        // This must follow wssRegisterCommonStates, which leaves the context null. With the two
        // swapped, the first wssUpdate would end in the "invalid context" check.
        scheduler_.wssSetContext(OpaqueRoot());
        scheduler_.wssRegisterState("world prepare", &prepare_);
        scheduler_.wssRegisterState("world move", &move_);
        scheduler_.wssRegisterState("world menu", &menu_);
    }
    // Empties the log as it returns it, so each expectation covers just the calls since the last
    // take().
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }

    std::vector<std::string> log_;
    LogState prepare_{&log_}, move_{&log_}, menu_{&log_};
    // Declared last and so destroyed first, while the states registered with it still exist.
    WorldStateScheduler scheduler_;
};

TEST_F(SchedulerTest, FirstUpdateStartsWithoutProcessingAndNextFramesRunTheState)
{
    ASSERT_TRUE(scheduler_.wssAddSchedule("world prepare"));
    EXPECT_EQ(scheduler_.wssUpdate(), 0u);
    EXPECT_EQ(take(), (std::vector<std::string>{"init world prepare"}));
    EXPECT_EQ(scheduler_.wssGetCurrentState(), &prepare_);
    EXPECT_EQ(scheduler_.scheduledCount(), 0u);
    // 7 differs from both 0 and 1, so seeing it from wssUpdate shows that the state's own answer
    // was passed through.
    prepare_.onProcess = [](LogState& s) { s.wsSetFinished(); return 7u; };
    scheduler_.wssAddSchedule("world move");
    // The state's own result comes back in the frame it finishes and hands over.
    EXPECT_EQ(scheduler_.wssUpdate(), 7u);
    EXPECT_EQ(take(), (std::vector<std::string>{"proc world prepare", "fin world prepare", "init world move"}));
    EXPECT_EQ(scheduler_.wssGetCurrentState(), &move_);
}

TEST_F(SchedulerTest, EmptyScheduleEndsThePartAndResultOneSkipsTheSwitch)
{
    // With no current state and an empty schedule the update answers 1. That differs from a
    // finished state with no successor, which is fatal.
    EXPECT_EQ(scheduler_.wssUpdate(), 1u);
    scheduler_.wssAddSchedule("world move");
    scheduler_.wssAddSchedule("world menu");
    scheduler_.wssUpdate();
    take();
    // The state finishes and answers 1 in the same frame. The 1 wins: no finalize, no initialize,
    // and "world menu" stays queued.
    move_.onProcess = [](LogState& s) { s.wsSetFinished(); return 1u; };
    EXPECT_EQ(scheduler_.wssUpdate(), 1u);
    EXPECT_EQ(take(), (std::vector<std::string>{"proc world move"}));
    EXPECT_EQ(scheduler_.wssGetCurrentState(), &move_);
    EXPECT_EQ(scheduler_.scheduledCount(), 1u);
}

TEST_F(SchedulerTest, StateFinishedFromOutsideIsNotProcessedAgain)
{
    scheduler_.wssAddSchedule("world move");
    scheduler_.wssUpdate();
    scheduler_.wssAddSchedule("world menu");
    take();
    // The finish is set between two frames, so the next update goes straight to the switch. The
    // log has no "proc" entry and the result is 0.
    move_.wsSetFinished();
    EXPECT_EQ(scheduler_.wssUpdate(), 0u);
    EXPECT_EQ(take(), (std::vector<std::string>{"fin world move", "init world menu"}));
}

// A state with no frame work of its own asks the host part to end at its first frame,
// without being finalized or handing over.
TEST_F(SchedulerTest, StateWithoutFrameWorkEndsTheHostPartAtItsFirstFrame)
{
    // Static, so it outlives the fixture's scheduler, which keeps it registered until after the
    // test body ends.
    static WorldState plain;
    scheduler_.wssRegisterState("plain", &plain);
    scheduler_.wssAddSchedule("plain");
    scheduler_.wssAddSchedule("world move");
    EXPECT_EQ(scheduler_.wssUpdate(), 0u);
    EXPECT_EQ(scheduler_.wssGetCurrentState(), &plain);
    EXPECT_EQ(scheduler_.wssUpdate(), 1u);
    EXPECT_EQ(scheduler_.wssGetCurrentState(), &plain);
    EXPECT_EQ(scheduler_.scheduledCount(), 1u);
    // The plain state writes no log, so an empty log proves that "world move" was never started.
    EXPECT_TRUE(take().empty());
}

TEST_F(SchedulerTest, FinishInsideInitializeIsDroppedAndNestedSchedulesQueueBehind)
{
    scheduler_.wssAddSchedule("world move");
    scheduler_.wssUpdate();
    scheduler_.wssAddSchedule("world menu");
    WorldState* firstSeenInInit = nullptr;
    menu_.onInit = [this, &firstSeenInInit](LogState& s) {
        firstSeenInInit = scheduler_.scheduledAt(0);  // still in the schedule while starting
        s.wsSetFinished();
        scheduler_.wssAddSchedule("world prepare");
    };
    move_.wsSetFinished();
    // One update does it all: "world move" is finalized, "world menu" starts while still at
    // position 0, and its hook queues "world prepare" behind it. Then "world menu" leaves the
    // schedule and "world prepare" moves up to position 0.
    scheduler_.wssUpdate();
    EXPECT_EQ(firstSeenInInit, &menu_);
    EXPECT_FALSE(menu_.wsIsFinished());
    ASSERT_EQ(scheduler_.scheduledCount(), 1u);
    EXPECT_EQ(scheduler_.scheduledAt(0), &prepare_);
}

TEST_F(SchedulerTest, DoubleSchedulingQueuesTwiceAndRemoveTakesTheFirst)
{
    scheduler_.wssAddSchedule("world move");
    scheduler_.wssAddSchedule("world menu");
    scheduler_.wssAddSchedule("world move");
    // From move, menu, move the first entry goes, leaving menu, move. Removing the last match
    // instead would leave move, menu.
    EXPECT_TRUE(scheduler_.wssRemoveSchedule("world move"));
    ASSERT_EQ(scheduler_.scheduledCount(), 2u);
    EXPECT_EQ(scheduler_.scheduledAt(0), &menu_);
    EXPECT_EQ(scheduler_.scheduledAt(1), &move_);
    EXPECT_FALSE(scheduler_.wssAddSchedule("world nowhere"));
    // A name that is registered but not scheduled is answered with false, not a fatal exit, and
    // the schedule stays as it was.
    EXPECT_FALSE(scheduler_.wssRemoveSchedule("world prepare"));
    EXPECT_EQ(scheduler_.scheduledCount(), 2u);
}

TEST_F(SchedulerTest, SchedulingTheRunningStateCancelsItsPendingFinish)
{
    scheduler_.wssAddSchedule("world move");
    scheduler_.wssUpdate();
    move_.wsSetFinished();
    // Scheduling the running state clears its finish flag, so the next update processes it and
    // neither finalizes nor restarts it.
    scheduler_.wssAddSchedule("world move");
    take();
    scheduler_.wssUpdate();
    EXPECT_EQ(take(), (std::vector<std::string>{"proc world move"}));
}

TEST_F(SchedulerTest, CommonStatesComeFirstAndNamesAreExact)
{
    // Four common states plus the three that SetUp registers.
    EXPECT_EQ(scheduler_.registeredCount(), 7u);
    EXPECT_NE(scheduler_.wssFindState("common_terminate"), nullptr);
    EXPECT_NE(scheduler_.wssFindState("common fadein process"), nullptr);
    EXPECT_EQ(scheduler_.wssFindState("common wait process"), world::wsCommonState(2));
    EXPECT_EQ(scheduler_.wssFindState("World move"), nullptr);
    EXPECT_EQ(scheduler_.wssFindState("world move "), nullptr);
}

TEST(SchedulerNames, ThirtyOneCharactersFitThirtyTwoAreFatal)
{
    WorldStateScheduler scheduler;
    WorldState a, b;
    const std::string name31(31, 'n');
    EXPECT_TRUE(scheduler.wssRegisterState(name31.c_str(), &a));
    EXPECT_STREQ(a.wsGetString(), name31.c_str());
    const std::string name32(32, 'm');
    // EXPECT_EXIT runs the call in a child process, so this scheduler and b are unchanged here and
    // b can be used again in the next check.
    EXPECT_EXIT(scheduler.wssRegisterState(name32.c_str(), &b), ::testing::ExitedWithCode(1), "string size over");
    EXPECT_EXIT(scheduler.wssRegisterState(name31.c_str(), &b), ::testing::ExitedWithCode(1), "String already used");
}

TEST(SchedulerFatal, ChecksOfUpdateAndScheduling)
{
    installCommonStates();
    WorldStateScheduler scheduler;
    WorldStateContext* const root = OpaqueRoot();
    WorldState state;
    // Context and registry are both missing here, and the message shows that the context is
    // checked first.
    EXPECT_EXIT(scheduler.wssUpdate(), ::testing::ExitedWithCode(1), "invalid context");
    scheduler.wssSetContext(root);
    EXPECT_EXIT(scheduler.wssUpdate(), ::testing::ExitedWithCode(1), "state registry is empty");
    // The common states leave the context null again.
    scheduler.wssRegisterCommonStates();
    EXPECT_EXIT(scheduler.wssUpdate(), ::testing::ExitedWithCode(1), "invalid context");
    EXPECT_EXIT(scheduler.wssAddSchedule(nullptr), ::testing::ExitedWithCode(1), "String is NULL!!");
    EXPECT_EXIT(scheduler.wssRemoveSchedule(nullptr), ::testing::ExitedWithCode(1), "String is NULL!!");
    scheduler.wssSetContext(root);
    scheduler.wssAddSchedule("common wait process");
    scheduler.wssUpdate();
    // Once finished, the state is not processed again, so the next update goes to the switch and
    // finds nothing to start.
    scheduler.wssGetCurrentState()->wsSetFinished();
    EXPECT_EXIT(scheduler.wssUpdate(), ::testing::ExitedWithCode(1), "schedule empty.");
    // Starting the state emptied the schedule, so these 64 entries fill it exactly and the next
    // one is fatal.
    for (int i = 0; i < 64; ++i) scheduler.wssAddSchedule("common wait process");
    EXPECT_EXIT(scheduler.wssAddSchedule("common wait process"), ::testing::ExitedWithCode(1), "vector size over.");
}

}  // namespace
