// Quaternion conversion and blending: exact against the rules' rounding, and close to the
// double-precision formula.
#include <gtest/gtest.h>

#include <cmath>

#include "system/ds/math/ds_quaternion.h"

namespace {

// Dividing 2 by the squared length, rather than assuming length 1, makes a quaternion of another
// length give the same rotation as its unit form.
void RefMatrix(double x, double y, double z, double w, double out[3][3])
{
    const double n = x * x + y * y + z * z + w * w, s = 2.0 / n;
    out[0][0] = 1 - s * (y * y + z * z);
    out[0][1] = s * (x * y - w * z);
    out[0][2] = s * (x * z + w * y);
    out[1][0] = s * (x * y + w * z);
    out[1][1] = 1 - s * (x * x + z * z);
    out[1][2] = s * (y * z - w * x);
    out[2][0] = s * (x * z - w * y);
    out[2][1] = s * (y * z + w * x);
    out[2][2] = 1 - s * (x * x + y * y);
}

// The conversion as the rules give it, every product rounded on its own.
void ExactMatrix(long long x, long long y, long long z, long long w, long long out[3][3])
{
    auto mul = [](long long a, long long b) { return (a * b + 2048) >> 12; };
    // Sums four separately rounded squares. For a unit quaternion n is about 4096 and s about
    // 8192, which is 2.0. The quotient truncates, and n must not be 0, so the all-zero quaternion
    // cannot be passed here.
    const long long n = mul(x, x) + mul(y, y) + mul(z, z) + mul(w, w);
    const long long s = 8192 * 4096 / n;
    // The scale goes into x, y and z first and the result is rounded before the second product.
    // Multiplying in another order can move an entry by a step and break the exact comparison.
    const long long X = mul(x, s), Y = mul(y, s), Z = mul(z, s);
    const long long wx = mul(X, w), wy = mul(Y, w), wz = mul(Z, w), xx = mul(X, x), xy = mul(Y, x), xz = mul(Z, x),
                    yy = mul(Y, y), yz = mul(Z, y), zz = mul(Z, z);
    const long long rows[3][3] = {{4096 - yy - zz, xy - wz, xz + wy},
                                  {xy + wz, 4096 - xx - zz, yz - wx},
                                  {xz - wy, yz + wx, 4096 - xx - yy}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = rows[r][c];
}

}  // namespace

TEST(DsQuaternion, IdentityByDefault)
{
    ds::Quaternion q;
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.w, 4096);
    FixedMatrix43 m;
    q.toMatrix(&m);
    // Row 3 has no column equal to its index, so this also requires a zero translation.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 4096 : 0);
}

TEST(DsQuaternion, ToMatrixMatchesReferenceAlsoUnnormalised)
{
    const double cases[][4] = {
        {0, 0.70710678, 0, 0.70710678}, {0.5, 0.5, 0.5, 0.5}, {0.1, -0.3, 0.8, 0.5},
        {0.2, 0.4, -0.6, 1.5},  // not unit length: the scale factor normalises
        {1, 0, 0, 0},
    };
    for (const auto& q : cases) {
        ds::Quaternion fq(static_cast<Fixed32>(std::lround(q[0] * 4096)), static_cast<Fixed32>(std::lround(q[1] * 4096)),
                          static_cast<Fixed32>(std::lround(q[2] * 4096)), static_cast<Fixed32>(std::lround(q[3] * 4096)));
        FixedMatrix43 m;
        // A non-zero translation entry, so the check after the loops proves that toMatrix writes
        // row 3 as well.
        m.m[3][1] = 99;
        fq.toMatrix(&m);
        double ref[3][3];
        // The reference starts from the rounded fixed-point fields, not from q, so rounding the
        // input does not use up the tolerance of 8 steps.
        RefMatrix(fq.x / 4096.0, fq.y / 4096.0, fq.z / 4096.0, fq.w / 4096.0, ref);
        long long want[3][3];
        ExactMatrix(fq.x, fq.y, fq.z, fq.w, want);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(m.m[r][c], want[r][c]) << q[0] << " " << q[1] << " [" << r << "][" << c << "]";
                EXPECT_NEAR(m.m[r][c], ref[r][c] * 4096.0, 8.0) << q[0] << " " << q[1];
            }
        EXPECT_EQ(m.m[3][1], 0);
    }
}

// A quarter turn about y, worked by hand: each square rounds to 2048, s = 8192, Y = 5792,
// yy = wy = round(5792 x 2896 / 4096) = 4095.
TEST(DsQuaternion, QuarterTurnAboutYByHand)
{
    ds::Quaternion q(0, 2896, 0, 2896);
    FixedMatrix43 m;
    q.toMatrix(&m);
    // The diagonal is 4096 - 4095 = 1 rather than 0, a remainder of the rounding that the
    // conversion must reproduce.
    const Fixed32 want[3][3] = {{1, 0, 4095}, {0, 4096, 0}, {-4095, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], want[r][c]) << r << "," << c;
}

TEST(DsQuaternion, AllZeroIsFatal)
{
    ds::Quaternion q(0, 0, 0, 0);
    FixedMatrix43 m;
    // Four zeros make the squared length 0, which leaves nothing to divide by, so the conversion
    // has to stop with this message.
    EXPECT_EXIT(q.toMatrix(&m), testing::ExitedWithCode(1), "All Factor Zero\\.");
}

TEST(DsQuaternion, LerpTruncatesTheWeight)
{
    const ds::Quaternion a(1000, -2000, 300, 4096), b(3000, 2000, -301, 0);
    ds::Quaternion out;
    // The weight counts in 4096ths, so 2048 is halfway: x = 1000 + 2000 / 2 = 2000.
    ds::Quaternion::lerp(&out, &a, &b, 2048.0f);
    EXPECT_EQ(out.x, 2000);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 300 + ((-601 * 2048 + 2048) >> 12));  // -300 rounded half up
    EXPECT_EQ(out.w, 2048);
    ds::Quaternion::lerp(&out, &a, &b, 1024.99f);  // truncated to 1024
    EXPECT_EQ(out.x, 1000 + ((2000 * 1024 + 2048) >> 12));
    // This line tells truncation from rounding: weight 1024 gives 4096 - 1024 = 3072, while 1025
    // would give 3071. The x value is 1500 for both.
    EXPECT_EQ(out.w, 4096 + ((-4096 * 1024 + 2048) >> 12));
    ds::Quaternion::lerp(&out, &a, &b, -0.9f);  // toward zero: weight 0
    EXPECT_EQ(out.x, a.x);
    ds::Quaternion::lerp(&out, &a, &b, 4096.0f);
    EXPECT_EQ(out.y, b.y);
    // Both ends are the same quaternion, so the difference is 0 and whatever weight NaN becomes
    // must still give a.
    ds::Quaternion::lerp(&out, &a, &a, NAN);  // no undefined conversion
    EXPECT_EQ(out.z, a.z);
    // 1e30 is far beyond a 32-bit integer. This call and the aliased one after it only have to
    // return.
    ds::Quaternion::lerp(&out, &a, &b, 1e30f);
    ds::Quaternion::lerp(&out, &out, &b, 0.0f);  // aliasing
}
