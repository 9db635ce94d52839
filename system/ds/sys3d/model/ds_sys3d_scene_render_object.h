// The draw interface of every 3D thing a scene holds: models, shadows, 2D quads drawn in the
// 3D pass, particles. The scene calls draw() for each object of a layer in draw order.
#pragma once

#include "platform/base/types.h"

namespace ds::sys3d {

class SceneRenderObject {
public:
    SceneRenderObject() = default;
    SceneRenderObject(const SceneRenderObject&) = default;
    SceneRenderObject& operator=(const SceneRenderObject&) = default;
    virtual ~SceneRenderObject() = default;

    virtual void draw() = 0;
    // A second drawing pass some objects take part in; nothing by default.
    virtual void drawExtra(s32 arg) { (void)arg; }
    // Objects of one layer are drawn in rising order of this value.
    virtual s32 getDrawOrder() { return 0; }
};

}  // namespace ds::sys3d
