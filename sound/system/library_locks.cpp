#include "sound/system/library_locks.h"

namespace KOVA {

// Function-local statics: made on first use (before any sound call), destroyed at exit after
// every user is gone.
os::CriticalSection& ActionQueueLock()
{
    static os::CriticalSection lock;
    return lock;
}

os::CriticalSection& SoundListLock()
{
    static os::CriticalSection lock;
    return lock;
}

}  // namespace KOVA
