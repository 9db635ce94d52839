// STAND-IN for what the presentation commands read of their other hosts until the cut-scene
// event part and the battle-event cast are built (orv_standin_event): whether the cut-scene
// part runs and skips, and the battle-event host's two flags. Everything starts cleared, so
// the commands take their field paths.
#pragma once

#include "platform/base/types.h"

namespace evt {

struct PresentationHosts {
    static PresentationHosts& instance();

    u8 cutsceneRunning = 0;    // the cut-scene event part runs the script
    u8 conteSkipping = 0;      // the player skipped the cut-scene
    u8 battleEventMode = 0;    // a battle's event cast runs the script
    u8 battleEventCamera = 0;  // the battle event camera is in use
};

}  // namespace evt
