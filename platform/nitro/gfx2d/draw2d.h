// Shared state and helpers of the 2D renderers: the quad emitter, the 2D projection, the clip
// bands of touch widgets and scroll windows, the global 2D offset and the vertex statistic.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr int kEmu2dVerticesPerQuad = 54;

// Writes 9 quads (54 vertices: xy in vertex, st in texcoord) over a 4x4 grid so that linear
// filtering never reads texels outside the quad: the outer ring repeats the edge texels.
// invW and invH scale texel positions to texture coordinates. Returns the number of vertices
// written (0 on skipped frames).
int Emu2dEmitQuad(float* vertex, float* texcoord, float x, float y, float w, float h, s32 u, s32 v, s32 du, s32 dv,
                  float invW, float invH);

// Loads the 2D projection over the logical frame: orthographic, y down, depth -1024..1024;
// with depth the model-view is translated by z = +1000 and depth testing is on.
void Emu2dSetupProjection(bool depth);

// Draws text on the logical frame whatever projection and depth state the 3D engine has left
// (text drawn after a scene lands at its pixel position), and restores that state afterwards.
void Emu2dDrawTextOver3d(const char* utf8, s32 x, s32 y, u32 rgba, u32 size);

struct Emu2dBand {
    s32 start;  // top or left
    s32 size;   // height or width
    s32 scroll;
};
void Emu2dSetClipBandV(s32 top, s32 height, s32 scroll);
void Emu2dSetClipBandH(s32 left, s32 width, s32 scroll);
const Emu2dBand& Emu2dGetClipBandV();
const Emu2dBand& Emu2dGetClipBandH();

// The offset subtracted from every 2D position (BG layers, cells, text); 0 until set.
void Emu2dSetGlobalOffset(s32 x, s32 y);
s32 Emu2dGetGlobalOffsetX();
s32 Emu2dGetGlobalOffsetY();

// Statistics read by the debug render page.
u32 Emu2dGetVertexCount();
void Emu2dAddVertexCount(u32 n);
void Emu2dResetVertexCount();
s32 Emu2dGetLiveTextureCount();
