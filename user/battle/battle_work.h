// STAND-IN for the battle's work area until the battle is built (orv_standin_battle_work).
// The battle-entry record is built: user/battle/battle_outside_data.h.
#pragma once

#include "platform/base/types.h"
#include "user/state/battle/battle_outside_data.h"

// The battle code's 200-byte work area: zeroed, then one 32-bit field set to -1.
inline constexpr u32 kBattleWorkAreaSize = 200;
void btlResetWorkArea();
const u8* btlGetWorkArea();
