// The table of BG layers: a background screen (a cell's quads over a PNG image) bound to one
// of the two engines' BGs, drawn in the pass of that BG's priority with its scroll, window and
// colour effects.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_data.h"
#include "platform/nitro/gfx2d/quad2d.h"

inline constexpr int kEmu2dBgLayers = 16;
inline constexpr int kEmu2dCellMaskBytes = 768;  // 32 x 24 cells, row-major

struct Emu2dBgLayer {
    u32 textureSlot;
    float invWidth;
    float invHeight;
    float scale;
    u8 r, g, b, a;
    u8* cellMask;  // null or kEmu2dCellMaskBytes
    s32 centreX;
    s32 centreY;
    Quad2d* quads;  // private copy
    u32 quadCount;
    u32 bg;  // 0-7: engine * 4 + BG
};

// Binds a screen (the cell bank's first cell) to a record. slot -1 takes the first of records
// 8-15 without a quad list; returns the record, or -1 when none is free. Out-of-range slots
// and BG numbers are fatal.
int Emu2dLoadBgScreen(int slot, const CellBank* screen, u32 bg);
int Emu2dLoadBgScreenEx(int slot, const CellBank* screen, u32 bg, s32 centreX, s32 centreY);
// Releases the record's texture; with a PNG loads it (linear filtering).
void Emu2dLoadBgCharacter(int slot, ByteSpan png);
// Replaces the cell mask (192 words = 768 bytes; null frees it).
void Emu2dLoadBgPalette(int slot, const u32* mask);
void Emu2dReleaseBgScreens(u32 bg);
void Emu2dReleaseAllBgScreens();
// Draws the layers of every BG (7 down to 0) whose priority is this and whose plane is shown.
void Emu2dDrawBgLayers(u32 priority);
// Read access for tests and the debug pages.
const Emu2dBgLayer* Emu2dGetBgLayer(int slot);
// Changes a record's colour and scale (used by BG screens that fade or zoom).
void Emu2dSetBgLayerColor(int slot, u8 r, u8 g, u8 b, u8 a);
void Emu2dSetBgLayerScale(int slot, float scale);

// Releases every 2D resource: image table, BG layers, text items; resets both engines' colour
// effects; switches 3D drawing on and clears the draw-scene-first flag.
void Emu2dReleaseAll();
