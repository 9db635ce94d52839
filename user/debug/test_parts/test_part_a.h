// The navigation-map test part (part 35).
#pragma once

#include "user/framework/part/game_part.h"

namespace debug {

sys::MorvoGamePart& testPartA();

}  // namespace debug
