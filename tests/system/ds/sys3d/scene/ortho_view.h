// A 3D view for drawing tests whose picture is easy to predict: an orthographic projection
// of 32 x 32 units over the 480 x 320 frame, looking from `eye` at `target`. A view-space
// point (x, y) lands on pixel (240 + 15x, 160 - 10y), rows top to bottom; in the library's
// window coordinates (rows bottom to top) on (240 + 15x, 160 + 10y).
#pragma once

#include <GL/gl.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"

namespace ortho_view {

constexpr double kPixelsX = 15.0;
constexpr double kPixelsY = 10.0;

inline void Load(FixedVec3 eye, FixedVec3 target, FixedVec3 up)
{
    Emu3dGlobalReset();
    Main2dResetBgAffine();  // the 3D picture is not turned
    Geo3dResetState();
    Set3dDrawEnabled(true);
    FixedMatrix44 p{};
    p.m[0][0] = 4096 / 16;
    p.m[1][1] = 4096 / 16;
    p.m[2][2] = -4096 / 64;
    p.m[3][3] = 4096;
    Emu3dGlobalSetProjectionMtx(&p);
    Emu3dGlobalLookAt(&eye, &up, &target);
    Emu3dGlobalFlush();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

inline double PixelX(double viewX) { return 240.0 + kPixelsX * viewX; }
inline double PixelY(double viewY) { return 160.0 - kPixelsY * viewY; }

}  // namespace ortho_view
