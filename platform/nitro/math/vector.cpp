/*
 * Implements fixed-point vector arithmetic on raw values where 4096 stands for 1.0. Sums,
 * differences and products go through FixedAdd, FixedSub and FixedMul. Lengths are taken another
 * way: RootOfSquares works on the raw integers in double precision, and both normalising functions
 * divide by its result through NormalizedComponent once a zero length has been ruled out.
 */
#include "platform/nitro/math/vector.h"

#include <cmath>

namespace {

// Truncated square root of the sum of the exact squares, in double precision.
s64 RootOfSquares(s64 x, s64 y, s64 z)
{
    // Each square is exact in 64 bits, at most 2^62, but three of them together can pass 2^63, so
    // they are added as doubles.
    const double sum = static_cast<double>(x * x) + static_cast<double>(y * y) + static_cast<double>(z * z);
    return static_cast<s64>(std::sqrt(sum));  // below 2^32: fits
}

// Scales c by 4096 before dividing so that the quotient keeps its fraction; length must not be 0.
// For the raw vector (3, 4, 0) the length is 5, giving 12288 / 5 = 2457 and 16384 / 5 = 3276.
Fixed32 NormalizedComponent(s64 c, s64 length)
{
    return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>((c * 4096) / length)));
}

}  // namespace

void VectorSet(FixedVec3* v, Fixed32 x, Fixed32 y, Fixed32 z)
{
    v->x = x;
    v->y = y;
    v->z = z;
}

void VectorSetShort(FixedVec3s* v, Fixed16 x, Fixed16 y, Fixed16 z)
{
    v->x = x;
    v->y = y;
    v->z = z;
}

void VectorAdd(const FixedVec3* a, const FixedVec3* b, FixedVec3* out)
{
    VectorSet(out, FixedAdd(a->x, b->x), FixedAdd(a->y, b->y), FixedAdd(a->z, b->z));
}

void VectorSub(const FixedVec3* a, const FixedVec3* b, FixedVec3* out)
{
    VectorSet(out, FixedSub(a->x, b->x), FixedSub(a->y, b->y), FixedSub(a->z, b->z));
}

Fixed32 VectorDot(const FixedVec3* a, const FixedVec3* b)
{
    return FixedAdd(FixedAdd(FixedMul(a->x, b->x), FixedMul(a->y, b->y)), FixedMul(a->z, b->z));
}

void VectorCross(const FixedVec3* a, const FixedVec3* b, FixedVec3* out)
{
    // All three results are held in locals until the end: out may be a or b, and the later
    // components still read the inputs' x.
    const Fixed32 x = FixedSub(FixedMul(a->y, b->z), FixedMul(a->z, b->y));
    const Fixed32 y = FixedSub(FixedMul(a->z, b->x), FixedMul(a->x, b->z));
    const Fixed32 z = FixedSub(FixedMul(a->x, b->y), FixedMul(a->y, b->x));
    VectorSet(out, x, y, z);
}

void VectorMultAdd(Fixed32 s, const FixedVec3* a, const FixedVec3* b, FixedVec3* out)
{
    VectorSet(out, FixedAdd(FixedMul(s, a->x), b->x), FixedAdd(FixedMul(s, a->y), b->y),
              FixedAdd(FixedMul(s, a->z), b->z));
}

Fixed32 VectorLength(const FixedVec3* v)
{
    return static_cast<Fixed32>(static_cast<u32>(RootOfSquares(v->x, v->y, v->z)));
}

Fixed32 VectorDistance(const FixedVec3* a, const FixedVec3* b)
{
    FixedVec3 d;
    VectorSub(a, b, &d);
    return VectorLength(&d);
}

void VectorNormalize(const FixedVec3* in, FixedVec3* out)
{
    const Fixed32 length = VectorLength(in);
    if (length == 0) {
        VectorSet(out, 0, 0, 0);
        return;
    }
    const FixedVec3 v = *in;
    VectorSet(out, NormalizedComponent(v.x, length), NormalizedComponent(v.y, length),
              NormalizedComponent(v.z, length));
}

void VectorNormalizeShort(const FixedVec3s* in, FixedVec3s* out)
{
    const s64 length = RootOfSquares(in->x, in->y, in->z);
    if (length == 0) {
        VectorSetShort(out, 0, 0, 0);
        return;
    }
    const FixedVec3s v = *in;
    VectorSetShort(out, static_cast<Fixed16>(NormalizedComponent(v.x, length)),
                   static_cast<Fixed16>(NormalizedComponent(v.y, length)),
                   static_cast<Fixed16>(NormalizedComponent(v.z, length)));
}
