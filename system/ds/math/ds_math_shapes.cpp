/*
 * Answers overlap, containment and closest-point questions about boxes, spheres, planes and
 * triangles. The file-local helpers wrap the pointer-based vector functions so that calls can
 * nest, and the constructors work out normals once, so changing a Triangle's vertices later leaves
 * its normal as it was. isHitSphereTriangle rests on closestPointOnTriangle, which builds a Plane
 * only when the nearest point is neither a vertex nor on an edge.
 */
#include "system/ds/math/ds_math_shapes.h"

namespace ds::math {
namespace {

bool IsZero(const FixedVec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
bool Equal(const FixedVec3& a, const FixedVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

FixedVec3 Sub(const FixedVec3& a, const FixedVec3& b)
{
    FixedVec3 out;
    VectorSub(&a, &b, &out);
    return out;
}

FixedVec3 Normalized(const FixedVec3& v)
{
    FixedVec3 out;
    VectorNormalize(&v, &out);
    return out;
}

FixedVec3 Cross(const FixedVec3& a, const FixedVec3& b)
{
    FixedVec3 out;
    VectorCross(&a, &b, &out);
    return out;
}

// base + s * v, each product rounded on its own.
FixedVec3 MultAdd(Fixed32 s, const FixedVec3& v, const FixedVec3& base)
{
    FixedVec3 out;
    VectorMultAdd(s, &v, &base, &out);
    return out;
}

// A value exactly on a bound counts as inside. With center 4096 and half 2048 the range is 2048 to
// 6144, so 7000 returns 6144 with code 1, while 6144 itself returns code -1.
Fixed32 ClampAxis(Fixed32 p, Fixed32 center, Fixed32 half, s8* code)
{
    const Fixed32 lo = FixedSub(center, half);
    const Fixed32 hi = FixedAdd(center, half);
    if (p < lo) {
        if (code) *code = 0;
        return lo;
    }
    if (p > hi) {
        if (code) *code = 1;
        return hi;
    }
    if (code) *code = -1;
    return p;
}

bool AxisOverlaps(Fixed32 ca, Fixed32 cb, Fixed32 ha, Fixed32 hb)
{
    // 64-bit so that far-apart centres cannot wrap into an overlap.
    s64 d = static_cast<s64>(ca) - cb;
    if (d < 0) d = -d;
    // Boxes that only touch count as overlapping.
    return d <= static_cast<s64>(ha) + hb;
}

}  // namespace

Box::Box(const FixedVec3* c, Fixed32 hx, Fixed32 hy, Fixed32 hz) : center(*c), half{hx, hy, hz} {}

Segment::Segment(const FixedVec3* f, const FixedVec3* t) : from(*f), to(*t) {}

Plane::Plane(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c)
{
    if (Equal(*a, *b) || Equal(*b, *c) || Equal(*a, *c)) return;  // degenerate: all zero
    // The edges are brought to unit length first, so the size of the cross product does not grow
    // with the triangle.
    normal = Cross(Normalized(Sub(*b, *a)), Normalized(Sub(*c, *a)));
    // Distinct points on one line can give a zero cross product, which has no direction to
    // normalise; the normal and d then both stay 0.
    if (!IsZero(normal)) normal = Normalized(normal);
    d = VectorDot(&normal, a);
}

Triangle::Triangle(const FixedVec3* a_, const FixedVec3* b_, const FixedVec3* c_) : a(*a_), b(*b_), c(*c_)
{
    normal = Normalized(Cross(Sub(b, a), Sub(c, a)));
}

void clampToBox(FixedVec3* out, const FixedVec3* p, const Box* box, s8 code[3])
{
    const FixedVec3 q = *p;
    out->x = ClampAxis(q.x, box->center.x, box->half.x, code ? &code[0] : nullptr);
    out->y = ClampAxis(q.y, box->center.y, box->half.y, code ? &code[1] : nullptr);
    out->z = ClampAxis(q.z, box->center.z, box->half.z, code ? &code[2] : nullptr);
}

Fixed32 planeDistance(const Plane* plane, const FixedVec3* p)
{
    return FixedSub(VectorDot(&plane->normal, p), plane->d);
}

bool isHitBoxBox(const Box* a, const Box* b)
{
    return AxisOverlaps(a->center.x, b->center.x, a->half.x, b->half.x) &&
           AxisOverlaps(a->center.y, b->center.y, a->half.y, b->half.y) &&
           AxisOverlaps(a->center.z, b->center.z, a->half.z, b->half.z);
}

bool isHitSpherePlane(const Sphere* sphere, const Plane* plane)
{
    return FixedSub(VectorDot(&sphere->center, &plane->normal), plane->d) <= sphere->radius;
}

bool isHitSphereSphere(const Sphere* a, const Sphere* b)
{
    // Summed in 64 bits so that two large radii cannot wrap negative. Touching spheres count as a
    // hit.
    return static_cast<s64>(VectorDistance(&a->center, &b->center)) <= static_cast<s64>(a->radius) + b->radius;
}

bool isPointInTriangle(const FixedVec3* p, const Triangle& t)
{
    // At a vertex one of the directions below would have no length, so this case is settled first.
    if (Equal(*p, t.a) || Equal(*p, t.b) || Equal(*p, t.c)) return true;
    const FixedVec3 da = Normalized(Sub(t.a, *p));
    const FixedVec3 db = Normalized(Sub(t.b, *p));
    const FixedVec3 dc = Normalized(Sub(t.c, *p));
    // Each entry is the normal of the face spanned by the point and one edge, taken in the same
    // cyclic order. For a point inside they all face the same way; outside, one turns against the
    // others and a dot product goes negative. The point is expected to lie in the triangle's
    // plane, as its height is not tested.
    FixedVec3 n[3] = {Cross(db, dc), Cross(dc, da), Cross(da, db)};
    for (FixedVec3& v : n) {
        if (IsZero(v)) v = FixedVec3{kFixedOne, 0, 0};
        v = Normalized(v);
    }
    return VectorDot(&n[0], &n[1]) >= 0 && VectorDot(&n[0], &n[2]) >= 0 && VectorDot(&n[1], &n[2]) >= 0;
}

void closestPointOnTriangle(FixedVec3* out, const FixedVec3* p, const Triangle& t)
{
    const FixedVec3 ab = Sub(t.b, t.a);
    const FixedVec3 ac = Sub(t.c, t.a);
    const FixedVec3 ap = Sub(*p, t.a);
    const Fixed32 d1 = VectorDot(&ab, &ap);
    const Fixed32 d2 = VectorDot(&ac, &ap);
    // The dot products measure how far the point lies along each edge. Behind vertex a on both
    // edges, nothing is nearer than a itself; the tests for b and c follow the same idea.
    if (d1 <= 0 && d2 <= 0) {
        *out = t.a;
        return;
    }
    const FixedVec3 bp = Sub(*p, t.b);
    const Fixed32 d3 = VectorDot(&ab, &bp);
    const Fixed32 d4 = VectorDot(&ac, &bp);
    if (d3 >= 0 && d4 <= d3) {
        *out = t.b;
        return;
    }
    // Nearest to edge ab, at the fraction d1 / (d1 - d3) from a. In whole units with a = (0,0), b
    // = (4,0), c = (0,4) and the point (2,-1), d1 = 8 and d3 = -8, so the fraction is 0.5 and the
    // result (2,0).
    if (FixedSub(FixedMul(d1, d4), FixedMul(d3, d2)) <= 0 && d1 >= 0 && d3 <= 0) {
        *out = MultAdd(FixedDiv(d1, FixedSub(d1, d3)), ab, t.a);
        return;
    }
    const FixedVec3 cp = Sub(*p, t.c);
    const Fixed32 d5 = VectorDot(&ab, &cp);
    const Fixed32 d6 = VectorDot(&ac, &cp);
    if (d6 >= 0 && d5 <= d6) {
        *out = t.c;
        return;
    }
    if (FixedSub(FixedMul(d5, d2), FixedMul(d6, d1)) <= 0 && d2 >= 0 && d6 <= 0) {
        *out = MultAdd(FixedDiv(d2, FixedSub(d2, d6)), ac, t.a);
        return;
    }
    // These are the point's positions along bc, seen from b and from c, and they add up to the
    // squared edge length. In the same triangle the point (3,3) gives 16 and 16, so the result is
    // halfway, at (2,2).
    const Fixed32 e43 = FixedSub(d4, d3);
    const Fixed32 e56 = FixedSub(d5, d6);
    if (FixedSub(FixedMul(d6, d3), FixedMul(d5, d4)) <= 0 && e43 >= 0 && e56 >= 0) {
        *out = MultAdd(FixedDiv(e43, FixedAdd(e43, e56)), Sub(t.c, t.b), t.b);
        return;
    }
    // The point projects into the interior, so it is moved along the normal by minus its plane
    // distance: 3 units above the plane means a move of -3.
    const Plane plane(&t.a, &t.b, &t.c);
    *out = MultAdd(FixedSub(plane.d, VectorDot(&plane.normal, p)), plane.normal, *p);
}

bool isHitSphereTriangle(const Sphere* sphere, const Triangle& t, Fixed32* dist2, FixedVec3* point)
{
    FixedVec3 q;
    closestPointOnTriangle(&q, &sphere->center, t);
    const FixedVec3 d = Sub(q, sphere->center);
    const Fixed32 d2 = VectorDot(&d, &d);
    // Comparing squares avoids a root. On a miss neither output is written, so callers must not
    // read them then.
    if (d2 > FixedMul(sphere->radius, sphere->radius)) return false;
    if (dist2) *dist2 = d2;
    if (point) *point = q;
    return true;
}

}  // namespace ds::math
