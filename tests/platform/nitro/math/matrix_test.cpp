/*
 * Tests the 3x3, 4x3 and 4x4 fixed-point matrix routines under the row-vector convention, where a
 * point is multiplied from the left and row 3 holds the translation. Sample43 supplies repeatable
 * inputs, Rot33 cuts out their 3x3 part, and RefConcat and RefInverse rebuild the expected results
 * from ref::Mul and ref::Wrap. Results are mostly compared bit for bit through Same, because the
 * rounding of single products is part of what is pinned. Many cases also pass one matrix as both
 * input and output.
 */
#include "platform/nitro/math/matrix.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/nitro/math/angle.h"
#include "tests/platform/nitro/math/reference.h"

namespace {

// Fills the cells row by row from a multiply-and-add sequence that wraps in u32, so a seed always
// gives the same matrix. The shift by 8 leaves a non-negative number, so the cells lie in
// -20000..19999, about -4.9 to 4.9 in 20.12.
FixedMatrix43 Sample43(s32 seed)
{
    FixedMatrix43 m;
    u32 v = static_cast<u32>(seed);
    for (auto& row : m.m)
        for (s32& x : row) {
            v = v * 1103515245u + 12345u;  // spread over signs and sizes, some with ties
            x = static_cast<s32>(v >> 8) % 40000 - 20000;
        }
    return m;
}

// Copies the first nine cells, which are rows 0 to 2; the translation in row 3 is left out.
FixedMatrix33 Rot33(const FixedMatrix43& m)
{
    FixedMatrix33 r;
    std::memcpy(r.m, m.m, sizeof(r.m));
    return r;
}

// a x b by the row-vector convention, each product rounded alone.
FixedMatrix43 RefConcat(const FixedMatrix43& a, const FixedMatrix43& b)
{
    FixedMatrix43 o;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // A 4x3 matrix has an implied last column of 0, 0, 0, 1, so row 3 of the product alone
            // picks up b's translation.
            long double sum = r == 3 ? b.m[3][c] : 0;
            for (int k = 0; k < 3; ++k) sum += ref::Mul(a.m[r][k], b.m[k][c]);
            // The sum is wrapped once at the end; wrapping after each addition would give the same
            // low 32 bits.
            o.m[r][c] = ref::Wrap(sum);
        }
    return o;
}

bool Same(const FixedMatrix43& a, const FixedMatrix43& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
bool Same(const FixedMatrix33& a, const FixedMatrix33& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

TEST(Matrix, ConcatRoundsEachProductAndAllowsAliasing)
{
    for (s32 seed = 1; seed < 40; ++seed) {
        const FixedMatrix43 a = Sample43(seed), b = Sample43(seed * 31 + 7);
        const FixedMatrix43 expect = RefConcat(a, b);
        FixedMatrix43 out;
        Matrix43Concat(&a, &b, &out);
        EXPECT_TRUE(Same(out, expect)) << seed;
        // The output may be the left or the right operand, so no input cell may be overwritten
        // while it is still needed.
        FixedMatrix43 intoA = a, intoB = b;
        Matrix43Concat(&intoA, &b, &intoA);
        Matrix43Concat(&a, &intoB, &intoB);
        EXPECT_TRUE(Same(intoA, expect));
        EXPECT_TRUE(Same(intoB, expect));

        const FixedMatrix33 a3 = Rot33(a), b3 = Rot33(b);
        FixedMatrix33 o3 = a3;
        Matrix33Concat(&o3, &b3, &o3);
        // Rows 0 to 2 of the 4x3 product do not depend on either translation, so they serve as the
        // 3x3 expectation too.
        EXPECT_TRUE(Same(o3, Rot33(expect)));
    }
}

TEST(Matrix, VectorProductsUseRowVectors)
{
    const FixedMatrix43 m = Sample43(5);
    FixedVec3 v = {4096 * 3, -2048, 12345}, out;
    Matrix43MultVec(&v, &m, &out);
    for (int c = 0; c < 3; ++c) {
        const long double e = static_cast<long double>(ref::Mul(v.x, m.m[0][c])) + ref::Mul(v.y, m.m[1][c]) +
                              ref::Mul(v.z, m.m[2][c]) + m.m[3][c];
        EXPECT_EQ((&out.x)[c], ref::Wrap(e));
    }
    const FixedMatrix33 m3 = Rot33(m);
    FixedVec3 w = v;
    Matrix33MultVec(&w, &m3, &w);
    // The 3x3 product is the 4x3 one without row 3; subtracting with wraparound recovers it even
    // if the sum overflowed.
    EXPECT_EQ(w.x, FixedSub(out.x, m.m[3][0]));
    EXPECT_EQ(w.z, FixedSub(out.z, m.m[3][2]));
}

TEST(Matrix, RotationsFollowTheHandheldLayout)
{
    // An index of 16384 is a quarter turn, so s is 4096 and c is 0.
    const Fixed16 s = AngleSin(16384), c = AngleCos(16384);  // 90 degrees
    FixedMatrix43 rz;
    Matrix43RotZ(&rz, s, c);
    FixedVec3 x = {4096, 0, 0}, out;
    Matrix43MultVec(&x, &rz, &out);  // x axis turns to y
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 4096);
    FixedMatrix43 ry;
    Matrix43RotY(&ry, s, c);
    Matrix43MultVec(&x, &ry, &out);  // x axis turns to -z
    EXPECT_EQ(out.z, -4096);
    FixedMatrix43 rx;
    Matrix43RotX(&rx, AngleSin(49152), AngleCos(49152));  // -4096 is sign-extended
    FixedVec3 y = {0, 4096, 0};
    Matrix43MultVec(&y, &rx, &out);
    EXPECT_EQ(out.z, -4096);
    EXPECT_EQ(rx.m[2][1], 4096);

    FixedMatrix33 r3;
    // 100 and 200 are no real sine and cosine; being distinct, they show which cell takes which
    // value and with what sign.
    Matrix33RotX(&r3, 100, 200);
    EXPECT_EQ(r3.m[1][1], 200);
    EXPECT_EQ(r3.m[1][2], 100);
    EXPECT_EQ(r3.m[2][1], -100);
    Matrix33RotY(&r3, 100, 200);
    EXPECT_EQ(r3.m[0][2], -100);
    EXPECT_EQ(r3.m[2][0], 100);
    Matrix33RotZ(&r3, 100, 200);
    EXPECT_EQ(r3.m[0][1], 100);
    EXPECT_EQ(r3.m[1][0], -100);
    EXPECT_EQ(r3.m[2][2], 4096);
}

TEST(Matrix, ScaleAndTranslate)
{
    const FixedMatrix43 m = Sample43(9);
    FixedMatrix43 s;
    // Factor r multiplies row r, so the scale acts before the matrix and leaves the translation
    // alone. The factor -2048 makes ties of odd cells: 3 gives -1.5, which rounds to -1.
    Matrix43Scale(&m, &s, 8192, -2048, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.m[0][c], ref::Mul(m.m[0][c], 8192));
        EXPECT_EQ(s.m[1][c], ref::Mul(m.m[1][c], -2048));
        EXPECT_EQ(s.m[2][c], ref::Mul(m.m[2][c], 3));
        EXPECT_EQ(s.m[3][c], m.m[3][c]);
    }
    // A local translation applied before the matrix: t' = (x, y, z) x R + t.
    FixedMatrix43 t = m;
    Matrix43Translate(&t, &t, 4096, -6144, 17);
    FixedVec3 p = {4096, -6144, 17}, moved;
    Matrix43MultVec(&p, &m, &moved);
    // The new row 3 must equal the offset sent through the untouched matrix as a point.
    EXPECT_EQ(t.m[3][0], moved.x);
    EXPECT_EQ(t.m[3][1], moved.y);
    EXPECT_EQ(t.m[3][2], moved.z);
}

TEST(Matrix, InverseOfDiagonalAndSingular)
{
    // A diagonal of 2, 4 and 8 must invert to 0.5, 0.25 and 0.125.
    FixedMatrix33 d = {{{8192, 0, 0}, {0, 16384, 0}, {0, 0, 32768}}}, inv;
    Matrix33Inverse(&d, &inv);
    const FixedMatrix33 expect = {{{2048, 0, 0}, {0, 1024, 0}, {0, 0, 512}}};
    EXPECT_TRUE(Same(inv, expect));

    FixedMatrix33 zero = {}, id;
    Matrix33Identity(&id);
    // A zero determinant yields the identity, here even when written over the input.
    Matrix33Inverse(&zero, &zero);
    EXPECT_TRUE(Same(zero, id));

    FixedMatrix43 tr;
    Matrix43Identity(&tr);
    tr.m[3][0] = 4096;
    Matrix43Inverse(&tr, &tr);
    EXPECT_EQ(tr.m[3][0], -4096);
    EXPECT_EQ(tr.m[3][1], 0);
    EXPECT_EQ(tr.m[0][0], 4096);
}

// The inverse worked out step by step with the reference product, to pin pairing and rounding of each term.
FixedMatrix33 RefInverse(const FixedMatrix33& m)
{
    const s32 a = m.m[0][0], b = m.m[0][1], c = m.m[0][2], d = m.m[1][0], e = m.m[1][1], f = m.m[1][2], g = m.m[2][0],
              h = m.m[2][1], i = m.m[2][2];
    using ref::Mul;
    // The grouping matters because each Mul rounds: Mul(Mul(1, 2048), 2048) is 1, while Mul(1,
    // Mul(2048, 2048)) is 0.
    const s32 det = ref::Wrap(static_cast<long double>(Mul(Mul(h, d), c)) - Mul(Mul(b, d), i) - Mul(Mul(e, g), c) -
                              Mul(Mul(a, h), f) + Mul(Mul(a, e), i) + Mul(Mul(g, b), f));
    FixedMatrix33 o;
    if (det == 0) {
        Matrix33Identity(&o);
        return o;
    }
    // 4096 * 4096 / det is the reciprocal in 20.12. For the diagonal 2, 4, 8, det is 262144 and
    // inv is 64; the first cofactor is 131072, and 131072 * 64 / 4096 gives 2048.
    const long double inv = std::trunc(16777216.0L / det);
    // The cofactors are listed already transposed, so k / 3 and k % 3 address the inverse
    // directly.
    const long double cof[9] = {
        static_cast<long double>(Mul(e, i)) - Mul(h, f), static_cast<long double>(Mul(h, c)) - Mul(i, b),
        static_cast<long double>(Mul(f, b)) - Mul(c, e), static_cast<long double>(Mul(f, g)) - Mul(i, d),
        static_cast<long double>(Mul(a, i)) - Mul(c, g), static_cast<long double>(Mul(c, d)) - Mul(a, f),
        static_cast<long double>(Mul(h, d)) - Mul(e, g), static_cast<long double>(Mul(g, b)) - Mul(a, h),
        static_cast<long double>(Mul(a, e)) - Mul(b, d)};
    for (int k = 0; k < 9; ++k) o.m[k / 3][k % 3] = ref::Wrap(std::floor(ref::Wrap(cof[k]) * inv / 4096.0L + 0.5L));
    return o;
}

TEST(Matrix, InverseFollowsTheFixedPointSteps)
{
    for (s32 seed = 1; seed < 60; ++seed) {
        FixedMatrix33 m = Rot33(Sample43(seed)), out;
        Matrix33Inverse(&m, &out);
        EXPECT_TRUE(Same(out, RefInverse(m))) << seed;
        Matrix33Inverse(&m, &m);  // in place
        EXPECT_TRUE(Same(m, out));
    }
    // A rotation's inverse undoes it to within rounding.
    FixedMatrix43 r, ri, prod;
    Matrix43RotY(&r, AngleSin(5000), AngleCos(5000));
    // Offsets of 10 and -3 make the inverse undo a translation as well as a turn.
    r.m[3][0] = 40960;
    r.m[3][2] = -12288;
    Matrix43Inverse(&r, &ri);
    Matrix43Concat(&r, &ri, &prod);
    // Row 3 has no diagonal cell, so its expected value is 0 throughout; the slack of 8 units is
    // about 0.002.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(prod.m[row][c], row == c ? 4096 : 0, 8) << row << "," << c;
}

TEST(Matrix, CopiesAndGlConversions)
{
    const FixedMatrix33 src = Rot33(Sample43(3));
    FixedMatrix33 a, b;
    Matrix33Copy(&src, &a);
    Matrix33CopyBlock(&src, &b);
    EXPECT_TRUE(Same(a, src));
    EXPECT_TRUE(Same(b, src));

    FixedMatrix43 id;
    Matrix43Identity(&id);
    float gl[16];
    Matrix43ToGl(&id, gl);
    // Every fifth float, 0, 5, 10 and 15, lies on the diagonal.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    FixedMatrix43 m = Sample43(4);
    Matrix43ToGl(&m, gl);
    // Exact comparison works since these cells fit a float's 24 bits and dividing by 4096 just
    // shifts the exponent.
    EXPECT_EQ(gl[1], m.m[0][1] / 4096.0f);  // row 0 is column 0
    EXPECT_EQ(gl[4], m.m[1][0] / 4096.0f);
    EXPECT_EQ(gl[14], m.m[3][2] / 4096.0f);
    EXPECT_EQ(gl[3], 0.0f);
    EXPECT_EQ(gl[11], 0.0f);
    EXPECT_EQ(gl[15], 1.0f);

    FixedMatrix44 p;
    // Steps of half a unit from -4.0 to 3.5 give each of the 16 cells its own value, so a swapped
    // pair would show.
    for (int i = 0; i < 16; ++i) p.m[i / 4][i % 4] = (i - 8) * 2048;
    Matrix44ToGl(&p, gl);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], (i - 8) * 0.5f);
}

}  // namespace

TEST(Matrix, OrthonormalizeKeepsRowOneAndDropsScaleAndSkew)
{
    // A rotation of 90 degrees about z, scaled by 2, with a translation that plays no part.
    const FixedMatrix43 scaled{{{0, 8192, 0}, {-8192, 0, 0}, {0, 0, 8192}, {123, 456, 789}}};
    FixedMatrix33 out;
    Matrix33Orthonormalize(&scaled, &out);
    const FixedMatrix33 rotation{{{0, 4096, 0}, {-4096, 0, 0}, {0, 0, 4096}}};
    EXPECT_EQ(std::memcmp(&out, &rotation, sizeof out), 0);

    // Row 1 leans 45 degrees towards x: it keeps its direction, the others turn square to it.
    const FixedMatrix43 skewed{{{4096, 0, 0}, {4096, 4096, 0}, {0, 0, 4096}, {}}};
    Matrix33Orthonormalize(&skewed, &out);
    // Sums the products in 64 bits and shifts once, so the check adds no rounding per product.
    const auto dot = [](const Fixed32* a, const Fixed32* b) {
        return (static_cast<s64>(a[0]) * b[0] + static_cast<s64>(a[1]) * b[1] + static_cast<s64>(a[2]) * b[2]) >> 12;
    };
    EXPECT_EQ(out.m[1][0], out.m[1][1]);
    EXPECT_EQ(out.m[1][2], 0);
    // Row 1 normalised is about (2896, 2896, 0), whose dot with itself is 4095, hence the
    // tolerance.
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(dot(out.m[r], out.m[r]), 4096, 4) << r;
    EXPECT_NEAR(dot(out.m[0], out.m[1]), 0, 2);
    EXPECT_NEAR(dot(out.m[0], out.m[2]), 0, 2);
    EXPECT_NEAR(dot(out.m[1], out.m[2]), 0, 2);
    EXPECT_GT(out.m[0][0], 0);  // row 0 = row 1 x row 2 points along +x, -y
    EXPECT_LT(out.m[0][1], 0);
}
