// Rotation matrices from angles, angles from an orientation, and small matrix and scalar
// helpers of the engine, in 20.12 fixed point with the handheld's rounding.
#pragma once

#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"

namespace ds::math {

// Rotation about one axis, translation 0.
void mtxRotX(FixedMatrix43* m, AngleIndex a);
void mtxRotY(FixedMatrix43* m, AngleIndex a);
void mtxRotZ(FixedMatrix43* m, AngleIndex a);
// m = RotX(angles[0]) x RotY(angles[1]) x RotZ(angles[2]); with row vectors X applies first.
void mtxRotXYZ(FixedMatrix43* m, const u16 angles[3]);
void mtxRotXYZ3(FixedMatrix43* m, AngleIndex x, AngleIndex y, AngleIndex z);

// Pitch, yaw and the unsigned roll of a pose whose rows 0-2 are its axes; each output is an
// angle index shifted left by 12.
void calcCameraAngles(Fixed32* outX, Fixed32* outY, Fixed32* outZ, const FixedMatrix43* pose);

// Lengths of rows 0, 1 and 2.
void getScale(Fixed32* sx, Fixed32* sy, Fixed32* sz, const FixedMatrix43* m);
// Normalises rows 0, 1 and 2 in place.
void normalizeRows(FixedMatrix43* m);
// Row 3 = 0.
void clearTranslation(FixedMatrix43* m);

// Arc cosine of a 20.12 value as an angle index (0 for 1.0, 16384 for 0, 32767 for -1.0).
AngleIndex acosIdx(Fixed32 c);

// value += delta; with wrap the result is brought back into [min, max] by whole periods,
// otherwise it is clamped.
void addWrapped(s32* value, s32 delta, s32 min, s32 max, bool wrap);

}  // namespace ds::math
