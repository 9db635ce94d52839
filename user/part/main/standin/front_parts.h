// STAND-INS for the front-end parts not built yet (orv_standin_front_parts): the opening
// demo. It logs its
// lifecycle and does nothing else.
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(part, OpeningDemoPart)
