/*
 * Zeroes the 1536 bytes of a text grid's cells, then resets the 2D projection.
 */
#include "system/dgs/message/dgs_print_clear.h"

#include <cstring>

#include "platform/nitro/gfx2d/draw2d.h"

void DGSPrintClear(DGSPrintGrid* grid)
{
    if (grid == nullptr || grid->buffer == nullptr) return;
    std::memset(grid->buffer, 0, kDGSPrintClearBytes);
    Emu2dSetupProjection(false);
}
