/*
 * Holds both colour words in a small array, 0 until set.
 */
#include "platform/nitro/gfx2d/gx_backdrop.h"

namespace {
u16 g_backdrop[2] = {};
}

void GxSetBackdropColour(u32 engine, u16 colour)
{
    if (engine < 2) g_backdrop[engine] = colour;
}

u16 GxGetBackdropColour(u32 engine) { return engine < 2 ? g_backdrop[engine] : 0; }
