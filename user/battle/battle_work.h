// The battle code's 200-byte program-wide work area, cleared whenever the overlay of the battle
// is left (the part system's battle leave hook): zeroed, then one 32-bit field set to -1.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kBattleWorkAreaSize = 200;
void btlResetWorkArea();
const u8* btlGetWorkArea();
