// The debug and test parts, as the part registry enters them into the part table.
#pragma once

#include "user/framework/part/game_part.h"

namespace debug {

// Ids of the debug menu part and of the debug and test parts, in the order they are
// registered (40 and 41 change places).
inline constexpr s32 kDebugMenuPartId = 0;
inline constexpr s32 kDebugPartIds[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 41, 40, 42, 43};

// The part of one of those ids; null for any other id.
sys::MorvoGamePart* debugPart(s32 id);

}  // namespace debug
