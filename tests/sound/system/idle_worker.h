// For fuzz targets that start the sound library: its worker thread starts on its own and then
// only waits for jobs, which nothing queues. Until it waits, the code it runs counts towards
// whichever input the fuzzer is running, so the coverage of an input would depend on how the
// threads were scheduled.
#pragma once

#include <thread>

#include "sound/system/delegate_manager.h"

namespace soundtest {

// Returns once the worker, if one runs, waits on its event.
inline void WaitForIdleWorker()
{
    while (KOVA::DelegateManager::Running() && KOVA::DelegateManager::WaiterCount() == 0) std::this_thread::yield();
}

}  // namespace soundtest
