// Where the field menu's 3D view goes while the menu is open: beside the party for most
// places the menu opens from, close to the view line when it opens from a ridden vehicle's
// close view. Both are exact fixed-point computations.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/vector.h"

namespace world {

struct MenuView {
    FixedVec3 position;
    FixedVec3 target;
};

// The turn of the standard placement from d = dot(normalized horizontal camera offset,
// (0, 0, -1)): (d + 1) x pi radians as an angle index.
AngleIndex menuPlacementAngle(Fixed32 d);
// Standard placement: (8, 21, 44) and (9, -5, -10) turned by that angle about the vertical
// axis, from the view's target.
MenuView menuStandardPlacement(const FixedVec3& cameraOffset, const FixedVec3& viewTarget);
// Close-up: half the offset's length along the view line from the current view, the
// position lowered by 10 and the target by 15 times the line's height component.
MenuView menuCloseUpPlacement(const FixedVec3& cameraOffset, const FixedVec3& fieldPosition, const FixedVec3& fieldTarget,
                              const FixedVec3& viewPosition, const FixedVec3& viewTarget);

}  // namespace world
