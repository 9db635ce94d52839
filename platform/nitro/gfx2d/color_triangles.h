// Untextured triangles with a colour per vertex, drawn in the current 2D projection (frame
// gradients).
#pragma once

#include "platform/base/types.h"

// xy: two floats per vertex; rgba: four bytes per vertex; count: vertices (a multiple of 3).
void Emu2dDrawColorTriangles(const float* xy, const u8* rgba, int count);
