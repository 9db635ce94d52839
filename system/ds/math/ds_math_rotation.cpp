/*
 * Builds fixed-point rotation matrices from angle indices and recovers angles from an orientation
 * matrix, with a few row and range helpers beside them. The single-axis builders feed mtxRotXYZ3,
 * and calcCameraAngles uses two of them to rebuild an orientation without roll that it compares
 * with the pose. An angle index divides the full turn into 65536 steps, so 16384 is a quarter
 * turn. No state is kept between calls.
 */
#include "system/ds/math/ds_math_rotation.h"

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/vector.h"

namespace ds::math {
namespace {

FixedVec3 Row(const FixedMatrix43* m, int r) { return FixedVec3{m->m[r][0], m->m[r][1], m->m[r][2]}; }

void SetRow(FixedMatrix43* m, int r, const FixedVec3& v)
{
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
}

}  // namespace

void mtxRotX(FixedMatrix43* m, AngleIndex a) { Matrix43RotX(m, AngleSin(a), AngleCos(a)); }
void mtxRotY(FixedMatrix43* m, AngleIndex a) { Matrix43RotY(m, AngleSin(a), AngleCos(a)); }
void mtxRotZ(FixedMatrix43* m, AngleIndex a) { Matrix43RotZ(m, AngleSin(a), AngleCos(a)); }

void mtxRotXYZ(FixedMatrix43* m, const u16 angles[3]) { mtxRotXYZ3(m, angles[0], angles[1], angles[2]); }

void mtxRotXYZ3(FixedMatrix43* m, AngleIndex x, AngleIndex y, AngleIndex z)
{
    FixedMatrix43 rx, ry, rz, xy;
    mtxRotX(&rx, x);
    mtxRotY(&ry, y);
    mtxRotZ(&rz, z);
    Matrix43Concat(&rx, &ry, &xy);
    Matrix43Concat(&xy, &rz, m);
}

AngleIndex acosIdx(Fixed32 c)
{
    // The dot product of two unit vectors can round slightly past 1.0, which would make the square
    // root argument below negative.
    if (c <= -kFixedOne) return 32767;
    if (c >= kFixedOne) return 0;
    // Uses acos(c) = 90 degrees - atan(c / sqrt(1 - c * c)). For c = 2048 (0.5) the root is about
    // 3547 and the quotient about 2365, whose arc tangent is about 5461, leaving 10923, or 60
    // degrees.
    const Fixed32 s = FixedSqrt(kFixedOne - FixedMul(c, c));
    if (s != 0) c = FixedDiv(c, s);
    return static_cast<AngleIndex>(16384 - AngleAtan(c));
}

void calcCameraAngles(Fixed32* outX, Fixed32* outY, Fixed32* outZ, const FixedMatrix43* pose)
{
    FixedMatrix43 axes = *pose;
    normalizeRows(&axes);
    const FixedVec3 z = Row(&axes, 2);

    FixedVec3 heading{z.x, 0, z.z};
    VectorNormalize(&heading, &heading);
    const AngleIndex yaw = static_cast<AngleIndex>(AngleAtan2(heading.x, heading.z));

    // Holds only because normalizeRows made the z axis a unit vector: what y leaves over is the
    // horizontal length.
    const Fixed32 horizontal = FixedSqrt(kFixedOne - FixedMul(z.y, z.y));
    const AngleIndex pitch = static_cast<AngleIndex>(-AngleAtan2(z.y, horizontal));

    // Same yaw and pitch as the pose but no roll, so the angle between the two up rows is the
    // roll. An arc cosine has no sign: rolls of 30 and -30 degrees both come out as 30.
    FixedMatrix43 rx, ry, r;
    mtxRotX(&rx, pitch);
    mtxRotY(&ry, yaw);
    Matrix43Concat(&rx, &ry, &r);
    FixedVec3 up = Row(&r, 1);
    VectorNormalize(&up, &up);
    const FixedVec3 poseUp = Row(&axes, 1);
    const AngleIndex roll = acosIdx(VectorDot(&poseUp, &up));

    *outX = static_cast<Fixed32>(static_cast<u32>(pitch) << 12);
    *outY = static_cast<Fixed32>(static_cast<u32>(yaw) << 12);
    *outZ = static_cast<Fixed32>(static_cast<u32>(roll) << 12);
}

void getScale(Fixed32* sx, Fixed32* sy, Fixed32* sz, const FixedMatrix43* m)
{
    const FixedVec3 r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2);
    *sx = VectorLength(&r0);
    *sy = VectorLength(&r1);
    *sz = VectorLength(&r2);
}

void normalizeRows(FixedMatrix43* m)
{
    for (int r = 0; r < 3; ++r) {
        FixedVec3 v = Row(m, r);
        VectorNormalize(&v, &v);
        SetRow(m, r, v);
    }
}

void clearTranslation(FixedMatrix43* m) { SetRow(m, 3, FixedVec3{0, 0, 0}); }

void addWrapped(s32* value, s32 delta, s32 min, s32 max, bool wrap)
{
    // 64-bit so that sums near the ends of the range cannot overflow.
    s64 v = static_cast<s64>(*value) + delta;
    if (wrap) {
        // Both ends belong to the range, hence the + 1. For 0 to 9 the period is 10, and 23 loses
        // ((23 - 9 + 9) / 10) * 10 = 20, giving 3.
        const s64 period = static_cast<s64>(max) - min + 1;
        if (period > 0) {
            // Whole periods at once: the same result as adding or subtracting one at a time.
            if (v < min) v += ((min - v + period - 1) / period) * period;
            if (v > max) v -= ((v - max + period - 1) / period) * period;
        }
    } else {
        if (v < min) v = min;
        if (v > max) v = max;
    }
    *value = static_cast<s32>(v);
}

}  // namespace ds::math
