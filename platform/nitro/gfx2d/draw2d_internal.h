// Helpers shared by the BG, cell, callback and text renderers of this module.
#pragma once

#include "platform/base/types.h"

// The count of live 2D textures.
void Emu2dCountTexture(s32 delta);

// A scissor rectangle in frame pixels with GL's bottom-left origin.
struct Emu2dScissor {
    bool enabled;
    s32 x, y, w, h;
};
// The whole frame, scissor off.
Emu2dScissor Emu2dFrameScissor();
// Narrows to the rows of the vertical band / the columns of the horizontal band.
void Emu2dClipToBandV(Emu2dScissor& s);
void Emu2dClipToBandH(Emu2dScissor& s);
// Clamps to main window 0 when it is enabled.
void Emu2dClipToWindow0(Emu2dScissor& s);
void Emu2dApplyScissor(const Emu2dScissor& s);

// One textured triangle list in the given colour; adds to the vertex statistic.
void Emu2dDrawTriangles(u32 slot, const u8 rgba[4], const float* vertex, const float* texcoord, int count);
