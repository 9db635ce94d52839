// The battle part (8), as the part registry enters it into the part table.
#pragma once

#include "user/framework/part/game_part.h"

namespace btl {

inline constexpr s32 kBattlePartId = 8;

// The battle part's one instance.
sys::MorvoGamePart& battlePart();

}  // namespace btl
