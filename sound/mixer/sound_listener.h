// The listener of 3D sounds: one 4x4 rigid transform, set by the listener actions. No sound
// of this program is 3D, so it is stored only.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

class SoundListener {
public:
    // Position, forward and up vectors.
    static void SetLookAt(const f32 position[3], const f32 forward[3], const f32 up[3]);
    // Three rotation angles (radians, x, y, z) and a position; the result is inverted.
    static void SetRotation(f32 rx, f32 ry, f32 rz, const f32 position[3]);
    // Inverts the stored rigid transform.
    static void Invert();
    static const f32* Matrix();  // 16 values, row-major
};

}  // namespace KOVA
