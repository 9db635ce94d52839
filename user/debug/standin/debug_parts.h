// STAND-IN for the sound debug part, not built yet (orv_standin_debug_parts): it logs its
// lifecycle and does nothing else.
#pragma once

#include "user/framework/standin/trace_part.h"

ORV_STANDIN_PART(part, SoundDebugPart)
