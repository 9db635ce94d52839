// The debug text grid: short texts on 32 x 24 cells of 12 pixels for debug screens. On the
// PC the grid is drawn with the TrueType text layer in white; the colour numbers are kept
// for the bounds check and the names.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kDGSPrintColumns = 32;
inline constexpr u32 kDGSPrintRows = 24;
inline constexpr u32 kDGSPrintCell = 12;
inline constexpr u32 kDGSPrintBufferSize = 11776;
// Text colours are numbered 1-15; a colour must be below this.
inline constexpr u32 NUMBER_OF_DGS_TXT_COLOR = 16;

struct DGSPrintGrid {
    u32 screen = 0;  // 0 main, 1 sub
    u32 layer = 0;   // background layer 0-3
    void* buffer = nullptr;  // from the application heap while initialised
};

// Stores screen and layer, allocates the buffer when there is none and sets that layer's
// scroll offset to (0, 0).
void DGSPrintInitialize(DGSPrintGrid* grid, u32 screen, u32 layer);
// Frees the buffer when there is one.
void DGSPrintTerminate(DGSPrintGrid* grid);
// When initialised: formats at most 32 characters and draws them at cell (x, y).
void DGSPrintf(DGSPrintGrid* grid, u32 x, u32 y, u32 colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// When initialised: checks x < 32, y < 24 and colour < 16 (fatal), then draws the text.
void DGSPrintChar(DGSPrintGrid* grid, u32 x, u32 y, u32 colour, const char* text);
// Start of a frame's text: clears the first 32 x 24 units of the buffer when there is one.
void DGSPrintBegin(DGSPrintGrid* grid);
// End of a frame's text (the handheld's transfer): nothing to do on the PC.
void DGSPrintEnd(DGSPrintGrid* grid);
// When initialised: checks x < 32, y < 24 and colour < 16 (fatal), then draws the whole text.
void DGSPrintText(DGSPrintGrid* grid, u32 x, u32 y, s32 colour, const char* text);
// The handheld's upload of the grid to video memory: nothing to do on the PC.
void DGSPrintFlush(DGSPrintGrid* grid);
// "WHITE" ... "U2" for 1-15, "INVALID COLOR" otherwise.
const char* DGSColorName(u32 colour);
