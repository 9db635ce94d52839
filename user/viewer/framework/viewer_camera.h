// The viewers' camera: a polar camera around the origin, 523.0 away, that the pad turns in
// steps of 384 and moves in steps of 4.0.
#pragma once

#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace kgs::vs {

void SetupViewerCamera(ds::sys3d::PolarCamera* camera);

}  // namespace kgs::vs
