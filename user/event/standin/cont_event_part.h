// STAND-IN for the cut-scene event part until it is built (orv_standin_event). The event
// manager itself is built: user/event/main/event_manager.h.
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(evt, ContEventPart)
