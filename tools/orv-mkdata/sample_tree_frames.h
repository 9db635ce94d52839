// The windows' frame art of the sample tree (sample_tree_frames.cpp): the window border (a
// dark outline, a silver line and a dark inner line round the window's fill, with rounded
// corners), the list rows' frame (a thin light line, lit at its top and left, shaded at its
// bottom and right; the second row look shows it turned round, sunken) and the scroll bar (a
// dark groove, a silver thumb and two ends with a triangle, pale when the list goes no further
// that way and gold when it does). Each is drawn at points (one pixel a point) and cut into
// the cells of the menu archive's frame sets.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"

namespace orvtool {

// A frame's cells: corners kFrameCorner square, sides kFrameCorner thick and kFrameSide long
// (stretched to the window by the game). Cells 0-7 of the window set are the border, 8-15 the
// rows' frame, in the same order: corners 0 top left, 2 bottom left, 4 top right, 6 bottom
// right; sides 1 left, 3 top, 5 right, 7 bottom.
inline constexpr int kFrameCorner = 8, kFrameSide = 32;
enum class FrameLook { kBorder, kRow };

// The whole frame of a w x h rectangle (at least two corners each way) as the cells put it
// together, transparent inside (the sides' look does not change along them, so stretched sides
// show it unchanged).
lettering::Picture FramePicture(FrameLook look, int w, int h);
// Cell `cell` (0-7) of a look at points.
lettering::Picture FrameCell(FrameLook look, u32 cell);
// The window set's bitmap (PNG): cells 0-7 the border, 8-15 the rows' frame, at twice their
// points, the same for every window colour set.
std::vector<u8> WindowFrameBitmap();

// The scroll bar's cells, 18 points wide: the groove (16 high, stretched), the ends (10 high:
// up and down, pale then gold) and the thumb (a 16-high middle, stretched, and caps 2 high).
inline constexpr int kScrollWidth = 18, kScrollEnd = 10, kScrollGroove = 16, kScrollThumbCap = 2;
enum class ScrollPiece { kGroove, kUpEnd, kDownEnd, kUpEndLit, kDownEndLit, kThumb, kThumbTop, kThumbBottom };
lettering::Picture ScrollBarPiece(ScrollPiece piece);
// The part set's bitmap (PNG): cell 0 the groove, 1-4 the ends (up, down, up lit, down lit),
// 5 the thumb's middle, 6 and 7 its top and bottom caps.
std::vector<u8> ScrollBarBitmap();

// A cell set's bitmap from its cells' pictures at points: each doubled at its cell's texel
// corner, its last row and column repeated over the rest of the cell's room (a stretched
// cell's ends then sample its own edge).
std::vector<u8> CellSetBitmap(u32 set, const std::vector<lettering::Picture>& cells);

}  // namespace orvtool
