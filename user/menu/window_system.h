// The window system shared by every framed window: the four frame cell sets loaded from the
// menu resources, the colour set and the translucency of every window, and the frame painter
// that windows and touch widgets register as a custom draw item.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace ds::fs {
class CMassFile;
}

inline constexpr u32 kBwColourSetCount = 6;
inline constexpr u32 kBwColoursPerSet = 12;
inline constexpr s32 kBwStyleCount = 20;  // styles 20 and above draw nothing

struct BwRgb {
    u8 r, g, b;
};
// The window colour table: six sets of twelve colours.
extern const BwRgb kBwColourTable[kBwColourSetCount][kBwColoursPerSet];

enum class BwCellSet : u32 {
    Window = 0,  // W: ordinary border 0-7, highlight border 8-15
    Bar = 1,     // B: plain bar 0-2, second bar 3-5
    Part = 2,    // P: vertical bars and single pieces
    Marker = 3,  // M: one marker cell
};
sys2d::Sprite3d& bwCellSet(BwCellSet set);

// Mass entries of each set: cell bank, and the bitmap (+ colour set for W, B and P).
struct BwCellSetEntries {
    u32 cellBank;
    u32 bitmap;
    bool perColour;
};
inline constexpr BwCellSetEntries kBwCellSetEntries[4] = {
    {57, 58, true}, {3, 4, true}, {42, 43, true}, {38, 39, false}};

// Loads the four cell sets from the open menu resources; a null archive is fatal. Colour sets
// 6 and 7 have no table row and are taken as set 0.
void bwSystemInitialize(u32 unused, u8 colourSet, ds::fs::CMassFile* mass);
void bwSystemTerminate();
// level 0-31: alpha = level * 255 / 31; the colour set goes back to the one initialised.
void bwSetWindowAlpha(u8 level);
u32 bwGetColourSet();
u32 bwGetWindowAlpha();

// The painter: one of the frame styles over the rectangle.
void bwPaintFrame(s32 x, s32 y, s32 w, s32 h, s32 style);
// The painter in the shape of a custom draw callback (user word = style).
void bwPaintFrameItem(s32 x, s32 y, s32 w, s32 h, std::uintptr_t style);
// One cell of a set at (x, y) scaled by (sx, sy) in 20.12, white with that alpha.
void bwDrawCell(sys2d::Sprite3d& set, u32 cell, s32 x, s32 y, s32 z, Fixed32 sx, Fixed32 sy, u8 alpha);
