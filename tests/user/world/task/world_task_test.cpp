// The world task list and pool: order, finishing, pausing, finding, the 32-unit pool and
// the standard tasks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "user/world/task/standard_tasks.h"
#include "user/world/task/world_task.h"

namespace {

using world::WorldTask;

// Shared by the tasks of a test and outlives the test itself, so SetUp empties it. The order of
// its entries shows the order of callbacks across tasks.
std::vector<std::string> g_log;

// Logs each callback with the task's own name. It has no operator new of its own, unlike BigTask,
// so each instance takes a pool unit and the class must stay within 256 bytes.
class LogTask : public WorldTask {
public:
    explicit LogTask(const char* name, bool finishInUpdate = false) : WorldTask(name), finishInUpdate_(finishInUpdate) {}
    void wtUpdateTask() override
    {
        g_log.push_back(std::string("update ") + wtGetName());
        // This marks the task and doesn't remove it: the tasks after it in the list are still
        // updated before it is finalized.
        if (finishInUpdate_) wtSetFinished(this);
    }
    void wtFinalizeTask() override { g_log.push_back(std::string("final ") + wtGetName()); }
    void wtOnPause() override { g_log.push_back(std::string("pause ") + wtGetName()); }
    void wtOnResume() override { g_log.push_back(std::string("resume ") + wtGetName()); }

private:
    bool finishInUpdate_;
};

// Too big for a unit: it lives on the application heap, like the navigation map task.
class BigTask : public WorldTask {
public:
    BigTask() : WorldTask("NaviMap") {}
    static void* operator new(std::size_t size) { return ds::CHeap::alloc_app(static_cast<u32>(size)); }
    static void operator delete(void* block) { ds::CHeap::free_app(block); }
    u8 payload[1024] = {};
};

class WorldTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        world::wtPool().setup();
        g_log.clear();
    }
    void TearDown() override
    {
        // The tasks live in pool units, so they have to go before the pool is released.
        world::finalizeAllWorldTasks();
        world::wtPool().release();
    }
};

TEST_F(WorldTaskTest, RunsNewestFirstAndRemovesEveryFinishedTaskInTheSameFrame)
{
    new LogTask("first");
    auto* second = new LogTask("second", true);
    new LogTask("third");
    auto* fourth = new LogTask("fourth");
    // Finished before its first frame, so it gets no update but is still finalized.
    WorldTask::wtSetFinished(fourth);
    world::updateAllWorldTasks();
    // The list runs from the newest task to the oldest. Finalizing waits until the updates are
    // over and goes in the same list order, so "fourth" comes before "second" although both follow
    // "update first".
    EXPECT_EQ(g_log, (std::vector<std::string>{"update third", "update second", "update first", "final fourth", "final second"}));
    EXPECT_EQ(world::countWorldTasks(), 2u);
    EXPECT_EQ(WorldTask::wtFindTask("second"), nullptr);
    // Two of the four units are back: 32 - 4 + 2 = 30.
    EXPECT_EQ(world::wtPool().freeCount(), 30u);
    (void)second;
}

TEST_F(WorldTaskTest, PausedTasksKeepTheirPlaceAndFindReturnsTheNewer)
{
    auto* older = new LogTask("twin");
    auto* newer = new LogTask("twin");
    auto* anonymous = new LogTask(nullptr);
    EXPECT_EQ(WorldTask::wtFindTask("twin"), newer);
    // A null name is replaced by "noname task", and the task can be found under it.
    EXPECT_EQ(WorldTask::wtFindTask("noname task"), anonymous);
    WorldTask::wtPause(newer);
    world::updateAllWorldTasks();
    WorldTask::wtResume(newer);
    world::updateAllWorldTasks();
    // The first frame skips the paused newer twin, so its "update twin" is the older one's. After
    // the resume the newer twin runs between the other two again, which shows it never left its
    // place.
    EXPECT_EQ(g_log, (std::vector<std::string>{"pause twin", "update noname task", "update twin", "resume twin",
                                                "update noname task", "update twin", "update twin"}));
    // Deletes one task, the newer twin, and leaves the older one for the next find.
    WorldTask::wtDeleteTaskByName("twin");
    EXPECT_EQ(WorldTask::wtFindTask("twin"), older);
    WorldTask::wtDeleteTask(anonymous);
    EXPECT_EQ(world::countWorldTasks(), 1u);
    // The exit happens in a child process, so the task list and pool of this test stay as they
    // are.
    EXPECT_EXIT(WorldTask::wtDeleteTask(nullptr), ::testing::ExitedWithCode(1), "Pointer must not be NULL");
    // The name has exactly 16 characters, and that is already refused.
    EXPECT_EXIT(new LogTask("sixteen chars ok"), ::testing::ExitedWithCode(1), "name too long");
}

// A task with no work of its own initializes to 0 and stays in the list, unfinished,
// frame after frame.
TEST_F(WorldTaskTest, TaskWithoutWorkOfItsOwnStaysUnfinished)
{
    auto* plain = new WorldTask("plain");
    EXPECT_EQ(plain->wtInitializeTask(nullptr), 0u);
    for (int frame = 0; frame < 3; ++frame) world::updateAllWorldTasks();
    EXPECT_EQ(WorldTask::wtFindTask("plain"), plain);
    EXPECT_FALSE(plain->wtIsFinished());
    EXPECT_TRUE(plain->wtIsActive());
    EXPECT_EQ(world::countWorldTasks(), 1u);
}

TEST_F(WorldTaskTest, PoolHoldsThirtyTwoAndTheBigTaskIsExempt)
{
    new BigTask;
    for (int i = 0; i < 32; ++i) new LogTask("pooled");
    EXPECT_EQ(world::wtPool().freeCount(), 0u);
    EXPECT_EXIT(new LogTask("one more"), ::testing::ExitedWithCode(1), "unit pool empty!!");
    // The pool is empty here too, yet the size error is the one reported: the size is checked
    // before a unit is looked for.
    EXPECT_EXIT(world::wtPool().allocate(257), ::testing::ExitedWithCode(1), "unit size over!! allocatable unit size = 256, request size = 257");
    // Counted while the big task still holds its block. Returning the 32 pooled tasks leaves the
    // heap count alone, so the drop of 1 is the big task's block.
    const s32 heapBlocks = ds::CHeap::get_block_count_app();
    world::finalizeAllWorldTasks();
    EXPECT_EQ(world::countWorldTasks(), 0u);
    EXPECT_EQ(world::wtPool().freeCount(), 32u);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), heapBlocks - 1);
}

TEST_F(WorldTaskTest, FirstTaskTakesTheLastUnit)
{
    void* first = world::wtPool().allocate(1);
    void* second = world::wtPool().allocate(1);
    // Units are handed out from the high end down, and a 1-byte request still takes a whole
    // 256-byte unit, so the first lies 256 above the second.
    EXPECT_EQ(static_cast<u8*>(first) - static_cast<u8*>(second), 256);
    world::wtPool().deallocate(second);
    world::wtPool().deallocate(first);
    // Both units are back and the pool is full again, so returning one more is refused.
    EXPECT_EXIT(world::wtPool().deallocate(first), ::testing::ExitedWithCode(1), "pointer_ < MaxNumElements");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_EXIT(world::wtPool().deallocate(nullptr), ::testing::ExitedWithCode(1), "Pointer must not be NULL \\(mem\\)");
}

TEST_F(WorldTaskTest, StandardTasksRunLastInReverseOrder)
{
    world::wtCreateStandardTasks();
    new LogTask("later");
    std::vector<std::string> names;
    for (WorldTask* t = WorldTask::dgsllHead(); t; t = t->dgsllGetNext()) names.push_back(t->wtGetName());
    // New tasks go to the head, so the standard tasks, created first, run after any task added
    // later.
    EXPECT_EQ(names, (std::vector<std::string>{"later", "msg update", "2d update", "character mng", "restrict"}));
    world::updateAllWorldTasks();
    EXPECT_EQ(world::countWorldTasks(), 5u);
}

}  // namespace
