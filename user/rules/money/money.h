// The party's money ("murnel") moved by a signed amount and held to 0..9,999,999: purchases
// and sales in shops, and what the battle's actions take or give.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kMurnelMax = 9999999;

// money - amount, held to 0..9,999,999, stored and returned (taken in 64 bits).
s32 subMurnelClamped(u32* money, s32 amount);
// money + amount, held to 0..9,999,999 and stored (taken in 64 bits).
void addMurnelClamped(u32* money, s32 amount);
