// Fixed-point and geometry helpers of the field, the navigation map and the cut-scenes.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

// (a * b + 2048) >> 12.
s64 egsFxMul64(s64 a, s64 b);
// (a / b) << 12 with the quotient truncated toward zero; b must not be 0 (b = 0 gives 0).
s64 egsFxDiv64(s64 a, s64 b);
// The yaw from `from` towards `to` (0-65535), or 0xFFFFFFFF when the points coincide.
u32 egsAngleToPoint(const FixedVec3* from, const FixedVec3* to);
// The same in the XZ plane: false when the XZ distance is 0.
bool egsAngleToPointChecked(const FixedVec3* from, const FixedVec3* to, u16* out);
// h = h * 137 + c (c as a signed byte, 32-bit wrap), then h mod 1987.
u32 egsHashName(const char* name);
// Squared distance from the point to the box {cx, cy, cz, hx, hy, hz}, 0 inside.
s64 egsBoxDistanceSq(const FixedVec3* point, const s32 box[6]);
// Whether the sphere {x, y, z, radius} touches or overlaps the box.
bool egsIsInBoxRange(const s32 sphere[4], const s32 box[6]);
