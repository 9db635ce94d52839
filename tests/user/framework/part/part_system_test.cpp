// Part switching, suspend and resume, part messages and the registry's checks, frame by
// frame.
#include "tests/user/framework/part/part_fixture.h"

#include "tests/system/debug/dg_test_doubles.h"


using namespace parttest;

// Steps the shared part system one frame at a time and compares the parts' log with the exact
// order expected. A part asks for a change inside its update by requesting a successor and marking
// itself finished or suspended; the change itself takes the following frame. That is why the tests
// run one frame to ask, clear the update callback and empty the log, then run another to see the
// switch.
TEST_F(PartSystemTest, TheFrameServiceRunsOnceEveryFrameUntilRemoved)
{
    // Static, so the lambdas reach it without a capture; it is zeroed separately because a static
    // initialiser would run only once if the test is repeated.
    static int calls;
    calls = 0;
    system().setFrameService([] { ++calls; });
    system().start(1);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(calls, 3);
    system().setFrameService(nullptr);
    frame();
    EXPECT_EQ(calls, 3);
    system().setFrameService([] { ++calls; });
    system().reset();  // back to none
    EXPECT_EQ(system().frameService(), nullptr);
}

TEST_F(PartSystemTest, SwitchTakesOneFrameWithoutFrameSlots)
{
    // start runs init at once, before any frame.
    system().start(1);
    EXPECT_EQ(take(), (Log{"1:init"}));
    frame();
    EXPECT_EQ(take(), (Log{"1:begin", "1:preUpdate", "1:draw", "1:update", "1:post1", "1:post3", "1:end"}));

    part(1).onUpdate = [](TestPart& p) {
        EXPECT_EQ(gmRequestPart(9), 9);
        EXPECT_EQ(gmGetNextPartId(), 9);
        p.setFinished(true);
    };
    frame();
    // The request is only pending after this frame: part 1 has updated but has not been left.
    EXPECT_TRUE(system().changePending());
    EXPECT_EQ(takeLifecycle(), (Log{"1:update"}));
    part(1).onUpdate = nullptr;

    frame();  // the switch frame: no part's frame slots run
    EXPECT_EQ(take(), (Log{"1:uninit", "9:init"}));
    EXPECT_EQ(gmGetCurrentPartId(), 9);
    EXPECT_EQ(gmGetPreviousPartId(), 1);
    EXPECT_EQ(gmGetNextPartId(), -1);
    EXPECT_FALSE(system().changePending());
    // Leaving a part does not clear its finished flag.
    EXPECT_TRUE(part(1).isFinished());

    frame();
    EXPECT_EQ(takeLifecycle(), (Log{"9:update"}));
}

TEST_F(PartSystemTest, MessagesReachAnyRegisteredPartWithPointerSizedParameters)
{
    system().start(1);
    take();
    // Wider than 32 bits, so a parameter cut to 32 bits on the way would fail the comparison.
    const uintptr_t pointer = static_cast<uintptr_t>(0x7FFE12345678ull);
    EXPECT_EQ(gmSendPartMessage(3, 41, pointer, ~uintptr_t{0}), 42u);
    EXPECT_EQ(part(3).lastP1, pointer);
    EXPECT_EQ(part(3).lastP2, ~uintptr_t{0});
    EXPECT_EQ(take(), (Log{"3:message 41"}));
    EXPECT_EQ(gmGetCurrentPartId(), 1);  // messages switch nothing
}

TEST_F(PartSystemTest, SuspendedPartIsResumedWhenItsSuccessorFinishes)
{
    system().start(1);
    // This frame only makes the request; the frame after take() suspends part 1, pushes it on the
    // stack and starts part 2.
    suspendInto(1, 2);
    take();
    frame();
    EXPECT_EQ(take(), (Log{"1:suspend", "2:init"}));
    EXPECT_EQ(system().stackDepth(), 1u);
    EXPECT_EQ(system().stackAt(0), 1);
    EXPECT_TRUE(part(1).isSuspended());

    // Finished without a request: back to the suspended part.
    part(2).onUpdate = [](TestPart& p) {
        // With no request made, the next part is the one on top of the suspend stack.
        EXPECT_EQ(gmGetNextPartId(), 1);
        p.setFinished(true);
    };
    frame();
    part(2).onUpdate = nullptr;
    take();
    frame();
    // The return calls resume and not init, and it pops the stack.
    EXPECT_EQ(take(), (Log{"2:uninit", "1:resume"}));
    EXPECT_EQ(system().stackDepth(), 0u);
    EXPECT_FALSE(part(1).isSuspended());
    EXPECT_EQ(gmGetCurrentPartId(), 1);
    EXPECT_EQ(gmGetPreviousPartId(), 2);
    frame();
    EXPECT_EQ(takeLifecycle(), (Log{"1:update"}));
}

// -1 names no part: it asks to go back to the suspended part, and with none suspended the
// finished part stays.
TEST_F(PartSystemTest, RequestOfMinusOneReturnsToTheSuspendedPart)
{
    system().start(1);
    suspendInto(1, 2);
    frame();
    part(2).onUpdate = [](TestPart& p) {
        EXPECT_EQ(gmRequestPart(-1), -1);
        EXPECT_EQ(gmGetNextPartId(), 1);
        p.setFinished(true);
    };
    frame();
    part(2).onUpdate = nullptr;
    take();
    frame();
    EXPECT_EQ(take(), (Log{"2:uninit", "1:resume"}));
    EXPECT_EQ(gmGetCurrentPartId(), 1);
    EXPECT_FALSE(system().changePending());

    part(1).onUpdate = [](TestPart& p) {
        gmRequestPart(-1);
        // The stack is empty by now, so there is no part to go back to.
        EXPECT_EQ(gmGetNextPartId(), -1);
        p.setFinished(true);
    };
    frame();
    part(1).onUpdate = nullptr;
    take();
    frame();
    frame();
    // Two frames ran but uninit is logged once: a finished part with no successor is not left
    // again.
    EXPECT_EQ(take(), (Log{"1:uninit"}));
    EXPECT_EQ(gmGetCurrentPartId(), 1);
}

TEST_F(PartSystemTest, FinishedPartWithoutSuccessorStaysAndIsLeftOnce)
{
    system().start(1);
    part(1).onUpdate = [](TestPart& p) { p.setFinished(true); };
    frame();
    take();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(take(), (Log{"1:uninit"}));
    EXPECT_EQ(gmGetCurrentPartId(), 1);
    // A later request still switches.
    gmRequestPart(4);
    frame();
    // No second "1:uninit", since part 1 was already left while it had no successor.
    EXPECT_EQ(take(), (Log{"4:init"}));
}

TEST_F(PartSystemTest, RequestOfUnregisteredPartIsFatal)
{
    system().start(1);
    // Each exit check runs its statement in a child process, so the fatal stop leaves this process
    // and its part system as they were.
    EXPECT_EXIT(gmRequestPart(6), ::testing::ExitedWithCode(1), "part 6 is not registered");
    EXPECT_EXIT(gmRequestPart(48), ::testing::ExitedWithCode(1), "part 48 is not registered");
    EXPECT_EXIT(gmRequestPart(-2), ::testing::ExitedWithCode(1), "part -2 is not registered");
    EXPECT_EXIT(gmSendPartMessage(7, 1, 0, 0), ::testing::ExitedWithCode(1), "part 7 is not registered");
    EXPECT_EXIT(gmRegisterPart(48, &part(1)), ::testing::ExitedWithCode(1), "index over");
}

TEST_F(PartSystemTest, FifthSuspendedPartIsFatal)
{
    // 1 -> 2 -> 3 -> 4 -> 5 -> 9, each suspending itself: the fifth push has no room.
    const int chain[] = {1, 2, 3, 4, 5, 9};
    for (int i = 0; i + 1 < 6; ++i) {
        const int next = chain[i + 1];
        part(chain[i]).onUpdate = [next](TestPart& p) {
            gmRequestPart(next);
            p.setSuspended(true);
        };
    }
    system().start(1);
    // Two frames per round, four rounds: parts 1, 2, 3 and 4 are pushed and part 5 becomes
    // current.
    for (int i = 0; i < 4; ++i) {
        frame();  // the part suspends itself
        frame();  // the switch
    }
    EXPECT_EQ(system().stackDepth(), 4u);
    EXPECT_EQ(gmGetCurrentPartId(), 5);
    // Part 5 asks for 9 and suspends itself, which still passes; the push comes with the switch in
    // the next frame, and that one is fatal.
    frame();
    EXPECT_EXIT(frame(), ::testing::ExitedWithCode(1), "suspend stack is full \\(part 5\\)");
}

TEST_F(PartSystemTest, DebugMenuOpenStopsUpdatesButNotDrawing)
{
    system().start(1);
    take();
    // The menu's drawer counts the frames the menu is drawn: the last step of every frame.
    dgtest::RecordingDrawObject drawer;
    debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, &drawer);
    EXPECT_FALSE(sysIsDebugMenuOpen());
    dgOpen();
    EXPECT_TRUE(sysIsDebugMenuOpen());
    // Drops anything logged while opening, so the list covers just the next frame.
    drawer.calls.clear();
    frame();
    // Only preUpdate and update are held back by the open menu.
    EXPECT_EQ(take(), (Log{"1:begin", "1:draw", "1:post1", "1:post3", "1:end"}));
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{"begin", "end"}));

    sysSetUpdateWhileDebugMenu(true);
    frame();
    EXPECT_EQ(take(), (Log{"1:begin", "1:preUpdate", "1:draw", "1:update", "1:post1", "1:post3", "1:end"}));

    // A disabled menu system runs no debug step.
    sysSetUpdateWhileDebugMenu(false);
    dgSetEnabled(0);
    EXPECT_FALSE(sysIsDebugMenuOpen());  // open, but the menu system is off
    drawer.calls.clear();
    frame();
    // The update runs although updating under the menu is off again, because a disabled menu does
    // not count as open.
    EXPECT_EQ(takeLifecycle(), (Log{"1:update"}));
    EXPECT_TRUE(drawer.calls.empty());
    dgClose();
}
