// The debug parts' small helpers: a 32 x 24 character print drawn with 12-pixel text, and a
// floor grid of 8 x 8 cells for 3D test scenes.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

inline constexpr u32 kDemoPrintColumns = 32;
inline constexpr u32 kDemoPrintRows = 24;
inline constexpr u32 kDemoPrintCell = 12;

// Formats at most 32 characters and draws them in white at pixel (x * 12, y * 12) of the
// frame. The palette is not used on this platform; a null format is fatal.
void demoPrintf(s32 x, s32 y, s32 palette, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Zero-fills the print buffer.
void demoPrintClear();
// The handheld loaded the print's font and palette here: on the PC it only clears.
void demoPrintInit();
// The handheld's transfer of the buffer: nothing on the PC.
void demoPrintFlush();
// The print buffer: 32 x 24 16-bit cells.
const u16* demoPrintBuffer();

struct FloorGrid {
    u16 enabled = 0;
    u16 colour = 0;             // RGB555
    u16 materialColours[2] = {};  // RGB555, not used on this platform
    Fixed32 scale = 0;
    FixedVec3 translation = {0, 0, 0};
};

// Enabled, white, the two material colours 0x7D40 and 0x001F, the scale given; the
// translation is left as it is.
void demoInitFloorGrid(FloorGrid* grid, Fixed32 scale);
// When enabled: scaled by scale and moved by translation, 8 quad strips making 8 x 8 equal
// cells from +0x7FFF to -0x7FF9 on x and z, at y 0.
void demoDrawFloorGrid(const FloorGrid* grid);
