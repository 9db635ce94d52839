/*
 * Draws the stored rectangle as one quad, by scaling and moving a unit square under a 256 x 192
 * orthographic projection where 4096 is one pixel.
 */
#include "system/ds/sys2d/ds_sys2d_quad.h"

#include "platform/nitro/gfx3d/geo3d.h"

namespace sys2d {

void PrimitiveQuadDraw::setRect(const s16 tl[2], const s16 br[2])
{
    topLeft[0] = tl[0];
    topLeft[1] = tl[1];
    bottomRight[0] = br[0];
    bottomRight[1] = br[1];
}

void PrimitiveQuadDraw::setColors(u16 a, u16 b, u16 c, u16 d)
{
    c0 = a;
    c1 = b;
    c2 = c;
    c3 = d;
}

void PrimitiveQuadDraw::draw()
{
    Geo3dPushMatrix();
    // The handheld's single-screen space: 256 x 192, y down.
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dOrtho(0, 192 * 4096, 0, 256 * 4096, -1024 * 4096, 1024 * 4096, nullptr);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dIdentity();
    const s32 left = topLeft[0], top = topLeft[1];
    Geo3dTranslate(left * 4096, top * 4096, depth);
    // The square spans 0 to 4096, so left 10 and right 50 give a scale of 40 * 4096 and x runs
    // from 10 to 50.
    Geo3dScale((bottomRight[0] - left) * 4096, (bottomRight[1] - top) * 4096, 4096);
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, polygonId, alpha, 0);
    Geo3dTexImageParam(0, 0, 0, 0, 0, 0, 0, nullptr);
    Geo3dBegin(GEO3D_PRIM_QUADS);
    // Vertices go round the outline, hence the colour order c0, c2, c3, c1; going c0 to c3 would
    // cross the edges.
    Geo3dColor(c0);
    Geo3dVertex(0, 0, 0);
    Geo3dColor(c2);
    Geo3dVertex(0, 4096, 0);
    Geo3dColor(c3);
    Geo3dVertex(4096, 4096, 0);
    Geo3dColor(c1);
    Geo3dVertex(4096, 0, 0);
    Geo3dEnd();
    Geo3dPopMatrix(1);
}

}  // namespace sys2d
