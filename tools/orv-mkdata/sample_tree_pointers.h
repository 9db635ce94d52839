// The menus' pointers and marks in the sample tree (sample_tree_pointers.cpp), each a 16-point
// square icon about its anchor with a dark outline: the pointing cursor (a gold arrow pointing
// right, at the label it stands on), the page arrows (pale arrowheads pointing left and right),
// the message window's page marker (an arrowhead pointing down) and the back mark beside a
// "Back" button's label (a hooked arrow turning left).
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"

namespace orvtool {

inline constexpr int kPointerSize = 16;  // every icon's square; its anchor is the middle

enum class Pointer { kCursor, kArrowLeft, kArrowRight, kPageMarker, kBackMark };
// The icon at points.
lettering::Picture PointerPicture(Pointer pointer);

// The bitmaps (PNG) of the menu archive's sets: the cursor's two cells (the same arrow), the
// arrows' (left, right), the page marker's two cells and the back mark's one.
std::vector<u8> CursorBitmap();
std::vector<u8> PageArrowBitmap();
std::vector<u8> PageMarkerBitmap();
std::vector<u8> BackMarkBitmap();

}  // namespace orvtool
