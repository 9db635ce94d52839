// Drawing of cells and cell animations with the current renderer and the 2D matrix (the
// geometry engine's current matrix), and the image proxies that hold PNG images in the
// texture cache through a 64-entry image table.
//
// Each load gives its table entry a serial number that the proxy keeps too. A proxy whose
// entry has since been released, cleared with the whole table or taken by another image no
// longer matches it: such a proxy is not loaded, draws nothing and releases nothing, so an
// old copy of a proxy can never remove or show another owner's image.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_anim.h"
#include "platform/nitro/gfx2d/cell_data.h"

inline constexpr int kEmu2dImageTableSize = 64;
inline constexpr u32 kEmu2dImageKindPng = 2;  // cells are drawn only with images of this kind

struct Emu2dImageEntry {
    u32 slot;  // 0 = free
    float invWidth;
    float invHeight;
    u32 serial;  // of the load that filled the entry (0 = free)
};

struct Emu2dPaletteProxy {
    u32 words[5];  // cleared, never read: colours come from the PNG
};

inline constexpr int kEmu2dProxySerialWord = 0;  // the word of `reserved` that keeps the serial

struct Emu2dImageProxy {
    u32 reserved[4];  // cleared; word 0 keeps the serial of the proxy's load
    u16 width;
    u16 height;
    u32 kind;
    Emu2dPaletteProxy* palette;
    Emu2dImageEntry* entry;  // null until an image is loaded
};

struct Emu2dRenderer {
    Emu2dImageProxy* image;
    Emu2dPaletteProxy* palette;
    u32 unused;
    u8 r, g, b, a;
    u32 bandV;  // clip to the vertical band (set by Emu2dSetRendererFlipH, kept as it is)
    u32 bandH;  // clip to the horizontal band (set by Emu2dSetRendererFlipV)
};

void Emu2dBeginRendering(Emu2dRenderer* renderer);
void Emu2dEndRendering();
Emu2dRenderer* Emu2dGetCurrentRenderer();
void Emu2dSetRendererImageProxy(Emu2dRenderer* renderer, Emu2dImageProxy* image, Emu2dPaletteProxy* palette);
void Emu2dSetRendererColor(Emu2dRenderer* renderer, u8 r, u8 g, u8 b, u8 a);
// Kept as the callers use them: FlipH switches the vertical band, FlipV the horizontal band.
void Emu2dSetRendererFlipH(Emu2dRenderer* renderer, bool on);
void Emu2dSetRendererFlipV(Emu2dRenderer* renderer, bool on);

// The 2D matrix is the geometry engine's current matrix.
void Emu2dPushMtx();
void Emu2dPopMtx();
void Emu2dTranslate(s32 x, s32 y, s32 z);
void Emu2dScale(s32 x, s32 y, s32 z);
// current = rotation about z x current (sin, cos as Fixed16 in the low 16 bits).
void Emu2dRotZ(s32 sin, s32 cos);

void Emu2dInitImageProxy(Emu2dImageProxy* proxy);
void Emu2dInitPaletteProxy(Emu2dPaletteProxy* proxy);
// Loads a PNG into the texture cache and the first free image-table entry. Data that is not a
// PNG is ignored. A full image table is a fatal check.
void Emu2dLoadImageToProxy(ByteSpan png, u32 unused1, u32 unused2, Emu2dImageProxy* proxy, bool nearest);
void Emu2dSetImageProxyPalette(Emu2dImageProxy* proxy, Emu2dPaletteProxy* palette);
// True while the proxy's own load still holds its table entry.
bool Emu2dIsImageProxyLoaded(const Emu2dImageProxy* proxy);
// Removes the proxy's texture and frees its table entry when the proxy still holds it; a proxy
// with an entry that is no longer its own is only cleared; one without an entry is untouched.
void Emu2dReleaseImageProxy(Emu2dImageProxy* proxy);
// Removes every image-table texture and clears the table.
void Emu2dReleaseImageTable();
const Emu2dImageEntry* Emu2dGetImageEntry(int index);
// Entries of the image table that hold an image.
int Emu2dImageTableCount();

void Emu2dDrawCell(const Cell* cell);
void Emu2dDrawCellAnimation(const CellAnimation* anim);
