// STAND-IN for the battle part (8) until the battle is built (orv_standin_battle_part).
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(btl, BattlePart)
