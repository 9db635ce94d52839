// The 3D system library's global state on the PC: projection, camera, four directional
// lights, the global material colour and polygon attributes, a base transform, the draw-pass
// selector, and the flush that hands it all to the geometry state and the graphics library
// before models are drawn. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"

struct Global3dState {
    FixedMatrix44 projection;
    FixedMatrix43 camera;
    FixedVec3 cameraPos, cameraUp, cameraTarget;
    FixedMatrix43 invCamera;
    u16 lightColour[4];
    u32 lightVector[4];  // packed 10-bit components (x bits 0-9, y 10-19, z 20-29)
    u32 diffAmb;         // ambient << 16 | diffuse
    u32 polygonAttr;
    FixedMatrix33 baseRot;
    FixedVec3 baseTrans, baseScale;
    f32 depthOffset;
    u32 pass;                  // 0 all, 1 opaque only, 2 translucent only
    u32 translucentThreshold;  // a material of this alpha or less draws in the translucent pass
    FixedVec3 viewLight[4];    // light vectors in view space, written by the flush
};
const Global3dState& Emu3dGlobalGetState();
// Back to the start state: zero projection and camera, identity base rotation, unit base
// scale, threshold 16, pass 0.
void Emu3dGlobalReset();

void Emu3dGlobalPerspective(Fixed32 fovySin, Fixed32 fovyCos, Fixed32 aspect, Fixed32 nearZ, Fixed32 farZ);
void Emu3dGlobalFrustum(Fixed32 t, Fixed32 b, Fixed32 l, Fixed32 r, Fixed32 n, Fixed32 f);
void Emu3dGlobalSetProjectionMtx(const FixedMatrix44* m);
void Emu3dGlobalLookAt(const FixedVec3* camPos, const FixedVec3* camUp, const FixedVec3* target);
void Emu3dGlobalLightColor(int light, u16 rgb555);
void Emu3dGlobalLightVector(int light, Fixed16 x, Fixed16 y, Fixed16 z);
void Emu3dGlobalMaterialColorDiffAmb(u16 diffuse, u16 ambient);
void Emu3dGlobalPolygonAttr(u32 lightMask, u32 polygonMode, u32 cullMode, u32 polygonId, u32 alpha, u32 misc);
void Emu3dGlobalSetBaseRot(const FixedMatrix33* m);
void Emu3dGlobalSetBaseTrans(const FixedVec3* v);
void Emu3dGlobalSetBaseScale(const FixedVec3* v);
void Emu3dGlobalSetDepthOffset(f32 offset);
void Emu3dGlobalSetPass(u32 pass);
void Emu3dSetTranslucentAlphaThreshold(u32 alpha);

FixedMatrix43* Emu3dGlobalGetCameraMtx();
FixedVec3* Emu3dGlobalGetCameraPos();
FixedVec3* Emu3dGlobalGetCameraTarget();
FixedVec3* Emu3dGlobalGetCameraUp();
FixedMatrix44* Emu3dGlobalGetProjectionMtx();
FixedMatrix43* Emu3dGlobalGetInvCameraMtx();

// Loads projection, camera (times the BG affine matrix), lights and base transform.
void Emu3dGlobalFlush();
// Screen position in the 480x320 frame; a position on the camera plane (W = 0) gives the
// frame centre. Returns 0.
s32 Emu3dWorldPosToScrPos(const FixedVec3* pos, int* x, int* y);
// Copies the current geometry matrix (nothing when out is null).
void Emu3dGetCurrentMtx(FixedMatrix43* out);
// The light vector unpacked from its 10-bit fields (x 8); a packed 0 gives (0, 0, -4096).
FixedVec3 Emu3dUnpackLightVector(u32 packed);
