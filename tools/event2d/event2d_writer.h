// Writer of the cut-scene picture packs "event2d_pack.dat" and "event2d_pack_Localize.dat"
// (every entry the picture modes read, at its entry number; the others short placeholders),
// and of the loose files a script names for a picture layer or a background. Every picture is
// a solid rectangle of its own colour, so a drawn frame shows which picture lies where.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace event2dtool {

using Rgba = std::array<u8, 4>;
using Bytes = std::vector<u8>;

// Sizes on screen, in frame points (quads hold twice as many texels and are drawn at half
// size). A background is centred in the 480 x 320 frame; a cell is centred on its sprite.
inline constexpr u32 kBackgroundW = 256, kBackgroundH = 192;
inline constexpr u32 kFlyingSize = 32;
inline constexpr u32 kCreditW = 200, kCreditH = 16;
// Cells in each credit cell bank (one per line).
inline constexpr u32 kCreditCellsShort = 10, kCreditCellsLong = 17;

// The colour of the background whose screen is `screenEntry` of a pack.
Rgba BackgroundColour(bool localize, u32 screenEntry);
// The colour of cell `cell` as the bitmap `bitmapEntry` of a pack shows it (credit sets share
// one bitmap: cell k is the same colour in both).
Rgba CellColour(bool localize, u32 bitmapEntry, u32 cell);

Bytes WriteEvent2dPack();
Bytes WriteEvent2dPackLocalize();

// A picture layer's four files: one cell, a w x h rectangle (points) centred on the sprite.
struct LayerFiles {
    Bytes character;  // the bitmap
    Bytes palette;
    Bytes cells;
    Bytes animation;
};
LayerFiles WriteLayerPicture(u32 w, u32 h, const Rgba& colour);

// A named background ("<name>.NSCR" and "<name>.NCGR"): a w x h rectangle centred in the frame.
struct BackgroundFiles {
    Bytes screen;
    Bytes character;
};
BackgroundFiles WriteBackground(u32 w, u32 h, const Rgba& colour);

}  // namespace event2dtool
