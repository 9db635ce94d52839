// Writers of the battle overlay's sprite archives: "./battle2d_Common.dat" (the status
// display's condition and element icons, the touch buttons' cells with one bitmap per window
// colour set, the active-time panel's frame and bars) and
// "./battle2d.dat" (the pop-up numbers' cells and the result banner). Every cell is a solid
// rectangle of its own colour, so a drawn picture shows which cell lies where, unless drawn
// art is given for its set.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/base/types.h"

namespace battle2dtool {

using Rgba = std::array<u8, 4>;

inline constexpr u32 kColourSets = 6;

// Cell sets, by the number of their cell bank entry in their archive.
enum CellSetId : u32 {
    kSetIcons = 1,     // battle2d_Common: animation 0, cells 1, bitmap 2 (condition and element icons)
    kSetButtons = 4,   // battle2d_Common: animation 3, cells 4, bitmaps 5 + colour set
    kSetPanel = 12,    // battle2d_Common: animation 11, cells 12, bitmap 13
    kSetPopUp = 2,     // battle2d: animation 0, bitmap 1, cells 2
    kSetBanner = 5,    // battle2d: animation 3, bitmap 4, cells 5
};

inline constexpr u32 kPopUpCells = 35;
inline constexpr u32 kIconCells = 56;

u32 CellCount(u32 set);
// The colour of cell `cell` of a set in the bitmap of window colour set `colour` (0 for sets
// with one bitmap).
Rgba CellColour(u32 set, u32 colour, u32 cell);

// A cell's rectangle on screen relative to the sprite's position, in frame points.
struct CellRect {
    s32 x, y, w, h;
};
CellRect CellExtent(u32 set, u32 cell);

// Where cell `cell` of a set lies in the set's bitmap, in texels (the cell's source quad is
// twice its points: 2 w x 2 h from this corner), and the bitmap's size.
struct TexelSpot {
    u32 x, y;
};
TexelSpot CellTexelOrigin(u32 cell);
TexelSpot BitmapTexelSize(u32 set);
// The texel room each cell has in its bitmap (a cell's texels lie in its room's top-left corner).
TexelSpot CellTexelRoom();

std::vector<u8> WriteBattle2dCommonArchive();
// The same with drawn art: `bitmaps(set, colour)` gives the PNG of a set's bitmap for a window
// colour set (sets with one bitmap: colour 0), or nothing to keep the set's solid cells.
using SetArt = std::function<std::vector<u8>(u32 set, u32 colour)>;
std::vector<u8> WriteBattle2dCommonArchive(const SetArt& art);
std::vector<u8> WriteBattle2dArchive();

}  // namespace battle2dtool
