// The system object and the display set-up calls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/os/interrupt.h"
#include "platform/nitro/os/language.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/device/system/ds_system.h"

namespace {

// The system object, the graphics state and the interrupt handler outlive a test, so they are put
// back to keep tests independent of their order.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CSystem::instance().reset();
        GxResetAllState();
    }
    void TearDown() override
    {
        ds::CSystem::instance().reset();
        GxResetAllState();
        OS_SetInterruptHandler(kIrqMaskVBlank, nullptr);
    }
    ds::CSystem& system = ds::CSystem::instance();
};

TEST_F(SystemTest, StartValues)
{
    EXPECT_EQ(system.getFrameRate(), 60u);
    EXPECT_EQ(system.getBlankCount(), 1);
    EXPECT_FALSE(system.isTaskSuspended());
    EXPECT_TRUE(system.isSleepEnabled());
    EXPECT_EQ(system.getSleepInhibitCount(), 0);
}

TEST_F(SystemTest, BlankCountFollowsTheFrameRate)
{
    const struct {
        u32 rate;
        // The count is 60 divided by the rate in whole numbers: 60 / 15 is 4, and 60 / 120 is 0.
        u8 count;
    } rows[] = {{60, 1}, {30, 2}, {15, 4}, {20, 3}, {120, 0}};
    for (const auto& r : rows) {
        system.setFrameRate(r.rate);
        system.resetBlankCount();
        EXPECT_EQ(system.getBlankCount(), r.count) << r.rate;
    }
    system.setFrameRate(0);  // never 0: the countdown divides by it
    EXPECT_EQ(system.getFrameRate(), 1u);
    system.resetBlankCount();
    EXPECT_EQ(system.getBlankCount(), 60);
}

TEST_F(SystemTest, SleepInhibitCounterNeverGoesBelowZero)
{
    // A release at zero is ignored and not owed: two inhibits and one release afterwards leave 1,
    // not 0.
    system.inhibitSleep(false);
    EXPECT_EQ(system.getSleepInhibitCount(), 0);
    system.inhibitSleep(true);
    system.inhibitSleep(true);
    system.inhibitSleep(false);
    EXPECT_EQ(system.getSleepInhibitCount(), 1);
}

TEST_F(SystemTest, CheckSleepNeverSleepsWithoutALid)
{
    system.checkSleep();
    EXPECT_FALSE(system.isTaskSuspended());
}

TEST_F(SystemTest, FrameStartTickReadsTheHandheldTick)
{
    system.markFrameStart();
    EXPECT_EQ(system.getFrameTick(), 0u);
    EXPECT_EQ(ds::getFrameStartTick(), 0u);
}

TEST_F(SystemTest, LockIsExclusiveBetweenThreads)
{
    system.setFrameRate(1000);  // wait 1 ms per try
    // Taken before the thread starts, so the thread cannot set the flag until the unlock below,
    // however the two are scheduled.
    system.lock();
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        ds::CSystem::instance().lock();
        acquired = true;
        ds::CSystem::instance().unlock();
    });
    EXPECT_FALSE(acquired.load());
    // The unlock returns the mutex itself, which lets the test check after the join that the other
    // thread has left it. A successful tryEnter takes it, so it needs its own leave.
    os::CriticalSection& mutex = system.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_TRUE(mutex.tryEnter());
    mutex.leave();
}

TEST_F(SystemTest, InitializeSetsLanguageAffineAndTouch)
{
    TouchPointerRecord& p = TouchPointer();
    // Feeds in a touch first so that initialize has something to clear. The pointer is emptied
    // before the call, but no new sample is taken, so the touch is still held in the state.
    p.latchedContacts = p.contacts = 1;
    p.firstX = 10;
    TouchUpdateFromPointer(1);
    p = TouchPointerRecord{};
    system.initialize();
    EXPECT_NE(OS_GetLanguage(), 0u);
    const FixedMatrix22& m = GxGetMainBgAffine();
    // 4096 is 1.0 in fixed point with 12 fraction bits, so a and d carry no scaling.
    EXPECT_EQ(m.a, 4096);
    EXPECT_EQ(m.d, 4096);
    TouchState state;
    TouchGetState(&state);
    EXPECT_EQ(state, TouchState{});
}

TEST_F(SystemTest, SleepHooksPauseAndResumeThePlayClock)
{
    // The hooks act on the global clock, not on one owned by the test.
    ds::onSleep();
    EXPECT_EQ(ds::CClock::instance().state(), ds::CClock::STATE_PAUSED);
    ds::onWakeup();
    EXPECT_EQ(ds::CClock::instance().state(), ds::CClock::STATE_RUNNING);
}

TEST_F(SystemTest, VisiblePlaneMasks)
{
    ds::setVisiblePlanes(true, false, false, true, true);
    // Each argument is one bit from the lowest up, BG0 to BG3 and then the objects: 1 + 8 + 16 is
    // 25. The sub screen's 2 + 4 gives 6 and leaves the main mask alone.
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 25u);
    ds::setSubVisiblePlanes(false, true, true, false, false);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 6u);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 25u);
    ds::setVisiblePlanes(false, false, false, false, false);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0u);
}

TEST_F(SystemTest, DefaultDisplayAndPriorities)
{
    // Sets a blend first, so the zero masks below show that the default set-up clears it.
    Main2dSetBlendAlpha(GX_PLANEMASK_BG0, GX_PLANEMASK_BG1, 8, 8);
    ds::initDisplay2D();
    const GxEngineState& main = GxGetEngineState(0);
    // 11 is 1 + 2 + 8: BG0, BG1 and BG3 are shown, BG2 is not.
    EXPECT_EQ(main.visiblePlanes, 11u);
    EXPECT_EQ(main.bgPriority[0], 2);
    EXPECT_EQ(main.bgPriority[1], 1);
    EXPECT_EQ(main.bgPriority[2], 3);
    EXPECT_EQ(main.bgPriority[3], 0);
    EXPECT_EQ(main.blendFirstPlanes, 0u);
    EXPECT_EQ(main.blendSecondPlanes, 0u);

    ds::setSubBgPriorities(3, 2, 1, 0);
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(sub.bgPriority[0], 3);
    EXPECT_EQ(sub.bgPriority[3], 0);
    // The references main and sub refer to live state, so they show this change without being
    // fetched again.
    ds::setBgPriorities(0, 1, 2, 3);
    EXPECT_EQ(main.bgPriority[0], 0);
    EXPECT_EQ(main.bgPriority[3], 3);
    EXPECT_EQ(sub.bgPriority[0], 3);  // the sub screen is untouched
}

TEST_F(SystemTest, Init3DResetsTheStackAndEnablesDrawing)
{
    // Starts with drawing off and one matrix pushed, so that init3D has both to undo.
    Set3dDrawEnabled(false);
    Geo3dPushMatrix();
    ds::init3D();
    EXPECT_TRUE(Get3dDrawEnabled());
    // The stack is back at its base: 31 pushes fit again (one more than that is fatal).
    for (int i = 0; i < 31; ++i) Geo3dPushMatrix();
    // Drops the 31 matrices again, so the full stack does not carry over into later tests.
    Geo3dResetMatrixStack();
    // Display memory calls change nothing that is drawn.
    ds::resetVram();
    ds::clearDisplayMemory();
    // Still 0 from the reset in SetUp, as nothing here has shown a plane.
    EXPECT_EQ(GxGetEngineState(0).visiblePlanes, 0u);
}

}  // namespace
