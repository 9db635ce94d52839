// The sound debug part (part 32).
#pragma once

#include "user/framework/part/game_part.h"

namespace part {

sys::MorvoGamePart& soundDebugPart();

}  // namespace part
