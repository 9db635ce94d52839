// The sound library's process-wide locks, created before main runs and alive until exit.
// Each is a recursive critical section. The mixer core keeps its own source-list lock.
#pragma once

#include "platform/os/sync.h"

namespace KOVA {

// Guards the action queue's links (posting and draining).
os::CriticalSection& ActionQueueLock();
// Guards the sound list's links and slots.
os::CriticalSection& SoundListLock();

}  // namespace KOVA
