/*
 * Fixed-point arithmetic, yaw angles, a name hash and box tests, with 4096 standing for 1.0. The
 * functions keep no state; the two angle calls share AngleOf, and the sphere test builds on the
 * box distance.
 */
#include "user/egs/utility/egs_utility.h"

#include "platform/nitro/math/angle.h"

namespace {
constexpr u32 kHashMultiplier = 137;
constexpr u32 kHashModulus = 1987;

u32 AngleOf(const FixedVec3& d)
{
    FixedVec3 n;
    VectorNormalize(&d, &n);
    return static_cast<u32>(AngleAtan2(n.x, n.z)) & 0xFFFF;
}

s64 AxisDistance(s32 p, s32 c, s32 h)
{
    // Widened to 64 bits, as centre plus or minus half-extent can leave the 32-bit range.
    const s64 lo = static_cast<s64>(c) - h;
    const s64 hi = static_cast<s64>(c) + h;
    if (p < lo) return lo - p;
    if (p > hi) return p - hi;
    return 0;
}
}  // namespace

s64 egsFxMul64(s64 a, s64 b) { return (a * b + 2048) >> 12; }

s64 egsFxDiv64(s64 a, s64 b)
{
    if (b == 0) return 0;
    // Shifted as unsigned because the quotient may be negative: -7 / 2 gives -3, then -12288.
    return static_cast<s64>(static_cast<u64>(a / b) << 12);
}

u32 egsAngleToPoint(const FixedVec3* from, const FixedVec3* to)
{
    FixedVec3 d{to->x - from->x, to->y - from->y, to->z - from->z};
    // Cannot be mistaken for an angle, since AngleOf keeps only 16 bits.
    if (VectorLength(&d) == 0) return 0xFFFFFFFFu;
    return AngleOf(d);
}

bool egsAngleToPointChecked(const FixedVec3* from, const FixedVec3* to, u16* out)
{
    FixedVec3 d{to->x - from->x, 0, to->z - from->z};
    if (VectorLength(&d) == 0) return false;
    *out = static_cast<u16>(AngleOf(d));
    return true;
}

u32 egsHashName(const char* name)
{
    u32 h = 0;
    // For "AB", h is 65, then 65 * 137 + 66 = 8971, and 8971 mod 1987 gives 1023.
    for (const char* p = name; *p; ++p) h = h * kHashMultiplier + static_cast<u32>(static_cast<s32>(static_cast<s8>(*p)));
    return h % kHashModulus;
}

s64 egsBoxDistanceSq(const FixedVec3* point, const s32 box[6])
{
    const s32 p[3] = {point->x, point->y, point->z};
    s64 sum = 0;
    for (int i = 0; i < 3; ++i) {
        const s64 d = AxisDistance(p[i], box[i], box[i + 3]);
        // A point 2.0 beyond a face has d = 8192, which adds 16384, or 4.0.
        sum += (d * d + 2048) >> 12;
    }
    return sum;
}

bool egsIsInBoxRange(const s32 sphere[4], const s32 box[6])
{
    const FixedVec3 centre{sphere[0], sphere[1], sphere[2]};
    const s64 r = sphere[3];
    return egsBoxDistanceSq(&centre, box) <= ((r * r + 2048) >> 12);
}
