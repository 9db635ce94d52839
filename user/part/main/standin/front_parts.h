// STAND-INS for the front-end parts not built yet (orv_standin_front_parts): the load
// display, the wayfowl menu side screens, name entry and the opening demo. Each logs its
// lifecycle and does nothing else.
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(part, LoadDisplayPart)
ORV_STANDIN_PART(part, NameEntryPart)
ORV_STANDIN_PART(part, OpeningDemoPart)
