// The front end's part of the sample data tree (AddFrontSample): the title's picture
// archive "TITLE_Localize.dat" (entry 0 animation, 1 bitmap, 2 cells; menu labels, logo and
// bottom picture as plain coloured cells).
#pragma once

#include "platform/base/types.h"

namespace orvtool {

// The title archive's cells: their centre-relative rectangles (screen points) and colours.
struct TitleCellSpec {
    s16 x, y, w, h;
    u8 r, g, b;
};
inline constexpr u32 kTitleCellCount = 6;
// Cells 0 New game, 1 Load, 2 logo, 3 Continue, 4 bottom, 5 Quit.
extern const TitleCellSpec kTitleCells[kTitleCellCount];


}  // namespace orvtool
