// Rotations and angle recovery, exact against the rules' fixed-point arithmetic worked out in
// the test.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nitro/math/matrix.h"
#include "system/ds/math/ds_math_rotation.h"

using namespace ds::math;

namespace {

// Angle difference on the circle, in steps.
int AngleDiff(s32 a, s32 b)
{
    // The cast to u16 wraps the difference onto one turn of 65536 steps, and the next line takes
    // the shorter way round. For a = 65530 and b = 10, d is 65520 and the result 16.
    int d = static_cast<int>(static_cast<u16>(a - b));
    return d > 32768 ? 65536 - d : d;
}

// The fixed-point arithmetic of the rules, written out here on its own: products rounded as
// (p + 2048) >> 12, quotients truncated, the table trigonometry rounded half away from zero.
namespace exact {
using I = long long;
I Mul(I a, I b) { return (a * b + 2048) >> 12; }
// A zero divisor hands back the dividend unchanged. Otherwise the quotient truncates toward zero
// and is cut to 32 bits.
I Div(I a, I b) { return b == 0 ? a : static_cast<I>(static_cast<int32_t>((a * 4096) / b)); }
I HalfAway(double d) { return d > 0 ? static_cast<I>(d + 0.5) : static_cast<I>(d - 0.5); }
// The factor is 2 pi / 65536, turning an angle index into radians. Index 8192, an eighth of a
// turn, gives 2896.
I Sin(u16 a) { return HalfAway(std::sin(a * 9.587379924285248e-5) * 4096.0); }
I Cos(u16 a) { return HalfAway(std::cos(a * 9.587379924285248e-5) * 4096.0); }
I Sqrt(I x)
{
    // With x in 4096ths the root in 4096ths is sqrt(x * 4096): 1024 (0.25) gives 2048 (0.5). The
    // steps through float are part of the exact result, and the final cast truncates.
    const float f = static_cast<float>(x) * 4096.0f;
    return static_cast<I>(static_cast<float>(std::sqrt(static_cast<double>(f))));
}
I Atan(I t)
{
    const float ft = static_cast<float>(t) * (1.0f / 4096.0f);
    // The arctangent is narrowed to float before scaling by 65536 / (2 pi). Keeping it in double
    // could change the rounded index.
    return HalfAway(static_cast<float>(std::atan(static_cast<double>(ft))) * 10430.378350470464);
}
I Atan2(I y, I x)
{
    const float fy = static_cast<float>(y) * (1.0f / 4096.0f), fx = static_cast<float>(x) * (1.0f / 4096.0f);
    // The result is signed, from -32768 to 32768, and callers cast it to u16: a quarter turn
    // backwards is -16384, which becomes 49152.
    return HalfAway(static_cast<float>(std::atan2(static_cast<double>(fy), static_cast<double>(fx))) *
                    10430.378350470464);
}
struct V {
    I x, y, z;
};
struct M {
    I m[3][3];
};
// Squares are summed in double because they can exceed 32 bits. The root is truncated, but it
// stays at least as large as the biggest component.
I Length(const V& v) { return static_cast<I>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z)); }
V Normalize(const V& v)
{
    const I l = Length(v);
    // A zero vector stays zero instead of dividing by zero. CameraAngles relies on this when the z
    // row points straight up or down.
    if (l == 0) return {0, 0, 0};
    return {v.x * 4096 / l, v.y * 4096 / l, v.z * 4096 / l};
}
I Dot(const V& a, const V& b) { return Mul(a.x, b.x) + Mul(a.y, b.y) + Mul(a.z, b.z); }
// Vectors are rows, so row i is where axis i ends up: here y turns toward z for small positive
// angles.
M RotX(u16 a) { return {{{4096, 0, 0}, {0, Cos(a), Sin(a)}, {0, -Sin(a), Cos(a)}}}; }
M RotY(u16 a) { return {{{Cos(a), 0, -Sin(a)}, {0, 4096, 0}, {Sin(a), 0, Cos(a)}}}; }
M RotZ(u16 a) { return {{{Cos(a), Sin(a), 0}, {-Sin(a), Cos(a), 0}, {0, 0, 4096}}}; }
M Concat(const M& a, const M& b)
{
    // Starts at zero and adds three products, each rounded on its own, since rounding the finished
    // sum once can differ by a step. With row vectors a acts before b.
    M r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += Mul(a.m[i][k], b.m[k][j]);
    return r;
}
V Row(const M& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
I Acos(I c)
{
    // The end values are settled before the root, so 4096 - c * c stays positive below. The lower
    // end gives 32767, one short of the half turn 32768.
    if (c <= -4096) return 32767;
    if (c >= 4096) return 0;
    // Uses acos(c) = 90 degrees - atan(c / sqrt(1 - c * c)), with 16384 as 90 degrees.
    const I s = Sqrt(4096 - Mul(c, c));
    if (s != 0) c = Div(c, s);
    return 16384 - Atan(c);
}
// pitch, yaw, roll as angle indexes.
void CameraAngles(const M& pose, u16 out[3])
{
    const V z = Normalize(Row(pose, 2));
    // Yaw is the heading of the z row in the xz plane. If that row is vertical, h is zero and
    // Atan2(0, 0) makes yaw 0.
    const V h = Normalize({z.x, 0, z.z});
    const u16 yaw = static_cast<u16>(Atan2(h.x, h.z));
    // RotX puts -sin into the y of row 2, so the sign is flipped to recover pitch. Normalize keeps
    // z.y within -4096 to 4096, hence the root's argument is not negative.
    const u16 pitch = static_cast<u16>(-Atan2(z.y, Sqrt(4096 - Mul(z.y, z.y))));
    // Rebuilds the y row of a camera with this pitch and yaw but no roll. The angle between it and
    // the real y row is the roll, and an arccosine cannot tell left from right.
    const V up = Normalize(Row(Concat(RotX(pitch), RotY(yaw)), 1));
    out[0] = pitch;
    out[1] = yaw;
    out[2] = static_cast<u16>(Acos(Dot(Normalize(Row(pose, 1)), up)));
}
M FromMatrix(const FixedMatrix43& f)
{
    M m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = f.m[r][c];
    return m;
}
}  // namespace exact

}  // namespace

TEST(DsMathRotation, SingleAxisRotationsMoveTheAxesAsRowVectors)
{
    FixedMatrix43 m;
    FixedVec3 out;
    const FixedVec3 y{0, 4096, 0}, z{0, 0, 4096}, x{4096, 0, 0};
    // 16384 is a quarter turn. The three rotations take y to z, z to x and x to y.
    mtxRotX(&m, 16384);
    Matrix43MultVec(&y, &m, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 4096);
    mtxRotY(&m, 16384);
    Matrix43MultVec(&z, &m, &out);
    EXPECT_EQ(out.x, 4096);
    EXPECT_EQ(out.z, 0);
    mtxRotZ(&m, 16384);
    Matrix43MultVec(&x, &m, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 4096);
    // The OR of three integers is 0 only if each one is 0, so one check covers the translation.
    EXPECT_EQ(m.m[3][0] | m.m[3][1] | m.m[3][2], 0);
}

TEST(DsMathRotation, XyzAppliesXFirst)
{
    // 45 degrees about x alone, worked by hand: sin = cos = round(4096 x 0.70710678) = 2896.
    FixedMatrix43 m;
    const u16 eighth[3] = {8192, 0, 0};
    mtxRotXYZ(&m, eighth);
    EXPECT_EQ(m.m[1][1], 2896);
    EXPECT_EQ(m.m[1][2], 2896);
    EXPECT_EQ(m.m[2][1], -2896);
    // 45 degrees about x then y: row 1 = (0, 2896, 2896) x RotY(45) =
    // (round(2896 x -2896 / 4096) = -2048, 2896, round(2896 x 2896 / 4096) = 2048).
    const u16 two[3] = {8192, 8192, 0};
    mtxRotXYZ(&m, two);
    // RotY(45) has row 2 = (2896, 0, 2896), so the z part 2896 adds +2048 to both x and z.
    EXPECT_EQ(m.m[1][0], 2048);
    EXPECT_EQ(m.m[1][1], 2896);
    EXPECT_EQ(m.m[1][2], 2048);

    const u16 cases[][3] = {{0, 0, 0}, {16384, 0, 0}, {1000, 20000, 3000}, {60000, 5000, 40000}, {8192, 8192, 8192}};
    for (const auto& a : cases) {
        FixedMatrix43 m3;
        mtxRotXYZ(&m, a);
        mtxRotXYZ3(&m3, a[0], a[1], a[2]);
        // The grouping matters as well as the order, because the inner product is already rounded
        // before RotZ is applied.
        const exact::M want = exact::Concat(exact::Concat(exact::RotX(a[0]), exact::RotY(a[1])), exact::RotZ(a[2]));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(m.m[r][c], want.m[r][c]) << a[0] << " " << a[1] << " " << a[2] << " [" << r << "][" << c << "]";
                EXPECT_EQ(m.m[r][c], m3.m[r][c]);
            }
    }
}

TEST(DsMathRotation, AcosIndex)
{
    EXPECT_EQ(acosIdx(4096), 0);
    EXPECT_EQ(acosIdx(5000), 0);  // clamped
    EXPECT_EQ(acosIdx(-4096), 32767);
    EXPECT_EQ(acosIdx(-100000), 32767);
    EXPECT_EQ(acosIdx(0), 16384);
    // By hand: c = 2048: (2048 x 2048 + 2048) >> 12 = 1024; sqrt(3072 x 4096) = 3547.24 -> 3547;
    // 2048 x 4096 / 3547 = 2364.98 -> 2364; atan(2364 / 4096) x 65536 / 2 pi = 5459.75 -> 5460;
    // 16384 - 5460 (one step from the true 60 degrees, 10923).
    EXPECT_EQ(acosIdx(2048), 10924);
    EXPECT_EQ(acosIdx(-2048), 16384 + 5460);
    // 8190 / 7 = 1170 without remainder, so the stride meets both ends, -4095 and 4095, and also
    // 0.
    for (Fixed32 c = -4095; c <= 4095; c += 7) EXPECT_EQ(acosIdx(c), exact::Acos(c)) << c;
}

TEST(DsMathRotation, CameraAnglesRecoverPitchYawAndUnsignedRoll)
{
    struct Case {
        u16 pitch, yaw, roll;
    } cases[] = {
        {0, 0, 0}, {0, 16384, 0}, {4000, 10000, 0}, {61536, 40000, 0}, {2000, 50000, 8192}, {0, 0, 16384},
        {3000, 7000, 57344},  // roll of -45 degrees reads as +45
    };
    for (const Case& k : cases) {
        FixedMatrix43 rz, rx, ry, rzx, pose;
        mtxRotZ(&rz, k.roll);
        mtxRotX(&rx, k.pitch);
        mtxRotY(&ry, k.yaw);
        // Roll acts first, then pitch, then yaw. calcCameraAngles takes them apart on this
        // assumption, so another order would not give back the angles in k.
        Matrix43Concat(&rz, &rx, &rzx);
        Matrix43Concat(&rzx, &ry, &pose);
        pose.m[3][0] = 12345;  // translation plays no part
        Fixed32 ox, oy, oz;
        calcCameraAngles(&ox, &oy, &oz, &pose);
        u16 want[3];
        exact::CameraAngles(exact::FromMatrix(pose), want);
        // Each output is a 16-bit angle index shifted up by 12. The largest, 65535 << 12 =
        // 268431360, still fits Fixed32, and shifting down by 12 recovers the index.
        EXPECT_EQ(ox, static_cast<Fixed32>(u32{want[0]} << 12)) << k.pitch;
        EXPECT_EQ(oy, static_cast<Fixed32>(u32{want[1]} << 12)) << k.yaw;
        EXPECT_EQ(oz, static_cast<Fixed32>(u32{want[2]} << 12)) << k.roll;
        // And the angles are those the pose was made from (the roll without its sign).
        EXPECT_LE(AngleDiff(ox >> 12, k.pitch), 8) << k.pitch;
        EXPECT_LE(AngleDiff(oy >> 12, k.yaw), 8) << k.yaw;
        // A scaled pose (each axis its own length) gives the angles of its normalised axes.
        FixedMatrix43 scaled = pose;
        // Scales the rows by 3, 2 and 0.5. Unequal lengths show that each row is normalised
        // separately before its angle is taken.
        const Fixed32 factor[3] = {3 * 4096, 2 * 4096, 2048};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) scaled.m[r][c] = FixedMul(pose.m[r][c], factor[r]);
        calcCameraAngles(&ox, &oy, &oz, &scaled);
        exact::CameraAngles(exact::FromMatrix(scaled), want);
        EXPECT_EQ(ox, static_cast<Fixed32>(u32{want[0]} << 12)) << "scaled " << k.pitch;
        EXPECT_EQ(oy, static_cast<Fixed32>(u32{want[1]} << 12)) << "scaled " << k.yaw;
        EXPECT_EQ(oz, static_cast<Fixed32>(u32{want[2]} << 12)) << "scaled " << k.roll;
        // The expected roll loses its sign: 57344 is -45 degrees and folds to 65536 - 57344 =
        // 8192. Rounding the scaled rows again explains the wider limit of 16 steps.
        EXPECT_LE(AngleDiff(oz >> 12, k.roll > 32768 ? 65536 - k.roll : k.roll), 16) << "scaled " << k.roll;
    }
    // Quarter turns come out exact.
    FixedMatrix43 pose;
    mtxRotY(&pose, 16384);
    Fixed32 ox, oy, oz;
    calcCameraAngles(&ox, &oy, &oz, &pose);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 16384 << 12);
    EXPECT_EQ(oz, 0);
    mtxRotZ(&pose, 16384);
    calcCameraAngles(&ox, &oy, &oz, &pose);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(oz, 16384 << 12);
}

TEST(DsMathRotation, ScaleRowsAndTranslation)
{
    FixedMatrix43 m;
    mtxRotXYZ3(&m, 1234, 5678, 9012);
    // Multiplies the rows by 2, 3 and 4 in place, so getScale should find about 8192, 12288 and
    // 16384.
    Matrix43Scale(&m, &m, 8192, 12288, 16384);
    // A marker that normalizeRows must leave alone, checked further down, before clearTranslation
    // sets it to 0.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 777;
    // Copied before normalizeRows overwrites m, because the expected unit rows are computed from
    // the scaled ones.
    const exact::M scaled = exact::FromMatrix(m);
    Fixed32 sx, sy, sz;
    getScale(&sx, &sy, &sz, &m);
    EXPECT_EQ(sx, exact::Length(exact::Row(scaled, 0)));
    EXPECT_EQ(sy, exact::Length(exact::Row(scaled, 1)));
    EXPECT_EQ(sz, exact::Length(exact::Row(scaled, 2)));
    // Only near 8192, since the rotation entries are already rounded and the length is truncated.
    EXPECT_NEAR(sx, 8192, 4);
    normalizeRows(&m);
    for (int r = 0; r < 3; ++r) {
        const exact::V n = exact::Normalize(exact::Row(scaled, r));
        EXPECT_EQ(m.m[r][0], n.x) << r;
        EXPECT_EQ(m.m[r][1], n.y) << r;
        EXPECT_EQ(m.m[r][2], n.z) << r;
    }
    // A row along an axis normalises to exactly 1.0.
    FixedMatrix43 axis;
    // Angle 0 gives the identity, so each scaled row has a single non-zero entry and its length
    // has no rounding error.
    mtxRotX(&axis, 0);
    Matrix43Scale(&axis, &axis, 12288, 8192, 20480);
    getScale(&sx, &sy, &sz, &axis);
    EXPECT_EQ(sx, 12288);
    EXPECT_EQ(sy, 8192);
    EXPECT_EQ(sz, 20480);
    normalizeRows(&axis);
    getScale(&sx, &sy, &sz, &axis);
    EXPECT_EQ(sx, 4096);
    EXPECT_EQ(sy, 4096);
    EXPECT_EQ(sz, 4096);
    EXPECT_EQ(m.m[3][0], 777);
    clearTranslation(&m);
    EXPECT_EQ(m.m[3][0] | m.m[3][1] | m.m[3][2], 0);
}

TEST(DsMathRotation, AddWrapped)
{
    // Both limits belong to the range, so 0..10 holds 11 values. Wrapping 9 + 3 = 12 gives 12 - 11
    // = 1, and larger steps wrap repeatedly: 35 - 33 = 2 and -25 + 33 = 8. Without wrap the result
    // stops at the limit, also where the sum exceeds 32 bits, as in 2147483600 + 100. A range of
    // one value, 3..3, gives 3.
    struct Case {
        s32 value, delta, min, max;
        bool wrap;
        s32 want;
    } cases[] = {
        {9, 3, 0, 10, true, 1},       {9, 3, 0, 10, false, 10},    {0, -1, 0, 10, true, 10},
        {0, -1, 0, 10, false, 0},     {5, 30, 0, 10, true, 2},     {5, -30, 0, 10, true, 8},
        {-3, 0, -5, -1, true, -3},    {3, 1, 1, 3, true, 1},       {2147483600, 100, 0, 2147483647, false, 2147483647},
        {7, 1, 3, 3, true, 3},
    };
    for (const Case& k : cases) {
        s32 v = k.value;
        addWrapped(&v, k.delta, k.min, k.max, k.wrap);
        EXPECT_EQ(v, k.want) << k.value << "+" << k.delta << " in " << k.min << ".." << k.max;
    }
    // An empty range (max below min) cannot be wrapped into; the call still returns.
    s32 v = 4;
    // The delta is still added, 4 + 1 = 5, and the result is left outside the limits.
    addWrapped(&v, 1, 10, 0, true);
    EXPECT_EQ(v, 5);
}
