// The first-in first-out action queue: 256 nodes made once, posted to under the action-queue
// lock from any thread, drained once per library tick on the library thread.
#pragma once

#include "platform/base/types.h"
#include "sound/system/action.h"

namespace KOVA {

class ActionManager {
public:
    static constexpr int kNodeCount = 256;

    // Frees any existing nodes and makes the 256 nodes; always succeeds (a failed allocation
    // leaves a queue without nodes, on which every post fails).
    static s8 Initialize();
    // Destroys the nodes and clears the free list, head and tail.
    static void Release();
    // Appends a copy of the record. The caller holds the action-queue lock. 0, or -1 when
    // no node is free.
    static s8 Post(const ACTION& action);
    // Drops every queued record unexecuted.
    static void Clear();
    // Drains the queue, executing each record outside the lock (records posted meanwhile run
    // in the same pass).
    static void Update();
    // Number of queued records (for tests and diagnostics).
    static int QueuedCount();

    // Runs one record (the executor used by Update).
    static void Execute(const ACTION& action);
};

}  // namespace KOVA
