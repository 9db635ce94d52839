// The effect viewer's frame-rate switch: R steps through 15, 30 and 60 frames a second.
#pragma once

#include "platform/base/types.h"

namespace kgs::vs {

// 15 -> 30 -> 60 -> 15; any other rate gives 30.
u32 NextViewerFrameRate(u32 rate);

}  // namespace kgs::vs
