// The backdrop colour word of each 2D engine (the colour shown where no plane draws). Kept
// for the code that saves, sets and restores it; the renderers do not read it yet.
#pragma once

#include "platform/base/types.h"

// engine 0 main, 1 sub (other values are ignored / read 0). A 15-bit BGR colour.
void GxSetBackdropColour(u32 engine, u16 colour);
u16 GxGetBackdropColour(u32 engine);
