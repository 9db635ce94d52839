// Boxes, spheres, planes, triangles and segments in 20.12 fixed point, with the overlap,
// clamping and closest-point tests that map collision, cameras and render objects use.
// Every product is rounded on its own as (p + 2048) >> 12.
#pragma once

#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace ds::math {

struct Box {
    FixedVec3 center{};
    FixedVec3 half{};

    Box() = default;
    Box(const FixedVec3* center, Fixed32 hx, Fixed32 hy, Fixed32 hz);
};

struct Sphere {
    FixedVec3 center{};
    Fixed32 radius = 0;
};

// Holds the points p with dot(normal, p) = d.
struct Plane {
    FixedVec3 normal{};
    Fixed32 d = 0;

    Plane() = default;
    // All zero when two of the vertices are exactly equal.
    Plane(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c);
};

struct Triangle {
    FixedVec3 a{}, b{}, c{};
    FixedVec3 normal{};  // unit normal of (b - a) x (c - a)

    Triangle() = default;
    Triangle(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c);
};

struct Segment {
    FixedVec3 from{}, to{};

    Segment() = default;
    Segment(const FixedVec3* from, const FixedVec3* to);
};

// Per axis: p clamped to [center - half, center + half]. code (when given): -1 inside,
// 0 clamped to the low side, 1 clamped to the high side.
void clampToBox(FixedVec3* out, const FixedVec3* p, const Box* box, s8 code[3]);
// dot(normal, p) - d.
Fixed32 planeDistance(const Plane* plane, const FixedVec3* p);
bool isHitBoxBox(const Box* a, const Box* b);
// A sphere anywhere behind the plane hits it as well.
bool isHitSpherePlane(const Sphere* sphere, const Plane* plane);
bool isHitSphereSphere(const Sphere* a, const Sphere* b);
bool isPointInTriangle(const FixedVec3* p, const Triangle& t);
void closestPointOnTriangle(FixedVec3* out, const FixedVec3* p, const Triangle& t);
// On a hit stores the squared distance and the closest point when asked.
bool isHitSphereTriangle(const Sphere* sphere, const Triangle& t, Fixed32* dist2, FixedVec3* point);

}  // namespace ds::math
