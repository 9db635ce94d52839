// STAND-IN for the geometry engine's matrix state (the 3D geometry-engine state and matrix
// stack is not built yet). It keeps only what the 2D renderers need: the current position
// matrix, the matrix stack, the matrix mode, and the 3D draw and draw-scene-first switches,
// under the names the real module will have. Replace it with the real module.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"

void Geo3dMatrixMode(s32 mode);
void Geo3dIdentity();
void Geo3dLoadMatrix43(const FixedMatrix43* m);
void Geo3dMultMatrix43(const FixedMatrix43* m);
void Geo3dScale(Fixed32 x, Fixed32 y, Fixed32 z);
void Geo3dTranslate(Fixed32 x, Fixed32 y, Fixed32 z);
// At most 31 entries are held; the 32nd push and a pop below the base are fatal.
void Geo3dPushMatrix();
void Geo3dPopMatrix(s32 n);
void Geo3dResetMatrixStack();
// The current position matrix, whatever the matrix mode (the 2D renderers set it directly).
FixedMatrix43* Geo3dCurrentMatrix();

void Set3dDrawEnabled(bool enabled);
bool Get3dDrawEnabled();
void SetDrawSceneFirst(bool first);
bool GetDrawSceneFirst();
