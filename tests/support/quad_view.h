// The 3D view of the drawing tests of models, motions and staging: the 3D and 2D state reset,
// an orthographic projection of 30 pixels per unit over the 480 x 320 frame. Load() puts the
// eye 10 units in front of the origin (view point (x, y) on pixel (240 + 30x, 160 - 30y), rows
// top to bottom); LoadFromAbove() 10 units above it, looking down with -z up the picture
// (ground point (x, z) on pixel (240 + 30x, 160 + 30z)). The caller has begun the frame.
#pragma once

#include <GL/gl.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"

namespace quad_view {

// The state reset and the projection (x / 8, y * 3 / 16, z / -16), without a camera.
inline void LoadProjection()
{
    glDisable(GL_ALPHA_TEST);
    Geo3dResetState();
    Emu3dGlobalReset();
    GxResetAllState();
    Main2dResetBgAffine();
    Set3dDrawEnabled(true);
    FixedMatrix44 p{};
    p.m[0][0] = 512;
    p.m[1][1] = 768;
    p.m[2][2] = -256;
    p.m[3][3] = 4096;
    Emu3dGlobalSetProjectionMtx(&p);
}

inline void Load()
{
    LoadProjection();
    const FixedVec3 eye{0, 0, 10 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
    Emu3dGlobalLookAt(&eye, &up, &target);
}

inline void LoadFromAbove()
{
    LoadProjection();
    const FixedVec3 eye{0, 10 * 4096, 0}, up{0, 0, -4096}, target{0, 0, 0};
    Emu3dGlobalLookAt(&eye, &up, &target);
}

}  // namespace quad_view
