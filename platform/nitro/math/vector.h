// Three-component fixed-point vectors. Every product follows FixedMul's rounding, each
// product rounded on its own; sums wrap. Outputs may alias inputs.
#pragma once

#include "platform/nitro/math/fx32.h"

struct FixedVec3 {
    Fixed32 x, y, z;
};
static_assert(sizeof(FixedVec3) == 12);

struct FixedVec3s {
    Fixed16 x, y, z;
};
static_assert(sizeof(FixedVec3s) == 6);

void VectorSet(FixedVec3* v, Fixed32 x, Fixed32 y, Fixed32 z);
void VectorSetShort(FixedVec3s* v, Fixed16 x, Fixed16 y, Fixed16 z);
void VectorAdd(const FixedVec3* a, const FixedVec3* b, FixedVec3* out);
void VectorSub(const FixedVec3* a, const FixedVec3* b, FixedVec3* out);
Fixed32 VectorDot(const FixedVec3* a, const FixedVec3* b);
void VectorCross(const FixedVec3* a, const FixedVec3* b, FixedVec3* out);
// out = round(s * a) + b per component.
void VectorMultAdd(Fixed32 s, const FixedVec3* a, const FixedVec3* b, FixedVec3* out);
// Truncated square root of the sum of the raw squares (in double precision).
Fixed32 VectorLength(const FixedVec3* v);
Fixed32 VectorDistance(const FixedVec3* a, const FixedVec3* b);
// Each component (c * 4096) / length, truncated; a zero vector stays zero.
void VectorNormalize(const FixedVec3* in, FixedVec3* out);
void VectorNormalizeShort(const FixedVec3s* in, FixedVec3s* out);
