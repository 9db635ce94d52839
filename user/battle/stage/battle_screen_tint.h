// The blue tint that some abilities and spells lay over the whole battle screen, on the first
// screen colour plane: switched on and shown, blue at once, its alpha rising to 5 (of 31) over
// 10 frames; and its fade back to nothing over 10 frames.
#pragma once

#include "platform/base/types.h"

namespace btl {

inline constexpr u32 kTintPlane = 0;
inline constexpr u16 kTintColour = 0x7C00;  // blue
inline constexpr s32 kTintAlpha = 5;
inline constexpr u32 kTintFrames = 10;

void startBlueTint();
void endBlueTint();

}  // namespace btl
