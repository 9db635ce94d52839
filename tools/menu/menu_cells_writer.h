// Writer of the menu resource archive ("./MENU_Common.dat") as the windows use it: the frame cell
// sets (window border, bars, parts, marker) with one bitmap per window colour set, the page
// marker, the pointing cursor and the page arrows, each at its fixed entry number; and the
// symbol glyph sheet. Every cell is a solid rectangle of its own colour, so a drawn picture
// shows which cell lies where.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace menutool {

using Rgba = std::array<u8, 4>;

inline constexpr u32 kColourSets = 6;
// The entry holding the performance frame picture "frame_00_logo.NSCR".
inline constexpr u32 kFrameLogoEntry = 60;

// Cell sets of the archive, by the number of their cell bank entry.
enum CellSetId : u32 {
    kSetBar = 3,
    kSetMarker = 38,
    kSetPart = 42,
    kSetWindow = 57,
    kSetPageMarker = 14,
    kSetCursor = 18,
    kSetArrow = 11,
    kSetStatusLabel = 27,    // the party status labels: level, HP, MP (bitmap 28)
    kSetConditionIcon = 29,  // the ten condition icons (bitmap 30)
};

// The colour of cell `cell` of a set in the bitmap of window colour set `colour` (0 for sets
// with one bitmap).
Rgba CellColour(u32 set, u32 colour, u32 cell);

// Cell rectangles on screen relative to the cell's anchor, in frame points.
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

// The whole archive: entries 0 .. 64 (unused ones are short placeholders); entries 0-2 are the
// field menu's hint bubble, 21-22 its sprite pool and 56 the wallpaper sprite's animation.
std::vector<u8> WriteMenuCommonArchive();
// Cells cut from a drawn sheet: cell k's rectangle about its anchor (points) and the corner of
// its texels (twice its points) in the PNG `sheet`.
struct CellSheet {
    std::vector<CellRect> cells;
    std::vector<TexelSpot> texels;
    std::vector<u8> sheet;
};
// The same with drawn art: `bitmaps(set, colour)` gives the PNG of a set's bitmap for a window
// colour set (sets with one bitmap: colour 0), or nothing to keep the solid cells (the cursor
// set's art is the pointing cursor's alone: the host sprite and the sprite pool that share its
// cells keep theirs solid); a `bubble` with cells gives the field menu's hint bubble cells of
// its own (else it has the cursor's).
using SetArt = std::function<std::vector<u8>(u32 set, u32 colour)>;
struct MenuArt {
    SetArt bitmaps;
    CellSheet bubble;
};
std::vector<u8> WriteMenuCommonArchive(const MenuArt& art);

// The second menu archive ("./MENU.dat"): the wayfowl host's sprite (animation 0, bitmap 1,
// cells 2; the cursor's cells).
std::vector<u8> WriteMenuArchive();

// The symbol glyph sheet: a PNG of 24 x 24 squares, square k a solid colour.
std::vector<u8> WriteSymbolSheet(u32 squares);

}  // namespace menutool
