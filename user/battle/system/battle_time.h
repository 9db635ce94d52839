// The battle's time step: how far every timer counted in battle time advances in a frame in
// which time flows, chosen by the battle speed setting.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

// 1.5, 1.25, 1.0, 0.75, 0.5 and 0.25 per frame, speed setting 0 (fastest) to 5.
inline constexpr Fixed32 kBattleTimeSteps[6] = {6144, 5120, 4096, 3072, 2048, 1024};
// Bit 0 of the first settings byte: 0 ACTIVE, 1 WAIT; bits 1-3 the speed setting.
inline constexpr u8 kBattleTypeWait = 0x01;

// The step for a first settings byte. The three-bit speed can hold 6 or 7, which the table
// has no entry for: those run at the slowest speed.
Fixed32 battleTimeStepFor(u8 settings);
bool isWaitMode(u8 settings);

// The step of the running game (the first settings byte of the game parameters).
Fixed32 battleTimeStep();

}  // namespace btl
