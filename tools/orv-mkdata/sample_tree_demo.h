// The opening demo's part of the sample data tree (AddDemoSample): the walker "n300_00"
// with its texture and the walk motion "v08", the companion "n300_01" and the opening
// stage "o00_00", a striped ground under the whole walk. Also the battle's 2D archive
// "battle2d.dat" with the pop-up numbers' cells.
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

// "battle2d.dat": entry 0 animation, 1 bitmap, 2 cells (3-5 are the cut-scenes' picture,
// sample_tree_cutpart.h). Cells 0-9 are the digits, each 16 x 24 source pixels; the hit words
// are wider (their text: sample_tree_labels.h).
inline constexpr const char* kBattle2dArchive = "battle2d.dat";
inline constexpr u32 kBattle2dCellCount = 35;
inline constexpr s16 kDigitWidth = 16, kDigitHeight = 24, kWordWidth = 48;
bool Battle2dIsWord(u32 cell);
// The current-actor marker (the battle HUD's current cursor, animation sequence 1): an orange
// arrow pointing up, in a digit-sized cell that no pop-up uses.
inline constexpr u32 kBattle2dMarkerCell = 14;
inline constexpr u32 kBattle2dMarkerSequence = 1;
inline constexpr u16 kBattle2dMarkerColour = 0x021F;  // RGB555: red 31, green 16, blue 0 (orange)

}  // namespace orvtool
