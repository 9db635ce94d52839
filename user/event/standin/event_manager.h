// STAND-IN for the event manager and the cut-scene event part until the event scripts are
// built (orv_standin_event). The reset clears the real flags and counters; the script
// thread manager it also re-initialises does not exist yet, so that part is only logged.
#pragma once

#include "platform/base/types.h"
#include "user/part/standin/trace_part.h"

namespace evt {

class EventManager {
public:
    static constexpr u32 kThreadCount = 16;
    // 16 script threads, all 3,000 flags and 100 counters cleared, no scripts.
    static void reset();
};

}  // namespace evt

ORV_STANDIN_PART(evt, ContEventPart)
