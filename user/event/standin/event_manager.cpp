// STAND-IN: see event_manager.h.
#include "user/event/standin/event_manager.h"

#include "user/common/standin/standin_trace.h"
#include "user/event/counter_manager.h"
#include "user/event/flag_manager.h"

namespace evt {

// Works through static calls on the flag and counter managers, so no EventManager object is needed
// before calling it.
void EventManager::reset()
{
    FlagManager::clearAll();
    CounterManager::clearAll();
    standinTrace("EventManager::reset %u", kThreadCount);
}

}  // namespace evt
