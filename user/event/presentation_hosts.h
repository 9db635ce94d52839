// STAND-IN for what the presentation commands read of the battle-event host until the
// battle's event cast is built (orv_standin_presentation_hosts): its event-mode and camera
// flags. Both start cleared, so the commands take their field paths.
#pragma once

#include "platform/base/types.h"

namespace evt {

struct PresentationHosts {
    static PresentationHosts& instance();

    u8 battleEventMode = 0;    // a battle's event cast runs the script
    u8 battleEventCamera = 0;  // the battle event camera is in use
};

}  // namespace evt
