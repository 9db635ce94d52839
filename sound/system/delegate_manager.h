// The worker thread: executes queued jobs. Nothing in the program queues one, so it waits on
// its event from start-up to shut-down; Release wakes and joins it.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

class SoundImpl;

// A job: its body is the one call the worker makes.
class DelegateJob {
public:
    virtual ~DelegateJob() = default;
    virtual void Run() = 0;
    // The sound the job belongs to, if any (a finished sound is kept while its job is queued).
    virtual SoundImpl* Owner() const { return nullptr; }
};

class DelegateManager {
public:
    static constexpr int kStackSize = 16;

    // Starts the worker; clears the job slots. 0, or -1 when the thread cannot start.
    static s8 Initialize();
    // Stops the worker (waking it when it waits) and joins it.
    static void Release();
    // Pushes a job. 0, or -1 when the 16 slots are full or no worker runs.
    static s8 Push(DelegateJob* job);
    // True when a job owned by the sound is running or waiting.
    static bool HasJobFor(const SoundImpl* sound);
    // True while the worker thread exists.
    static bool Running();
    // Number of threads waiting on the event (0 or 1).
    static s32 WaiterCount();
};

}  // namespace KOVA
