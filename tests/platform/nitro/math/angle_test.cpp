/*
 * Checks the fixed-point angle functions against known values and long double results from the
 * standard library. A full turn is 65536 index units and 1.0 is 4096. Sine and cosine are compared
 * for every index and must match exactly, while the two arctangents are sampled and may differ by
 * just over half a unit.
 */
#include "platform/nitro/math/angle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/platform/nitro/math/reference.h"

namespace {

TEST(AngleSinCos, ExactValuesCallersRelyOn)
{
    EXPECT_EQ(AngleSin(0), 0);
    EXPECT_EQ(AngleSin(16384), 4096);
    // Index 49152 is 270 degrees, where the sine is -4096; its low 16 bits are 0xF000.
    EXPECT_EQ(static_cast<u16>(AngleSin(49152)), 0xF000);
    EXPECT_EQ(static_cast<u16>(AngleCos(32768)), 0xF000);
    EXPECT_EQ(AngleCos(16384), 0);
    EXPECT_EQ(AngleCos(0), 4096);
    EXPECT_EQ(AngleSin(32768), 0);
    EXPECT_EQ(AngleSin(8192), 2896);  // 4096 / sqrt 2 = 2896.31
    EXPECT_EQ(AngleSin(5461), 2048);  // 29.998 degrees: 2047.88
}

TEST(AngleSinCos, EveryIndexMatchesTheRoundedValue)
{
    int mismatches = 0;
    // The counter is wider than 16 bits, since a u16 would wrap to 0 and never reach 65536.
    for (u32 a = 0; a < 65536; ++a) {
        const long double rad = static_cast<long double>(a) * 2.0L * ref::kPi / 65536.0L;
        const long double s = std::sin(rad) * 4096.0L;
        const long double c = std::cos(rad) * 4096.0L;
        const long double rs = ref::HalfAway(s);
        const long double rc = ref::HalfAway(c);
        // The exact zeros (a multiple of 90 degrees) round to 0 in either direction.
        if (AngleSin(static_cast<AngleIndex>(a)) != static_cast<s32>(rs)) ++mismatches;
        if (AngleCos(static_cast<AngleIndex>(a)) != static_cast<s32>(rc)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(AngleAtan2, QuadrantsAndExactValues)
{
    struct Case { s32 y, x, expect; };
    // Each case gives y before x. The half turn comes back as +32768, which does not fit in an
    // s16.
    const Case cases[] = {
        {0, -4096, 32768}, {-4096, 0, -16384}, {0, 0, 0},        {4096, 0, 16384},  {0, 4096, 0},
        {4096, 4096, 8192}, {-4096, -4096, -24576}, {4096, -4096, 24576}, {-4096, 4096, -8192},
    };
    for (const Case& c : cases) EXPECT_EQ(AngleAtan2(c.y, c.x), c.expect) << c.y << ", " << c.x;
}

TEST(AngleAtan2, AgreesWithTheExactAngleWithinSinglePrecision)
{
    const s32 values[] = {1, -1, 7, -300, 4096, -4096, 5000, 12345, -23456, 100000, -1 << 20, 3 << 22};
    for (s32 y : values) {
        for (s32 x : values) {
            const long double exact =
                std::atan2(static_cast<long double>(y), static_cast<long double>(x)) * 65536.0L / (2.0L * ref::kPi);
            const s32 got = AngleAtan2(y, x);
            // The single-precision step moves the value by far less than 0.01 of an index.
            EXPECT_LE(std::fabs(static_cast<long double>(got) - exact), 0.51L) << y << ", " << x;
            // Both ends can occur: with x = -1 << 20, y = 1 lies about 0.01 below 32768 and rounds
            // up to it, and y = -1 rounds to -32768.
            EXPECT_GE(got, -32768);
            EXPECT_LE(got, 32768);
        }
    }
}

TEST(AngleAtan, RangeAndValues)
{
    EXPECT_EQ(AngleAtan(0), 0);
    EXPECT_EQ(AngleAtan(4096), 8192);
    EXPECT_EQ(AngleAtan(-4096), -8192);
    // The ratio is about 524288, only 0.02 of a unit short of 90 degrees, so it rounds to 16384.
    EXPECT_EQ(AngleAtan(INT_MAX), 16384);
    EXPECT_EQ(AngleAtan(INT_MIN), -16384);
    for (s32 t : {1, 100, 2048, 8192, -12345, 99999}) {
        const long double exact = std::atan(static_cast<long double>(t) / 4096.0L) * 65536.0L / (2.0L * ref::kPi);
        EXPECT_LE(std::fabs(static_cast<long double>(AngleAtan(t)) - exact), 0.51L) << t;
    }
}

}  // namespace
