/*
 * Draws short debug texts at cell positions on top of the frame. Nothing drawn is stored in the
 * grid's buffer; its pointer serves as the mark that the grid is initialised, and the print calls
 * return early without it. DGSPrintInitialize therefore comes first, and DGSPrintTerminate ends
 * the grid's use.
 */
#include "system/dgs/console/dgs_print.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/heap/ds_heap.h"

namespace {

constexpr const char* kSrc = "dgs_print";

// Screen 0 selects the main setters and any other value the sub ones; the layer indexes the table.
void ResetOffset(u32 screen, u32 layer)
{
    static void (*const kMain[4])(s32, s32) = {Main2dSetBg0Offset, Main2dSetBg1Offset, Main2dSetBg2Offset,
                                               Main2dSetBg3Offset};
    static void (*const kSub[4])(s32, s32) = {Sub2dSetBg0Offset, Sub2dSetBg1Offset, Sub2dSetBg2Offset,
                                              Sub2dSetBg3Offset};
    if (layer >= 4) return;  // no such layer: nothing to reset
    (screen == 0 ? kMain : kSub)[layer](0, 0);
}

void Draw(u32 x, u32 y, const char* text)
{
    Emu2dDrawTextOver3d(text, static_cast<s32>(x * kDGSPrintCell), static_cast<s32>(y * kDGSPrintCell), 0xFFFFFFFF,
                kDGSPrintCell);
}

#define DGS_PRINT_CHECK(expr) \
    ((expr) ? (void)0 : OS_PanicHalt(kSrc, __LINE__, "Failed break %s, %s, %d\n", #expr, kSrc, __LINE__))

}  // namespace

void DGSPrintInitialize(DGSPrintGrid* grid, u32 screen, u32 layer)
{
    grid->screen = screen;
    grid->layer = layer;
    // Initialising again keeps the existing buffer, so a grid can change screen or layer without
    // leaking. The pointer has to be null or valid on entry.
    if (!grid->buffer) grid->buffer = ds::CHeap::alloc_app(kDGSPrintBufferSize);
    ResetOffset(screen, layer);
}

void DGSPrintTerminate(DGSPrintGrid* grid)
{
    if (grid->buffer) {
        ds::CHeap::free_app(grid->buffer);
        // Clearing the pointer turns later prints into no-ops and keeps a second terminate from
        // freeing twice.
        grid->buffer = nullptr;
    }
}

void DGSPrintf(DGSPrintGrid* grid, u32 x, u32 y, u32 /*colour*/, const char* format, ...)
{
    if (!grid->buffer) return;
    char text[kDGSPrintColumns + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Draw(x, y, text);
}

// Goes through DGSPrintf, so text is cut at 32 characters, whereas DGSPrintText draws its string
// uncut. Null text draws as empty.
void DGSPrintChar(DGSPrintGrid* grid, u32 x, u32 y, u32 color, const char* text)
{
    if (!grid->buffer) return;
    DGS_PRINT_CHECK(x < 32);
    DGS_PRINT_CHECK(y < 24);
    DGS_PRINT_CHECK(color < NUMBER_OF_DGS_TXT_COLOR);
    // The text is drawn, never used as a format.
    DGSPrintf(grid, x, y, color, "%s", text ? text : "");
}

void DGSPrintBegin(DGSPrintGrid* grid)
{
    // Clears 32 * 24 * 2 = 1536 bytes, well within the 11776 allocated.
    if (grid->buffer) std::memset(grid->buffer, 0, kDGSPrintColumns * kDGSPrintRows * 2);
}

void DGSPrintEnd(DGSPrintGrid* /*grid*/) {}

void DGSPrintText(DGSPrintGrid* grid, u32 x, u32 y, s32 color, const char* text)
{
    if (!grid->buffer) return;
    DGS_PRINT_CHECK(x < 32);
    DGS_PRINT_CHECK(y < 24);
    // A negative colour reads as a huge one and fails the same check.
    DGS_PRINT_CHECK(static_cast<u32>(color) < NUMBER_OF_DGS_TXT_COLOR);
    Draw(x, y, text ? text : "");
}

void DGSPrintFlush(DGSPrintGrid* /*grid*/) {}

const char* DGSColorName(u32 colour)
{
    static const char* const kNames[16] = {nullptr,  "WHITE",    "BLACK",  "RED",   "GREEN", "BLUE",
                                           "CYAN",   "MAGENTA",  "YELLOW", "P YELLOW", "P BLUE", "P RED",
                                           "GLAY",   "U0",       "U1",     "U2"};
    // Rejecting 0 here keeps the null first entry from being returned.
    if (colour == 0 || colour >= 16) return "INVALID COLOR";
    return kNames[colour];
}
