// STAND-IN for the field camera (orv_standin_world_camera) until the field cameras are
// built: a plain engine camera with the name the field's code uses.
#pragma once

#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace world {

class WorldCamera : public ds::sys3d::CCamera {};

}  // namespace world
