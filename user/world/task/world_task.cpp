/*
 * Holds the pool, lookup, pausing and frame loop of the world tasks. A task takes its unit from
 * the pool and links itself when constructed; it leaves through wtFinalizeTask and then delete,
 * which unlinks it and gives the unit back. Finishing only sets a flag, which the frame loop acts
 * on in a second pass.
 */
#include "user/world/task/world_task.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_util.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/task/world_task";
constexpr const char* kNoName = "noname task";

WorldTaskPool g_pool;

ds::StopWatchLines& profiler()
{
    static ds::StopWatchLines* lines = new ds::StopWatchLines;
    return *lines;
}

// The engine's own watch around the task loop (not the world profiler).
ds::StopWatchLines g_loopWatch;
}  // namespace

WorldTaskPool& wtPool() { return g_pool; }

WorldTask::WorldTask(const char* name)
{
    if (!name) name = kNoName;
    if (std::strlen(name) >= kNameBytes) ORV_PANIC(kSrc, "name too long");
    std::memcpy(m_name, name, std::strlen(name) + 1);
    dgsllLink();
}

WorldTask::~WorldTask() { dgsllUnlink(); }

void* WorldTask::operator new(std::size_t size) { return g_pool.allocate(size); }
void WorldTask::operator delete(void* unit) { g_pool.deallocate(unit); }

WorldTask* WorldTask::wtFindTask(const char* name)
{
    if (!name) return nullptr;
    for (WorldTask* task = dgsllHead(); task; task = task->dgsllGetNext())
        if (std::strcmp(task->m_name, name) == 0) return task;
    return nullptr;
}

void WorldTask::wtDeleteTask(WorldTask* task)
{
    ORV_ASSERT_PTR(kSrc, task);
    // The pointer is only compared until it matches, so a task that has left the list is never
    // dereferenced.
    for (WorldTask* t = dgsllHead(); t; t = t->dgsllGetNext()) {
        if (t != task) continue;
        // Runs before delete because a virtual call from the base destructor would no longer reach
        // the derived override.
        task->wtFinalizeTask();
        delete task;
        return;
    }
}

void WorldTask::wtDeleteTaskByName(const char* name)
{
    ORV_ASSERT_PTR(kSrc, name);
    if (WorldTask* task = wtFindTask(name)) {
        task->wtFinalizeTask();
        delete task;
    }
}

void WorldTask::wtPause(WorldTask* task)
{
    task->m_active = 0;
    task->wtOnPause();
}

void WorldTask::wtResume(WorldTask* task)
{
    task->m_active = 1;
    task->wtOnResume();
}

void updateAllWorldTasks()
{
    g_loopWatch.start(0);
    for (WorldTask* task = WorldTask::dgsllHead(); task;) {
        if (task->wtIsActive() && !task->wtIsFinished()) task->wtUpdateTask();
        // Read after the update, so a task must not delete itself there but call wtSetFinished.
        // Tasks created by an update link at the head, behind this walk, and get their first
        // update next frame.
        task = task->dgsllGetNext();
    }
    for (WorldTask* task = WorldTask::dgsllHead(); task;) {
        WorldTask* next = task->dgsllGetNext();
        // The active flag is not tested, so a paused task that is finished goes too.
        if (task->wtIsFinished()) {
            task->wtFinalizeTask();
            delete task;
        }
        task = next;
    }
    g_loopWatch.stop(0);
}

void finalizeAllWorldTasks()
{
    // Rereading the head also catches tasks that a finalizer creates.
    while (WorldTask* task = WorldTask::dgsllHead()) {
        task->wtFinalizeTask();
        delete task;
    }
}

u32 countWorldTasks()
{
    u32 n = 0;
    for (WorldTask* task = WorldTask::dgsllHead(); task; task = task->dgsllGetNext()) ++n;
    return n;
}

void wtProfileStart(u16 line) { profiler().start(line); }
s64 wtProfileStop(u16 line) { return profiler().stop(line); }
s64 wtProfileGet(u16 line) { return profiler().get(line); }
void wtProfileReset() { profiler().reset(); }

}  // namespace world
