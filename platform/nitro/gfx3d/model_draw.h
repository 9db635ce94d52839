// Drawing of 3D models: the structure-bytecode walker, the display-list interpreter, the
// CPU lighting and toon shading, and the two draw passes; plus the joint transforms and the
// model height probe that share the walker's reading of the bytecode.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/math/matrix.h"

// Draws the model with the current geometry matrix as its placement in view space. A model
// whose data break their own bounds stops through a fatal check naming the file.
void Emu3dDrawModel(RenderObj* obj, const G3dModel& model);
void Emu3dDrawRenderObj(RenderObj* obj);
// Matrices and callbacks only (the frame-skip flag set for the call).
void Emu3dCalcRenderObj(RenderObj* obj);
void Emu3dDrawModelDepthOffset(const G3dModel& model);

// One vertex of the model walker, in view space.
struct Emu3dVertex {
    f32 s, t;
    f32 nx, ny, nz;
    f32 x, y, z;
    u32 colour;  // red, green, blue, alpha bytes in memory order
};
static_assert(sizeof(Emu3dVertex) == 36);
// Appends a, b, c to the four arrays (3, 3, 2 floats and 4 bytes per vertex) and adds 3 to count.
void Emu3dEmitTriangle(const Emu3dVertex& a, const Emu3dVertex& b, const Emu3dVertex& c, f32* positions, f32* normals,
                       f32* texCoords, u8* colours, u32* count);

// Adds the node's blended rotation-translation to outMatrix and its scale to outScale (the
// caller clears both).
void Emu3dCalcJointSRT(const RenderObj* obj, const G3dModel& model, u32 node, FixedMatrix43* outMatrix,
                       FixedVec3* outScale);
// Highest opaque surface at or below the origin of the current matrix space; height in/out.
void Emu3dProbeModelHeight(RenderObj* obj, s32* height);
void Emu3dProbeTriangleHeight(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c, s32* height);
