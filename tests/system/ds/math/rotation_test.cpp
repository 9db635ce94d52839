// Rotations and angle recovery against double-precision trigonometry.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nitro/math/matrix.h"
#include "system/ds/math/ds_math_rotation.h"

using namespace ds::math;

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double idx) { return idx * 2.0 * kPi / 65536.0; }

// Angle difference on the circle, in steps.
int AngleDiff(s32 a, s32 b)
{
    int d = static_cast<int>(static_cast<u16>(a - b));
    return d > 32768 ? 65536 - d : d;
}

// v x M for row vectors in doubles, with M given by rows.
struct M3 {
    double m[3][3];
};
M3 RefRotX(double t) { return {{{1, 0, 0}, {0, std::cos(t), std::sin(t)}, {0, -std::sin(t), std::cos(t)}}}; }
M3 RefRotY(double t) { return {{{std::cos(t), 0, -std::sin(t)}, {0, 1, 0}, {std::sin(t), 0, std::cos(t)}}}; }
M3 RefRotZ(double t) { return {{{std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}}}; }
M3 Mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

}  // namespace

TEST(DsMathRotation, SingleAxisRotationsMoveTheAxesAsRowVectors)
{
    FixedMatrix43 m;
    FixedVec3 out;
    const FixedVec3 y{0, 4096, 0}, z{0, 0, 4096}, x{4096, 0, 0};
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
    EXPECT_EQ(m.m[3][0] | m.m[3][1] | m.m[3][2], 0);
}

TEST(DsMathRotation, XyzAppliesXFirst)
{
    const u16 cases[][3] = {{0, 0, 0}, {16384, 0, 0}, {1000, 20000, 3000}, {60000, 5000, 40000}, {8192, 8192, 8192}};
    for (const auto& a : cases) {
        FixedMatrix43 m, m3;
        mtxRotXYZ(&m, a);
        mtxRotXYZ3(&m3, a[0], a[1], a[2]);
        const M3 ref = Mul(Mul(RefRotX(Rad(a[0])), RefRotY(Rad(a[1]))), RefRotZ(Rad(a[2])));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(m.m[r][c], ref.m[r][c] * 4096.0, 3.0) << a[0] << " " << a[1] << " " << a[2];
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
    EXPECT_NEAR(acosIdx(2048), 10923, 2);
    EXPECT_NEAR(acosIdx(-2048), 21845, 2);
    for (Fixed32 c = -4000; c <= 4000; c += 37) {
        const double want = std::acos(c / 4096.0) * 65536.0 / (2 * kPi);
        EXPECT_NEAR(acosIdx(c), want, 6.0) << c;
    }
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
        Matrix43Concat(&rz, &rx, &rzx);
        Matrix43Concat(&rzx, &ry, &pose);
        pose.m[3][0] = 12345;  // translation plays no part
        Fixed32 ox, oy, oz;
        calcCameraAngles(&ox, &oy, &oz, &pose);
        EXPECT_EQ(ox & 0xFFF, 0);
        EXPECT_LE(AngleDiff(ox >> 12, k.pitch), 8) << k.pitch;
        EXPECT_LE(AngleDiff(oy >> 12, k.yaw), 8) << k.yaw;
        const s32 roll = k.roll > 32768 ? 65536 - k.roll : k.roll;
        // Near zero the arc cosine's slope magnifies one unit of rounding to a few hundred steps.
        EXPECT_LE(AngleDiff(oz >> 12, roll), roll == 0 ? 400 : 40) << k.roll;
        EXPECT_GE(oz, 0);
    }
}

TEST(DsMathRotation, ScaleRowsAndTranslation)
{
    FixedMatrix43 m;
    mtxRotXYZ3(&m, 1234, 5678, 9012);
    Matrix43Scale(&m, &m, 8192, 12288, 16384);
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 777;
    Fixed32 sx, sy, sz;
    getScale(&sx, &sy, &sz, &m);
    EXPECT_NEAR(sx, 8192, 4);
    EXPECT_NEAR(sy, 12288, 6);
    EXPECT_NEAR(sz, 16384, 8);
    normalizeRows(&m);
    getScale(&sx, &sy, &sz, &m);
    EXPECT_NEAR(sx, 4096, 2);
    EXPECT_NEAR(sy, 4096, 2);
    EXPECT_NEAR(sz, 4096, 2);
    EXPECT_EQ(m.m[3][0], 777);
    clearTranslation(&m);
    EXPECT_EQ(m.m[3][0] | m.m[3][1] | m.m[3][2], 0);
}

TEST(DsMathRotation, AddWrapped)
{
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
    addWrapped(&v, 1, 10, 0, true);
    EXPECT_EQ(v, 5);
}
