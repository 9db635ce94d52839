// What the presentation commands read of the battle-event host: the battle's cast (a scene
// played inside a battle) sets the event-mode flag while its script runs and the camera flag
// while its camera is the battle event camera. Both are clear outside such a scene, so the
// commands take their field paths.
#pragma once

#include "platform/base/types.h"

namespace evt {

struct PresentationHosts {
    static PresentationHosts& instance();

    u8 battleEventMode = 0;    // a battle's event cast runs the script
    u8 battleEventCamera = 0;  // the battle event camera is in use
};

}  // namespace evt
