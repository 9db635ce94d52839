// STAND-IN for the four flags of the field's event manager that the field states read,
// until the event scripts are built (orv_standin_event_field_flags).
#pragma once

#include "platform/base/types.h"

namespace evt {

struct FieldEventFlags {
    u8 cutsceneRunning = 0;   // a cut-scene event runs in the field
    u8 cutscenePartWanted = 0;
    u8 partRequested = 0;     // the event command has requested the cut-scene part itself
    u8 alternateTarget = 0;
};

FieldEventFlags& evtFieldFlags();

}  // namespace evt
