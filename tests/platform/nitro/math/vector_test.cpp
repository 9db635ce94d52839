/*
 * Tests the vector routines on hand-worked cases and on the pairs of kVectors, with expected
 * values built from ref::Mul and ref::Wrap. Dot, cross and multiply-add round every product before
 * summing and let the sum wrap; length and normalisation truncate instead. Several cases write the
 * result over an input, which the routines must allow.
 */
#include "platform/nitro/math/vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/nitro/math/reference.h"

namespace {

FixedVec3 V(s32 x, s32 y, s32 z) { return {x, y, z}; }

// Mixes zero, an axis, half units that tie when multiplied by 1 or -1, and both ends of the s32
// range.
const FixedVec3 kVectors[] = {V(0, 0, 0),          V(4096, 0, 0),         V(2048, -2048, 1),
                              V(-1, 1, -1),        V(12345, -6789, 4321), V(1 << 24, -(1 << 23), 3),
                              V(-300000, 7, 99999), V(2147483647, -2147483647 - 1, 5)};

TEST(Vector, AddSubWrap)
{
    // x passes the top of the range and wraps to the minimum; y lands exactly on the minimum
    // without wrapping.
    FixedVec3 a = V(2147483647, -5, 10), b = V(1, -2147483647 - 1 + 5, -10), out;
    VectorAdd(&a, &b, &out);
    EXPECT_EQ(out.x, -2147483647 - 1);
    EXPECT_EQ(out.y, -2147483647 - 1);
    EXPECT_EQ(out.z, 0);
    // Wrapping is reversible, so subtracting b restores a even in the x that overflowed.
    VectorSub(&out, &b, &out);  // aliasing output and input
    EXPECT_EQ(out.x, a.x);
    EXPECT_EQ(out.y, a.y);
}

TEST(Vector, DotCrossAndMultAddRoundEachProduct)
{
    for (const FixedVec3& a : kVectors) {
        for (const FixedVec3& b : kVectors) {
            const s32 dot = ref::Wrap(static_cast<long double>(ref::Mul(a.x, b.x)) + ref::Mul(a.y, b.y) + ref::Mul(a.z, b.z));
            EXPECT_EQ(VectorDot(&a, &b), dot);

            FixedVec3 c;
            VectorCross(&a, &b, &c);
            EXPECT_EQ(c.x, ref::Wrap(static_cast<long double>(ref::Mul(a.y, b.z)) - ref::Mul(a.z, b.y)));
            EXPECT_EQ(c.y, ref::Wrap(static_cast<long double>(ref::Mul(a.z, b.x)) - ref::Mul(a.x, b.z)));
            EXPECT_EQ(c.z, ref::Wrap(static_cast<long double>(ref::Mul(a.x, b.y)) - ref::Mul(a.y, b.x)));

            FixedVec3 aliased = a;
            // Each component needs the other two of both inputs, so writing x early would spoil y
            // and z.
            VectorCross(&aliased, &b, &aliased);
            EXPECT_EQ(aliased.x, c.x);
            EXPECT_EQ(aliased.y, c.y);
            EXPECT_EQ(aliased.z, c.z);

            FixedVec3 m;
            // The factor is -1.5, so a component of 1 gives a tie at -1.5 that rounds to -1 before
            // b is added.
            VectorMultAdd(-6144, &a, &b, &m);
            EXPECT_EQ(m.x, ref::Wrap(static_cast<long double>(ref::Mul(-6144, a.x)) + b.x));
            EXPECT_EQ(m.z, ref::Wrap(static_cast<long double>(ref::Mul(-6144, a.z)) + b.z));
        }
    }
    // Ties: 0.5 unit rounds up, -0.5 unit rounds to zero.
    FixedVec3 half = V(2048, -2048, 0), one = V(1, 1, 1);
    // Rounding the whole sum, 0.5 - 0.5, would give 0; rounding the products first gives 1 + 0.
    EXPECT_EQ(VectorDot(&half, &one), 1);
}

TEST(Vector, LengthAndNormalizeTruncate)
{
    FixedVec3 ones = V(4096, 4096, 4096);
    // 4096 * 1.73205 is 7094.48.
    EXPECT_EQ(VectorLength(&ones), 7094);
    FixedVec3 v = V(3 * 4096, 0, 4 * 4096), n;
    EXPECT_EQ(VectorLength(&v), 5 * 4096);
    VectorNormalize(&v, &n);
    // 0.6 and 0.8 of 4096 are 2457.6 and 3276.8, both cut off.
    EXPECT_EQ(n.x, 2457);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 3276);
    FixedVec3 zero = V(0, 0, 0);
    // A zero vector has no direction and comes back as zero.
    VectorNormalize(&zero, &n);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.z, 0);
    FixedVec3 neg = V(-4096, 0, 0);
    VectorNormalize(&neg, &neg);
    EXPECT_EQ(neg.x, -4096);

    for (const FixedVec3& a : kVectors) {
        const long double len = std::sqrt(static_cast<long double>(a.x) * a.x + static_cast<long double>(a.y) * a.y +
                                          static_cast<long double>(a.z) * a.z);
        // The vector holding both range ends is about 3037000500 long, beyond s32, so the result
        // is read as unsigned.
        EXPECT_LE(std::fabs(static_cast<long double>(static_cast<u32>(VectorLength(&a))) - std::floor(len)), 1.0L);
    }
    FixedVec3 p = V(100, 200, 300), q = V(100, 200 + 3 * 4096, 300 + 4 * 4096);
    EXPECT_EQ(VectorDistance(&p, &q), 5 * 4096);
}

TEST(Vector, NormalizeShort)
{
    FixedVec3s v = {3 * 1000, 0, -4 * 1000}, n;
    VectorNormalizeShort(&v, &n);
    EXPECT_EQ(n.x, 2457);  // 3000 * 4096 / 5000 = 2457.6
    EXPECT_EQ(n.y, 0);
    // -3276.8 is cut toward zero, not down to -3277.
    EXPECT_EQ(n.z, -3276);
    FixedVec3s z = {0, 0, 0};
    VectorNormalizeShort(&z, &z);
    EXPECT_EQ(z.x, 0);
    FixedVec3s s;
    VectorSetShort(&s, 1, -2, 3);
    EXPECT_EQ(s.y, -2);
}

}  // namespace
