// Text cells of the battle's 2D archive (sample_tree_labels.cpp): the pop-up numbers' digits
// 0-9 and the hit words, white with a dark edge (the pop-ups tint them), drawn with the DejaVu
// fonts (tools/lettering).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"

namespace orvtool {

// The word of a hit word cell, by the label kind that shows it: 10 Hits (kind 0, after the
// count), 11 Critical (1), 12 Miss (2), 30 Weak (3), 31 (4), 33 Death (5), 34 Immune (6); empty
// for the other cells.
const char* Battle2dWord(u32 cell);
// The picture of cell k at its texel size (twice its points: 2 w x 2 h); digits for cells
// 0-9, words for the word cells, transparent for the unused ones. Empty (with *error) when the
// font is missing.
lettering::Picture Battle2dCellPicture(u32 cell, int texelWidth, int texelHeight, std::string* error = nullptr);

}  // namespace orvtool
