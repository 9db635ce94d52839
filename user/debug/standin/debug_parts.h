// STAND-INS for the debug and test parts not built yet (orv_standin_debug_parts): each logs
// its lifecycle and does nothing else.
#pragma once

#include "user/framework/standin/trace_part.h"

ORV_STANDIN_PART(part, SoundDebugPart)
ORV_STANDIN_PART(debug, TestPartA)
