// STAND-IN for two of the staging utilities (orv_standin_egs_utility) until the staging
// layer builds them: the name hash and the angle towards a point, as the field calls them.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

// h = h × 137 + c over the name's signed characters (32-bit wrap-around), modulo 1987.
s32 egsHashName(const char* name);
// The y angle from one point to another (atan2 of the normalised x and z), modulo 65,536;
// all bits set when the points coincide.
u32 egsAngleToPoint(const FixedVec3* from, const FixedVec3* to);
