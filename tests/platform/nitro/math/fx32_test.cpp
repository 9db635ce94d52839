/*
 * Checks the 20.12 fixed-point helpers and the 32.32 ratio helpers against hand-worked values and
 * wider arithmetic. FixedMul is swept over the pairs of kSamples against ref::Mul, and FixedDiv
 * over the same pairs against a 64-bit quotient whose remainder is verified first. FixedDivWide
 * builds the ratio that FixedMulWide applies, so those two are also tested as a chain. The
 * division helpers share one rule for a zero divisor: the dividend comes back.
 */
#include "platform/nitro/math/fx32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "tests/platform/nitro/math/reference.h"

namespace {

// Values that probe signs, rounding ties and the ends of the range.
const s32 kSamples[] = {0,        1,          -1,         2047,      2048,      2049,     -2047,
                        -2048,    -2049,      4095,       4096,      -4096,     6144,     -6144,
                        12345,    -98765,     0x7FFF,     -0x8000,   1 << 20,   -(1 << 20), 123456789,
                        -87654321, INT_MAX,   INT_MIN,    INT_MAX - 1, INT_MIN + 1, 3,       -3};

TEST(FixedMul, RoundsHalfTowardPlusInfinityAndWraps)
{
    // 2048 * 1 is exactly half a unit and goes up to 1; -2048 * 1 is -0.5 and goes up to 0; -2049
    // is just past the tie and goes to -1.
    EXPECT_EQ(FixedMul(2048, 1), 1);
    EXPECT_EQ(FixedMul(-2048, 1), 0);
    EXPECT_EQ(FixedMul(-2049, 1), -1);
    EXPECT_EQ(FixedMul(4096, 4096), 4096);
    EXPECT_EQ(FixedMul(-4096, 6144), -6144);
    for (s32 a : kSamples)
        for (s32 b : kSamples) EXPECT_EQ(FixedMul(a, b), ref::Mul(a, b)) << a << " * " << b;
}

TEST(FixedDiv, QuotientTruncatesTowardZeroAndZeroDivisorReturnsDividend)
{
    // 4096 * 4096 / 3 is 5592405.33; a floor would turn the negative case into -5592406.
    EXPECT_EQ(FixedDiv(4096, 3), 5592405);
    EXPECT_EQ(FixedDiv(-4096, 3), -5592405);
    EXPECT_EQ(FixedDiv(12345, 0), 12345);
    EXPECT_EQ(FixedDiv(INT_MIN, 0), INT_MIN);
    EXPECT_EQ(FixedDiv(8192, 4096), 8192);
    for (s32 a : kSamples) {
        for (s32 b : kSamples) {
            // Zero has its own cases above, and n / b below would be undefined for it.
            if (b == 0) continue;
            // Independent check of the full quotient: q * b + r == a * 4096, |r| < |b|,
            // r carries the sign of the dividend; the result is q's low 32 bits.
            const s64 n = static_cast<s64>(a) * 4096;
            const s64 q = n / b;
            const s64 r = n - q * b;
            // With the sign check that follows, this bound admits a single quotient: the one
            // truncated toward zero.
            ASSERT_LT(std::llabs(r), std::llabs(static_cast<s64>(b)));
            ASSERT_TRUE(r == 0 || (r < 0) == (n < 0));
            // The quotient can outgrow 32 bits: 1 << 20 over 1 gives 2^32, whose low half is 0.
            EXPECT_EQ(FixedDiv(a, b), static_cast<s32>(static_cast<u32>(static_cast<u64>(q)))) << a << " / " << b;
        }
    }
}

TEST(FixedDivWide, ThirtyTwoFractionBits)
{
    EXPECT_EQ(FixedDivWide(1, 2), s64{1} << 31);
    EXPECT_EQ(FixedDivWide(7, 0), 7);
    EXPECT_EQ(FixedDivWide(-7, 0), -7);
    EXPECT_EQ(FixedDivWide(-1, 2), -(s64{1} << 31));
    EXPECT_EQ(FixedDivWide(1, 3), 1431655765);
    EXPECT_EQ(FixedDivWide(-1, 3), -1431655765);
    // -2^31 * 2^32 / -1 is 2^63, one more than s64 can hold.
    EXPECT_EQ(FixedDivWide(INT_MIN, -1), INT64_MIN);  // wraps, never traps
}

TEST(FixedMulWide, ScalesByARatioRoundedHalfUp)
{
    struct Case { s32 s, n, d; };
    const Case cases[] = {{100, 1, 3},   {100, 2, 3},      {-100, 2, 3},  {4096, 5, 7},   {12345, -7, 9},
                          {1, 1, 2},     {-1, 1, 2},       {3, 1, 2},     {1000000, 3, 1000}, {-77777, 11, 13},
                          {40960, 4096, 8192}, {0, 5, 3}};
    for (const Case& c : cases) {
        // The 32.32 quotient, truncated, times s, rounded half up at the 32-bit point.
        const s64 wide = FixedDivWide(c.n, c.d);
        const long double expect = std::floor(static_cast<long double>(c.s) * static_cast<long double>(wide) / 4294967296.0L + 0.5L);
        EXPECT_EQ(FixedMulWide(c.s, wide), static_cast<s32>(expect)) << c.s << " * " << c.n << " / " << c.d;
        // The three-argument overload takes the same ratio as an unsigned low half and a signed
        // high half.
        EXPECT_EQ(FixedMulWide(c.s, static_cast<u32>(wide), static_cast<s32>(wide >> 32)), FixedMulWide(c.s, wide));
    }
    // The truncated third gives 99.99999998, which the final rounding lifts back to 100.
    EXPECT_EQ(FixedMulWide(300, FixedDivWide(1, 3)), 100);
    EXPECT_EQ(FixedMulWide(-5, FixedDivWide(1, 2)), -2);  // -2.5 rounds up
}

TEST(IntDivModSafe, ZeroDivisorReturnsDividend)
{
    struct Case { s32 a, b, q, r; };
    const Case cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},
                          {9, 0, 9, 9}, {-9, 0, -9, -9}, {0, 5, 0, 0},  {5, 7, 0, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(IntDivSafe(c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(IntModSafe(c.a, c.b), c.r) << c.a << " % " << c.b;
    }
}

TEST(FixedSqrt, TruncatesThroughSingleAndDoublePrecision)
{
    EXPECT_EQ(FixedSqrt(4096), 4096);
    EXPECT_EQ(FixedSqrt(16384), 8192);
    EXPECT_EQ(FixedSqrt(0), 0);
    EXPECT_EQ(FixedSqrt(1), 64);
    EXPECT_EQ(FixedSqrt(2 * 4096), 5792);  // sqrt 2 = 1.41421 -> 5792.6
    // The reference rounds x to float first, so 123456789 enters as 123456792; hence the slack of
    // one unit.
    for (s32 x : {3, 100, 8191, 65536, 1 << 20, 123456789, INT_MAX}) {
        // Inputs whose x * 4096 is exact in single precision agree with the exact root.
        const long double exact = std::sqrt(static_cast<long double>(static_cast<float>(x)) * 4096.0L);
        const s32 got = FixedSqrt(x);
        EXPECT_LE(std::fabs(static_cast<long double>(got) - std::floor(exact)), 1.0L) << x;
    }
}

TEST(FixedToInt, RoundsTowardMinusInfinity)
{
    // A division truncating toward zero would give 0 here.
    EXPECT_EQ(FixedToInt(-1), -1);
    EXPECT_EQ(FixedToInt(4095), 0);
    EXPECT_EQ(FixedToInt(4096), 1);
    EXPECT_EQ(FixedToInt(-4096), -1);
    EXPECT_EQ(FixedToInt(-4097), -2);
}

}  // namespace
