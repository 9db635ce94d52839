// Shape tests against hand-worked values and a double-precision reference of the same
// geometry; tolerances cover the fixed-point rounding only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "system/ds/math/ds_math_shapes.h"

using namespace ds::math;

namespace {

constexpr Fixed32 F(double v) { return static_cast<Fixed32>(v * 4096.0); }
FixedVec3 V(double x, double y, double z) { return FixedVec3{F(x), F(y), F(z)}; }

struct Vd {
    double x, y, z;
};
Vd D(const FixedVec3& v) { return {v.x / 4096.0, v.y / 4096.0, v.z / 4096.0}; }
Vd operator-(Vd a, Vd b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vd operator+(Vd a, Vd b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vd operator*(double s, Vd a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vd a, Vd b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vd Cross(Vd a, Vd b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Textbook closest point of a triangle (Ericson), in doubles.
Vd ClosestRef(Vd p, Vd a, Vd b, Vd c)
{
    Vd ab = b - a, ac = c - a, ap = p - a;
    double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vd bp = p - b;
    double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + (d1 / (d1 - d3)) * ab;
    Vd cp = p - c;
    double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + (d2 / (d2 - d6)) * ac;
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    double denom = 1.0 / (va + vb + vc);
    return a + (vb * denom) * ab + (vc * denom) * ac;
}

void ExpectNear(const FixedVec3& got, Vd want, double tolUnits, const char* what)
{
    EXPECT_NEAR(got.x, want.x * 4096.0, tolUnits) << what;
    EXPECT_NEAR(got.y, want.y * 4096.0, tolUnits) << what;
    EXPECT_NEAR(got.z, want.z * 4096.0, tolUnits) << what;
}

}  // namespace

TEST(DsMathShapes, SegmentKeepsItsEndsInOrder)
{
    const FixedVec3 a{1, -2, 3}, b{-40, 50, -60};
    const ds::math::Segment s(&a, &b);
    EXPECT_EQ(s.from.x, 1);
    EXPECT_EQ(s.from.y, -2);
    EXPECT_EQ(s.from.z, 3);
    EXPECT_EQ(s.to.x, -40);
    EXPECT_EQ(s.to.y, 50);
    EXPECT_EQ(s.to.z, -60);
}

TEST(DsMathShapes, ClampToBoxPerAxisCodes)
{
    const FixedVec3 c = V(1, 2, 3);
    const Box box(&c, F(1), F(2), F(0.5));
    struct Case {
        FixedVec3 p, want;
        s8 code[3];
    } cases[] = {
        {V(1, 2, 3), V(1, 2, 3), {-1, -1, -1}},
        {V(-5, 2, 3), V(0, 2, 3), {0, -1, -1}},
        {V(2.5, 4.5, 3.5), V(2, 4, 3.5), {1, 1, -1}},  // exactly on the high z face: inside
        {V(2.5, 4.5, 3.75), V(2, 4, 3.5), {1, 1, 1}},
        {V(0, 0, 2.5), V(0, 0, 2.5), {-1, -1, -1}},  // exactly on the low faces is inside
        {V(0, -1, 10), V(0, 0, 3.5), {-1, 0, 1}},
    };
    for (const Case& k : cases) {
        FixedVec3 out;
        s8 code[3] = {9, 9, 9};
        clampToBox(&out, &k.p, &box, code);
        EXPECT_EQ(out.x, k.want.x);
        EXPECT_EQ(out.y, k.want.y);
        EXPECT_EQ(out.z, k.want.z);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(code[i], k.code[i]) << "axis " << i;
        clampToBox(&out, &k.p, &box, nullptr);  // the code is optional
        EXPECT_EQ(out.z, k.want.z);
    }
}

TEST(DsMathShapes, PlaneFromVerticesAndDistance)
{
    // Floor at y = 2 wound so that the normal points down.
    FixedVec3 a = V(0, 2, 0), b = V(1, 2, 0), c = V(0, 2, 1);
    Plane floor(&a, &b, &c);
    EXPECT_EQ(floor.normal.x, 0);
    EXPECT_EQ(floor.normal.y, -4096);
    EXPECT_EQ(floor.normal.z, 0);
    EXPECT_EQ(floor.d, F(-2));
    FixedVec3 p = V(7, 5, -3);
    EXPECT_EQ(planeDistance(&floor, &p), F(-3));

    // Two equal vertices: all zero.
    Plane degenerate(&a, &a, &c);
    EXPECT_EQ(degenerate.normal.x | degenerate.normal.y | degenerate.normal.z | degenerate.d, 0);

    // A slanted plane against the double reference.
    FixedVec3 s0 = V(1, 0.5, -2), s1 = V(4, 1.5, 1), s2 = V(-2, 3, 0.25);
    Plane slanted(&s0, &s1, &s2);
    Vd n = Cross(D(s1) - D(s0), D(s2) - D(s0));
    n = (1.0 / std::sqrt(Dot(n, n))) * n;
    ExpectNear(slanted.normal, n, 8, "slanted normal");
    EXPECT_NEAR(slanted.d, Dot(n, D(s0)) * 4096.0, 16);
    EXPECT_NEAR(planeDistance(&slanted, &s1), 0, 16);
}

TEST(DsMathShapes, TriangleNormalIsUnitCross)
{
    FixedVec3 a = V(0, 0, 0), b = V(0, 0, 3), c = V(3, 0, 0);
    Triangle t(&a, &b, &c);
    EXPECT_EQ(t.normal.y, 4096);  // (0,0,3) x (3,0,0) points up
    EXPECT_EQ(t.normal.x, 0);
    EXPECT_EQ(t.normal.z, 0);
}

TEST(DsMathShapes, OverlapTests)
{
    FixedVec3 c0 = V(0, 0, 0), c1 = V(3, 0, 0), c2 = V(3.001, 0, 0);
    Box b0(&c0, F(1), F(1), F(1)), b1(&c1, F(2), F(1), F(1)), b2(&c2, F(2), F(1), F(1));
    EXPECT_TRUE(isHitBoxBox(&b0, &b1));  // touching faces
    EXPECT_FALSE(isHitBoxBox(&b0, &b2));
    FixedVec3 far = V(0, 0, 0);
    far.x = 0x7FFFF000;
    Box bFar(&far, F(1), F(1), F(1));
    FixedVec3 neg = V(0, 0, 0);
    neg.x = -0x7FFFF000;
    Box bNeg(&neg, F(1), F(1), F(1));
    EXPECT_FALSE(isHitBoxBox(&bFar, &bNeg));  // the difference does not wrap into an overlap

    Sphere s0{V(0, 0, 0), F(1)}, s1{V(0, 3, 0), F(2)}, s2{V(0, 3.01, 0), F(2)};
    EXPECT_TRUE(isHitSphereSphere(&s0, &s1));
    EXPECT_FALSE(isHitSphereSphere(&s0, &s2));

    FixedVec3 a = V(0, 0, 0), b = V(0, 0, 1), c = V(1, 0, 0);
    Plane ground(&a, &b, &c);  // normal up, d 0
    ASSERT_EQ(ground.normal.y, 4096);
    Sphere behind{V(0, -5, 0), 0};
    EXPECT_TRUE(isHitSpherePlane(&behind, &ground));  // any sphere behind the plane
    Sphere touching{V(0, 2, 0), F(2)}, above{V(0, 2.01, 0), F(2)};
    EXPECT_TRUE(isHitSpherePlane(&touching, &ground));
    EXPECT_FALSE(isHitSpherePlane(&above, &ground));
}

TEST(DsMathShapes, PointInTriangle)
{
    FixedVec3 a = V(0, 0, 0), b = V(4, 0, 0), c = V(0, 0, 4);
    Triangle t(&a, &b, &c);
    struct Case {
        FixedVec3 p;
        bool inside;
    } cases[] = {
        {V(4, 0, 0), true},        // exactly vertex b
        {V(1, 0, 1), true},        // inside
        {V(0.1, 0, 3.8), true},    // near vertex c
        {V(2, 0, -0.5), false},    // beyond edge ab, in the plane
        {V(3, 0, 3), false},       // beyond edge bc
        {V(-0.25, 0, 1), false},   // beyond edge ca
        {V(-1, 0, -1), false},     // beyond vertex a
    };
    for (const Case& k : cases) EXPECT_EQ(isPointInTriangle(&k.p, t), k.inside) << k.p.x << "," << k.p.z;
}

TEST(DsMathShapes, ClosestPointInEveryRegionMatchesReference)
{
    FixedVec3 a = V(0, 0, 0), b = V(4, 0, 0), c = V(1, 1, 3);
    Triangle t(&a, &b, &c);
    const FixedVec3 points[] = {
        V(-2, 0.5, -1),   // region of a
        V(6, -1, -1),     // region of b
        V(1, 3, 6),       // region of c
        V(2, 1, -2),      // edge ab
        V(-1.5, 1, 2),    // edge ac
        V(4, 2, 3),       // edge bc
        V(1.5, 2, 1),     // face, above
        V(1.5, -2, 1),    // face, below
    };
    for (const FixedVec3& p : points) {
        FixedVec3 out;
        closestPointOnTriangle(&out, &p, t);
        ExpectNear(out, ClosestRef(D(p), D(a), D(b), D(c)), 24, "closest point");
    }
    // Beyond vertex c exactly c.
    FixedVec3 beyond = V(1, 1.5, 5), out;
    closestPointOnTriangle(&out, &beyond, t);
    EXPECT_EQ(out.x, c.x);
    EXPECT_EQ(out.y, c.y);
    EXPECT_EQ(out.z, c.z);
}

TEST(DsMathShapes, SphereTriangleHitReportsSquaredDistanceAndPoint)
{
    FixedVec3 a = V(0, 0, 0), b = V(0, 0, 4), c = V(4, 0, 0);
    Triangle t(&a, &b, &c);
    Sphere s{V(1, 1, 1), F(1)};
    Fixed32 d2 = -1;
    FixedVec3 q{};
    ASSERT_TRUE(isHitSphereTriangle(&s, t, &d2, &q));
    EXPECT_EQ(d2, 4096);
    EXPECT_EQ(q.x, F(1));
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, F(1));
    EXPECT_TRUE(isHitSphereTriangle(&s, t, nullptr, nullptr));

    Sphere small{V(1, 1, 1), F(0.99)};
    d2 = -1;
    EXPECT_FALSE(isHitSphereTriangle(&small, t, &d2, nullptr));
    EXPECT_EQ(d2, -1);  // untouched on a miss

    // Beside edge ab (x = 0 line), one and a half units away, radius 1.5 touches.
    Sphere side{V(-1.5, 0, 2), F(1.5)};
    EXPECT_TRUE(isHitSphereTriangle(&side, t, &d2, &q));
    EXPECT_EQ(d2, FixedMul(F(1.5), F(1.5)));
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.z, F(2));
}

TEST(DsMathShapes, RandomTrianglesAgreeWithTheDoubleReference)
{
    // Points in the triangle's plane clearly inside or outside (barycentric margin 5%), and
    // points off the plane for the closest point; coordinates up to +-4 units (the products of
    // the region tests are 32-bit, which bounds the sizes these functions serve).
    std::srand(1234);
    auto coord = [] { return (std::rand() % 8192 - 4096) / 1024.0; };
    int inside = 0, outside = 0;
    for (int n = 0; n < 400; ++n) {
        const FixedVec3 a = V(coord(), coord(), coord()), b = V(coord(), coord(), coord()), c = V(coord(), coord(), coord());
        const Vd da = D(a), db = D(b), dc = D(c);
        const Vd cr = Cross(db - da, dc - da);
        const double area = std::sqrt(Dot(cr, cr));
        if (area < 2) continue;  // skip slivers: the fixed-point normals are too coarse there
        const Triangle t(&a, &b, &c);
        const double u = (std::rand() % 1400 - 200) / 1000.0, v = (std::rand() % 1400 - 200) / 1000.0;
        const double w = 1 - u - v;
        const Vd pd = da + u * (db - da) + v * (dc - da);
        const FixedVec3 p = V(pd.x, pd.y, pd.z);
        const double lo = std::min({u, v, w});
        if (lo > 0.05) {
            EXPECT_TRUE(isPointInTriangle(&p, t)) << n;
            ++inside;
        } else if (lo < -0.05) {
            EXPECT_FALSE(isPointInTriangle(&p, t)) << n;
            ++outside;
        }
        const Vd off = pd + (coord() / 4) * ((1.0 / area) * cr);
        const FixedVec3 q = V(off.x, off.y, off.z);
        FixedVec3 out;
        closestPointOnTriangle(&out, &q, t);
        ExpectNear(out, ClosestRef(D(q), da, db, dc), 64, "random closest point");
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}
