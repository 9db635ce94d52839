// Rotation quaternions (20.12 components, 4096 = 1.0) for camera and model motions.
#pragma once

#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"

namespace ds {

class Quaternion {
public:
    Fixed32 x = 0, y = 0, z = 0, w = kFixedOne;  // identity

    Quaternion() = default;
    Quaternion(Fixed32 x_, Fixed32 y_, Fixed32 z_, Fixed32 w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion& operator=(const Quaternion&) = default;
    Quaternion(const Quaternion&) = default;

    // Component-wise a + (b - a) * t; t is a 20.12 weight given as a float and truncated
    // toward zero. The result is not normalised.
    static void lerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t);

    // The rotation as rows 0-2, row 3 = 0. All four components 0 is fatal.
    void toMatrix(FixedMatrix43* m) const;
};

}  // namespace ds
