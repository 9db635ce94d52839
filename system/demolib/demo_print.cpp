/*
 * Draws debug text and a test floor grid. Text is formatted and drawn at once, without passing
 * through g_buffer, which is only zero-filled and handed out here. A grid has to go through
 * demoInitFloorGrid or be enabled by hand before demoDrawFloorGrid draws it.
 */
#include "system/demolib/demo_print.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx3d/geo3d.h"

namespace {

constexpr const char* kSrc = "print";
u16 g_buffer[kDemoPrintColumns * kDemoPrintRows];

// The grid's corner and cell in vertex units (16-bit fixed point).
constexpr s32 kGridEdge = 0x7FFF;
// Eight cells of 0x1FFF run from 32767 down to -32761, which still fits 16 bits; cells of 0x2000
// would end at -32769 and wrap.
constexpr s32 kGridCell = 0x1FFF;
constexpr s32 kGridCells = 8;

}  // namespace

void demoPrintf(s32 x, s32 y, s32 /*palette*/, const char* format, ...)
{
    if (!format) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (format)");
    // One extra byte for the terminator: vsnprintf cuts longer text at 32 characters.
    char text[kDemoPrintColumns + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Emu2dDrawTextOver3d(text, x * static_cast<s32>(kDemoPrintCell), y * static_cast<s32>(kDemoPrintCell), 0xFFFFFFFF,
                kDemoPrintCell);
}

void demoPrintClear() { std::memset(g_buffer, 0, sizeof g_buffer); }

void demoPrintInit() { demoPrintClear(); }

void demoPrintFlush() {}

const u16* demoPrintBuffer() { return g_buffer; }

void demoInitFloorGrid(FloorGrid* grid, Fixed32 scale)
{
    grid->enabled = 1;
    grid->colour = 0x7FFF;
    grid->materialColours[0] = 0x7D40;
    grid->materialColours[1] = 0x001F;
    grid->scale = scale;
}

void demoDrawFloorGrid(const FloorGrid* grid)
{
    if (!grid || !grid->enabled) return;
    // No lights, mode 0, both faces, id 0, alpha 0.
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, 0, 0);
    Geo3dPushMatrix();
    Geo3dScale(grid->scale, grid->scale, grid->scale);
    Geo3dTranslate(grid->translation.x, grid->translation.y, grid->translation.z);
    for (s32 c = 0; c < kGridCells; ++c) {
        const auto left = static_cast<Fixed16>(kGridEdge - c * kGridCell);
        const auto right = static_cast<Fixed16>(kGridEdge - (c + 1) * kGridCell);
        Geo3dBegin(GEO3D_PRIM_QUAD_STRIP);
        // Nine vertex pairs close eight quads, hence the inclusive bound. Strip 0 spans x from
        // 0x7FFF to 0x6000.
        for (s32 k = 0; k <= kGridCells; ++k) {
            const auto z = static_cast<Fixed16>(kGridEdge - k * kGridCell);
            Geo3dVertex(left, 0, z);
            Geo3dVertex(right, 0, z);
        }
        Geo3dEnd();
    }
    Geo3dPopMatrix(1);
}
