// World tasks: small per-frame workers of the field, each named and linked into one
// global list (newest first). The world part runs the list once a frame after the states.
// Tasks live in a pool of 32 units of 256 bytes; a kind too big for a unit brings its own
// operator new and delete.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "user/egs/egs_instance_manager.h"

namespace world {

class WorldTask;

inline constexpr u32 kWorldTaskUnits = 32;
inline constexpr u32 kWorldTaskUnitSize = 256;
using WorldTaskPool = egs::EGSInstanceManager<kWorldTaskUnits, kWorldTaskUnitSize>;

class WorldTask : public dgs::DGSLinkedList<WorldTask> {
public:
    static constexpr u32 kNameBytes = 16;  // at most 15 characters

    // A null name gives "noname task"; 16 characters or more are fatal. Links the task at
    // the head of the list.
    explicit WorldTask(const char* name);
    ~WorldTask() override;

    virtual u32 wtInitializeTask(void* argument) { return 0; }
    virtual void wtFinalizeTask() {}
    virtual void wtUpdateTask() {}
    virtual void wtOnResume() {}
    virtual void wtOnPause() {}

    const char* wtGetName() const { return m_name; }
    bool wtIsActive() const { return m_active != 0; }
    bool wtIsFinished() const { return m_finished != 0; }

    static void* operator new(std::size_t size);
    static void operator delete(void* unit);

    // Newest first; null when no task has that exact name.
    static WorldTask* wtFindTask(const char* name);
    // A task in the list is finalized and deleted; one not in the list is ignored. Null is
    // fatal.
    static void wtDeleteTask(WorldTask* task);
    static void wtDeleteTaskByName(const char* name);
    static void wtPause(WorldTask* task);
    static void wtResume(WorldTask* task);
    static void wtSetFinished(WorldTask* task) { task->m_finished = 1; }

private:
    char m_name[kNameBytes] = {};
    u8 m_active = 1;
    u8 m_finished = 0;
};

// The pool every world task comes from.
WorldTaskPool& wtPool();

// Once a frame: update every active unfinished task, then finalize and delete every
// finished one (those finished during the updates too).
void updateAllWorldTasks();
// Finalizes and deletes every task, head first, until the list is empty.
void finalizeAllWorldTasks();
u32 countWorldTasks();

// The world profiler's lines: 0 characters, 1 stage, 2 restrictors, 3 map objects, 4 event
// scripts, 5 sprites, 6 message windows, 7 effects, 8 the world part's draw to update.
void wtProfileStart(u16 line);
s64 wtProfileStop(u16 line);
s64 wtProfileGet(u16 line);
void wtProfileReset();

}  // namespace world
