// The opening demo's part of the sample data tree (AddDemoSample): the walker "n300_00"
// with its texture and the walk motion "v08", the companion "n300_01" and the opening
// stage "o00_00", a striped ground under the whole walk.
#pragma once

#include "platform/base/types.h"

namespace orvtool {

// The demo's colours (RGB555), for the picture checks.
inline constexpr u16 kDemoGroundColours[2] = {0x0280, 0x2A0A};  // the ground's stripes
inline constexpr u16 kDemoWalkerColour = 0x7C1F;                 // the walker, magenta
inline constexpr u16 kDemoCompanionColour = 0x03FF;              // the companion
// The ground: stripes across the walk, in world units.
inline constexpr s32 kDemoStripeDepth = 160;
inline constexpr s32 kDemoGroundMinZ = -2080, kDemoGroundMaxZ = 1440;
inline constexpr s32 kDemoGroundMinX = -320, kDemoGroundMaxX = 480;

}  // namespace orvtool
