// STAND-IN for the 3D scene's render object base (ds::sys3d::SceneRenderObject), which the
// scene and render-object code of system/ds/sys3d will provide. Only the slots that the 2D
// primitives override or that a scene reads are here. Replace this header by the real one.
#pragma once

#include "platform/base/types.h"

namespace ds::sys3d {

class SceneRenderObject {
public:
    virtual ~SceneRenderObject() = default;
    virtual void draw() = 0;
    virtual void drawExtra(s32) {}
    virtual s32 getDrawOrder() { return 0; }
};

}  // namespace ds::sys3d
