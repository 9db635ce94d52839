// The many-legged boss's leg layout records (28 bytes each, looked up by leg count and leg
// index): where a leg stands relative to the boss's home position and how it is turned.
//
//   0   u8   leg count
//   1   u8   leg index
//   4   3 × i32  position offset x, y, z (20.12)
//   16  3 × i32  rotation about x, y, z in degrees (20.12)
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

struct LegLayout {
    static constexpr std::size_t kSize = 28;
    u8 legs = 0;
    u8 leg = 0;
    FixedVec3 offset{};
    // Angle steps (65,536 per turn) about x, y and z.
    FixedVec3 rotation{};
};

// Degrees in 20.12 to angle steps: degrees × 65536 / 360, rounded half up.
s32 legDegreesToAngle(Fixed32 degrees);

// Reads one record from `size` bytes; false when they are fewer than a record.
bool readLegLayout(const u8* bytes, std::size_t size, LegLayout* out);

}  // namespace btl
