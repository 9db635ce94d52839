// The part system's debug-menu monitor: an observer with a per-frame hook and a reset hook.
#pragma once

#include "user/framework/part/system_observer.h"

namespace debug {

class IDGMenuOpenMonitor : public sys::SystemObserver {
public:
    // Called once per frame before the current part runs.
    virtual void onFrame() = 0;
    // Called on the frame a soft reset is requested: the notification with 0.
    virtual void onReset() { notify(0); }
};

}  // namespace debug
