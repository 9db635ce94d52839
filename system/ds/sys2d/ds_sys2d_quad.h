// A screen-space rectangle with four corner colours, drawn as a render object of a 3D scene
// in the handheld's single-screen space (256 x 192).
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys3d/model/ds_sys3d_scene_render_object.h"

namespace sys2d {

class PrimitiveDraw {};

class PrimitiveQuadDraw : public PrimitiveDraw, public ds::sys3d::SceneRenderObject {
public:
    void setRect(const s16 topLeft[2], const s16 bottomRight[2]);
    void setColors(u16 c0, u16 c1, u16 c2, u16 c3);
    void draw() override;

    s16 topLeft[2] = {0, 0};
    s16 bottomRight[2] = {0, 0};
    s32 depth = 0x400000;
    u16 c0 = 0x7FFF;  // top left
    u16 c1 = 0x7FFF;  // top right
    u16 c2 = 0x7FFF;  // bottom left
    u16 c3 = 0x7FFF;  // bottom right
    u8 alpha = 31;
    u8 polygonId = 0;
};

}  // namespace sys2d
