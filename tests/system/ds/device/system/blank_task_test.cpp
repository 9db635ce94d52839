// Blanking tasks and the vertical-blank entry the platform calls 12 times per game step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/nitro/os/interrupt.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/device/system/ds_system.h"

namespace {

// Collects the callbacks of all tasks in one string, so a comparison checks both which tasks ran
// and in what order.
std::string g_log;

class Task : public ds::CBlankTask {
public:
    explicit Task(char name) : m_name(name) {}
    void onVBlank() override
    {
        g_log += m_name;
        // Removes the task from the list while that list is being walked.
        if (m_unregisterSelf) unregisterVBlank();
    }
    void onHBlank(u32 line) override
    {
        g_log += static_cast<char>(m_name + ('a' - 'A'));
        g_log += std::to_string(line);
    }
    bool m_unregisterSelf = false;

private:
    char m_name;
};

class BlankTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // The system object is shared by the whole process, so it is reset before and after each
        // test.
        ds::CSystem::instance().reset();
    }
    void TearDown() override { ds::CSystem::instance().reset(); }
};

TEST_F(BlankTaskTest, NewestRegisteredRunsFirstAndTasksAreListedOnce)
{
    Task a('A'), b('B'), c('C');
    a.registerVBlank();
    b.registerVBlank();
    b.registerVBlank();
    c.registerVBlank();
    a.registerVBlank();  // already listed: keeps its place
    EXPECT_EQ(ds::CBlankTask::vBlankTaskCount(), 3u);
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "CBA");
    b.unregisterVBlank();
    b.unregisterVBlank();  // not listed: ignored
    EXPECT_FALSE(b.isVBlankRegistered());
    g_log.clear();
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "CA");
}

TEST_F(BlankTaskTest, TaskUnregisteringItselfDoesNotStopTheWalk)
{
    Task a('A'), b('B'), c('C');
    a.registerVBlank();
    b.registerVBlank();
    c.registerVBlank();
    // B stands between C and A. A walk that needed B's link after B had left the list could miss
    // A.
    b.m_unregisterSelf = true;
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "CBA");
    g_log.clear();
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "CA");
}

TEST_F(BlankTaskTest, DestroyedTaskLeavesItsLists)
{
    Task a('A');
    a.registerVBlank();
    {
        // The task dies at the end of this block. Its destructor must take it out of both lists,
        // or the next walk would call a destroyed object.
        auto b = std::make_unique<Task>('B');
        b->registerVBlank();
        b->registerHBlank();
    }
    EXPECT_EQ(ds::CBlankTask::vBlankTaskCount(), 1u);
    EXPECT_EQ(ds::CBlankTask::hBlankTaskCount(), 0u);
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "A");
}

TEST_F(BlankTaskTest, HBlankListIsSeparate)
{
    Task a('A'), b('B');
    a.registerHBlank();
    b.registerVBlank();
    b.registerHBlank();
    // The newest task runs first here too, and each gets the line passed in.
    ds::CBlankTask::runHBlankTasks(7);
    EXPECT_EQ(g_log, "b7a7");
    a.unregisterVBlank();  // listed only for the H-blank: nothing changes
    EXPECT_TRUE(a.isHBlankRegistered());
    g_log.clear();
    ds::onHBlankIrq();
    EXPECT_EQ(g_log, "b0a0");
    g_log.clear();
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(g_log, "B");
}

TEST_F(BlankTaskTest, VBlankEntryRunsTasksAndCountsDownUnlessSuspended)
{
    ds::CSystem& system = ds::CSystem::instance();
    Task a('A');
    a.registerVBlank();
    // 60 blanks per second at 30 frames give a countdown of 2.
    system.setFrameRate(30);
    system.resetBlankCount();
    EXPECT_EQ(system.getBlankCount(), 2);

    // Suspension holds back both the tasks and the countdown.
    system.setTaskSuspended(true);
    ds::onVBlankIrq();
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(system.getBlankCount(), 2);
    system.setTaskSuspended(false);

    // The platform's frame: 12 calls after every game step; the countdown stops at 0.
    for (int i = 0; i < 12; ++i) ds::onVBlankIrq();
    // The tasks run on all 12 calls, while the countdown of 2 is used up after two.
    EXPECT_EQ(g_log, std::string(12, 'A'));
    EXPECT_EQ(system.getBlankCount(), 0);
}

TEST_F(BlankTaskTest, InitializeRegistersTheVBlankEntryWithThePlatform)
{
    ds::CSystem::instance().initialize();
    EXPECT_EQ(OS_GetInterruptHandler(kIrqMaskVBlank), &ds::onVBlankIrq);
    EXPECT_EQ(OS_GetInterruptHandler(2), nullptr);  // the platform has no H-blank
    Task a('A');
    a.registerVBlank();
    OS_GetInterruptHandler(kIrqMaskVBlank)();
    EXPECT_EQ(g_log, "A");
    // The platform keeps the handler beyond this test, so it is taken out again.
    OS_SetInterruptHandler(kIrqMaskVBlank, nullptr);
}

}  // namespace
