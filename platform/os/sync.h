// Locks and events in the shape the Windows-style callers expect: recursive critical
// sections and manual-reset events.
#pragma once

#include <condition_variable>
#include <mutex>

namespace os {

// A critical section: one owning thread at a time, which may enter again (recursive).
class CriticalSection {
public:
    void enter() { m_mutex.lock(); }
    bool tryEnter() { return m_mutex.try_lock(); }
    void leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& cs) : m_cs(cs) { m_cs.enter(); }
    ~ScopedLock() { m_cs.leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& m_cs;
};

// A manual-reset event: stays signalled until reset; every waiter is released.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    void set();
    void reset();
    bool isSet();
    // Waits until set; a negative timeout waits forever. Returns false on time-out.
    bool wait(int timeoutMs = -1);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set;
};

}  // namespace os
