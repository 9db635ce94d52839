// STAND-IN for the field part (6) until the field is built (orv_standin_world_part).
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(part, WorldPart)
