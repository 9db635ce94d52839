#include "sound/system/delegate_manager.h"

#include <atomic>

#include "platform/os/sync.h"
#include "platform/os/thread.h"

namespace KOVA {
namespace {

// The manager lock guards the stack and the current job; the wake lock guards the three
// counts. When both are needed they are taken in that order.
struct DelegateState {
    os::CriticalSection managerLock;
    os::CriticalSection wakeLock;
    os::ManualResetEvent event{false};
    os::Thread thread;
    std::atomic<bool> stop{false};
    bool running = false;
    DelegateJob* stack[DelegateManager::kStackSize] = {};
    int depth = 0;
    DelegateJob* current = nullptr;
    s32 waiters = 0;
    s32 releases = 0;
    u32 generation = 0;

    // At exit without a release the worker still waits: wake it so the join can end.
    ~DelegateState()
    {
        stop.store(true);
        {
            os::ScopedLock m(managerLock);
            os::ScopedLock w(wakeLock);
            if (waiters > 0) {
                event.set();
                releases = waiters;
                ++generation;
            }
        }
        thread.join();
    }
};

DelegateState& State()
{
    static DelegateState state;
    return state;
}

// Waits until a release of a later generation than the one noted at the start of the wait.
void WaitForWake()
{
    DelegateState& s = State();
    u32 noted;
    {
        os::ScopedLock m(s.managerLock);
        // A job or a stop that arrived before this thread counted itself as a waiter would
        // never wake it: check under the same lock the wakers take.
        if (s.depth > 0 || s.stop.load()) return;
        os::ScopedLock w(s.wakeLock);
        ++s.waiters;
        noted = s.generation;
    }
    for (;;) {
        s.event.wait();
        os::ScopedLock w(s.wakeLock);
        if (s.releases > 0 && s.generation != noted) break;
    }
    os::ScopedLock m(s.managerLock);
    os::ScopedLock w(s.wakeLock);
    --s.waiters;
    const s32 wasReleases = s.releases--;
    if (wasReleases == 1) s.event.reset();
}

void ThreadMain()
{
    DelegateState& s = State();
    while (!s.stop.load()) {
        DelegateJob* job = nullptr;
        {
            os::ScopedLock m(s.managerLock);
            if (s.depth > 0) job = s.stack[--s.depth];
            s.current = job;
        }
        if (job) {
            job->Run();
            os::ScopedLock m(s.managerLock);
            s.current = nullptr;
            continue;
        }
        WaitForWake();
    }
}

void Wake()
{
    DelegateState& s = State();
    os::ScopedLock m(s.managerLock);
    os::ScopedLock w(s.wakeLock);
    if (s.waiters > 0) {
        s.event.set();
        s.releases = s.waiters;
        ++s.generation;
    }
}

}  // namespace

s8 DelegateManager::Initialize()
{
    DelegateState& s = State();
    s.stop.store(false);
    {
        os::ScopedLock m(s.managerLock);
        for (auto& slot : s.stack) slot = nullptr;
        s.depth = 0;
        s.current = nullptr;
    }
    if (s.running) return 0;
    if (!s.thread.start(ThreadMain, "kova-worker")) return -1;
    s.running = true;
    return 0;
}

void DelegateManager::Release()
{
    DelegateState& s = State();
    if (!s.running) return;
    s.stop.store(true);
    Wake();
    s.thread.join();
    s.running = false;
}

s8 DelegateManager::Push(DelegateJob* job)
{
    DelegateState& s = State();
    if (!job || !s.running) return -1;
    {
        os::ScopedLock m(s.managerLock);
        if (s.depth >= kStackSize) return -1;
        s.stack[s.depth++] = job;
    }
    Wake();
    return 0;
}

bool DelegateManager::HasJobFor(const SoundImpl* sound)
{
    DelegateState& s = State();
    os::ScopedLock m(s.managerLock);
    if (s.current && s.current->Owner() == sound) return true;
    for (int i = 0; i < s.depth; ++i)
        if (s.stack[i]->Owner() == sound) return true;
    return false;
}

bool DelegateManager::Running() { return State().running; }

s32 DelegateManager::WaiterCount()
{
    DelegateState& s = State();
    os::ScopedLock w(s.wakeLock);
    return s.waiters;
}

}  // namespace KOVA
