// Clearing the debug text grid between debug screens.
#pragma once

#include "system/dgs/console/dgs_print.h"

// Bytes of the grid's cell table: 32 x 24 16-bit cells.
inline constexpr u32 kDGSPrintClearBytes = kDGSPrintColumns * kDGSPrintRows * 2;

// When the grid holds a buffer: zeroes its cell table and sets the 2D projection without depth.
void DGSPrintClear(DGSPrintGrid* grid);
