/*
 * Blends quaternions and turns one into a rotation matrix; toMatrix divides by the squared length,
 * so the unnormalised result of lerp can be passed to it directly, as long as its components are
 * not all zero.
 */
#include "system/ds/math/ds_quaternion.h"

#include <cmath>

#include "platform/base/panic.h"

namespace ds {
namespace {

// A weight truncated toward zero; values beyond the 32-bit range (and NaN) saturate rather
// than being undefined.
s32 TruncatedWeight(float t)
{
    if (std::isnan(t)) return 0;
    // As a float this limit rounds up to 2147483648, so the comparison catches each value too
    // large for the cast.
    if (t >= 2147483647.0f) return 2147483647;
    if (t <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<s32>(t);
}

Fixed32 Lerp(Fixed32 a, Fixed32 b, s32 t) { return FixedAdd(a, FixedMul(FixedSub(b, a), t)); }

}  // namespace

void Quaternion::lerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t)
{
    // The float counts in 4096ths: 1024.0 is a quarter of the way from a to b, while 0.9 truncates
    // to 0 and returns a.
    const s32 weight = TruncatedWeight(t);
    const Quaternion qa = *a, qb = *b;
    out->x = Lerp(qa.x, qb.x, weight);
    out->y = Lerp(qa.y, qb.y, weight);
    out->z = Lerp(qa.z, qb.z, weight);
    out->w = Lerp(qa.w, qb.w, weight);
}

void Quaternion::toMatrix(FixedMatrix43* m) const
{
    if (x == 0 && y == 0 && z == 0 && w == 0) OS_PanicHalt("ds_quaternion", __LINE__, "All Factor Zero.");
    const Fixed32 norm = FixedAdd(FixedAdd(FixedMul(x, x), FixedMul(y, y)), FixedAdd(FixedMul(z, z), FixedMul(w, w)));
    // 8192 is 2.0, so this is 2 / length squared and cancels the quaternion's scale. With w = 8192
    // alone, norm is 16384 and s is 2048.
    const Fixed32 s = FixedDiv(8192, norm);
    const Fixed32 X = FixedMul(x, s), Y = FixedMul(y, s), Z = FixedMul(z, s);
    const Fixed32 wx = FixedMul(X, w), wy = FixedMul(Y, w), wz = FixedMul(Z, w);
    const Fixed32 xx = FixedMul(X, x), xy = FixedMul(Y, x), xz = FixedMul(Z, x);
    const Fixed32 yy = FixedMul(Y, y), yz = FixedMul(Z, y), zz = FixedMul(Z, z);
    m->m[0][0] = FixedSub(FixedSub(kFixedOne, yy), zz);
    m->m[0][1] = FixedSub(xy, wz);
    m->m[0][2] = FixedAdd(xz, wy);
    m->m[1][0] = FixedAdd(xy, wz);
    m->m[1][1] = FixedSub(FixedSub(kFixedOne, xx), zz);
    m->m[1][2] = FixedSub(yz, wx);
    m->m[2][0] = FixedSub(xz, wy);
    m->m[2][1] = FixedAdd(yz, wx);
    m->m[2][2] = FixedSub(FixedSub(kFixedOne, xx), yy);
    m->m[3][0] = m->m[3][1] = m->m[3][2] = 0;
}

}  // namespace ds
