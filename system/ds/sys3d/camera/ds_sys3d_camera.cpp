/*
 * Turns a target, a distance and angles into an eye position and hands projection and view to the
 * 3D global state. apply() drives this: unless locked it reads the pad through debugControl() and
 * calls updatePosition(), then it refreshes direction, sets a symmetric or shifted projection and
 * sets the look-at. The view camera changes start values and pad handling; the polar camera also
 * computes its own position and up vector. Coordinates are fixed point with 4096 as 1.0.
 */
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

#include <cstdio>

#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/math/ds_math_rotation.h"

namespace ds::sys3d {

namespace {

constexpr FixedVec3 kUnitUp{0, kFixedOne, 0};

bool SameVec(const FixedVec3& a, const FixedVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// (x, 0, z) turned about Y by the yaw.
FixedVec3 YawVector(Fixed32 x, Fixed32 z, AngleIndex yaw)
{
    FixedMatrix33 ry;
    Matrix33RotY(&ry, AngleSin(yaw), AngleCos(yaw));
    const FixedVec3 v{x, 0, z};
    FixedVec3 out;
    Matrix33MultVec(&v, &ry, &out);
    return out;
}

// The eye offset of updatePosition: distance x d formed in 32 bits and shifted arithmetically,
// wrapping as the handheld does from distances of 128.0 (kept for compatibility).
Fixed32 WrappedOffset(Fixed32 distance, Fixed32 d)
{
    // At 127.0 and d = 1.0 the product 0x7F000000 still fits; at 128.0 it becomes 0x80000000, and
    // the result is -128.0. Multiplying unsigned keeps the wrap well defined.
    const s32 product = static_cast<s32>(static_cast<u32>(distance) * static_cast<u32>(d));
    return product >> kFixedShift;
}

}  // namespace

// A base constructor cannot reach a derived initialize(), so each derived constructor runs reset()
// again.
CCamera::CCamera() { reset(); }

void CCamera::reset()
{
    fovySin = 214;
    fovyCos = 4090;
    aspect = 5461;
    near = kFixedOne;
    far = 0x800000;
    target = {0, 0, 0};
    distance = 0x10000;
    distanceMin = 16;
    distanceMax = 0x7F0000;
    frustum = 0;
    angleX = angleY = angleZ = 0;
    offset = {0, 0, 0};
    // Runs after the defaults so that a derived camera can replace them, and before
    // updatePosition(), which needs the final values.
    initialize();
    updatePosition();
    enabled = 1;
    frustum = 0;
    offset = {0, 0, 0};
}

void CCamera::addDistance(Fixed32 delta)
{
    distance = FixedAdd(distance, delta);
    if (distance < distanceMin) distance = distanceMin;
    if (distance > distanceMax) distance = distanceMax;
}

void CCamera::setAngles(u16 x, u16 y, u16 z)
{
    angleX = x;
    angleY = y;
    angleZ = z;
}

void CCamera::setNearFar(Fixed32 n, Fixed32 f)
{
    near = n;
    far = f;
}

void CCamera::setDistanceRange(Fixed32 min, Fixed32 max)
{
    // The current distance is not clamped here; the range takes effect at the next addDistance().
    distanceMin = min;
    distanceMax = max;
}

void CCamera::setFovy(Fixed32 sin, Fixed32 cos)
{
    fovySin = sin;
    fovyCos = cos;
}

void CCamera::getFovy(Fixed32* sin, Fixed32* cos) const
{
    if (sin) *sin = fovySin;
    if (cos) *cos = fovyCos;
}

void CCamera::apply()
{
    if (!enabled) return;
    if (!locked) {
        debugControl();
        updatePosition();
    }
    // A zero difference has no direction to normalize, so the last direction is kept.
    if (!SameVec(target, position)) {
        FixedVec3 diff;
        VectorSub(&target, &position, &diff);
        VectorNormalize(&diff, &direction);
    }
    if (!frustum) {
        Emu3dGlobalPerspective(fovySin, fovyCos, aspect, near, far);
    } else {
        // h and w are half the near plane's height and width: near * sin / cos, then times the
        // aspect. The offset counts in whole windows: offset.x = 0.5 gives ox = w, so the left
        // edge is at 0 and the right at 2w.
        const Fixed32 h = FixedMul(fovySin, FixedDiv(near, fovyCos));
        const Fixed32 w = FixedMul(aspect, h);
        const Fixed32 ox = FixedMul(FixedAdd(offset.x, offset.x), w);
        const Fixed32 oy = FixedMul(FixedAdd(offset.y, offset.y), h);
        Emu3dGlobalFrustum(FixedAdd(oy, h), FixedSub(oy, h), FixedSub(ox, w), FixedAdd(ox, w), near, far);
    }
    Emu3dGlobalLookAt(&position, &up, &target);
}

void CCamera::updatePosition()
{
    FixedMatrix33 rx, ry;
    Matrix33RotX(&rx, AngleSin(angleX), AngleCos(angleX));
    Matrix33RotY(&ry, AngleSin(angleY), AngleCos(angleY));
    // At zero angles the eye sits at the target's z minus distance. Pitch is applied before yaw,
    // so yaw turns about the world's Y axis.
    const FixedVec3 back{0, 0, -kFixedOne};
    FixedVec3 d;
    Matrix33MultVec(&back, &rx, &d);
    Matrix33MultVec(&d, &ry, &d);
    position.x = FixedAdd(target.x, WrappedOffset(distance, d.x));
    position.y = FixedAdd(target.y, WrappedOffset(distance, d.y));
    position.z = FixedAdd(target.z, WrappedOffset(distance, d.z));
    up = kUnitUp;
}

bool CCamera::debugControlDistanceHeight(u16 hold, u16 trigger)
{
    // X is tested before Y, so with both held only the X branch acts. The true result tells the
    // caller to leave the direction keys alone.
    if (hold & kPadX) {
        if (hold & kPadUp) addDistance(2048);
        if (hold & kPadDown) addDistance(-2048);
        if (trigger & kPadY) {
            std::printf("TARGET:0x%08x,0x%08x,0x%08x\n", static_cast<u32>(target.x), static_cast<u32>(target.y),
                        static_cast<u32>(target.z));
            std::printf("POS   :0x%08x,0x%08x,0x%08x\n", static_cast<u32>(position.x),
                        static_cast<u32>(position.y), static_cast<u32>(position.z));
        }
        return true;
    }
    if (hold & kPadY) {
        if (hold & kPadUp) target.y = FixedAdd(target.y, 1024);
        if (hold & kPadDown) target.y = FixedSub(target.y, 1024);
        return true;
    }
    return false;
}

void CCamera::debugControlOrbit(Fixed32 step)
{
    const CPad& pad = CPad::instance();
    const u16 hold = pad.getHold();
    if (hold & kPadB) {
        if (hold & kPadUp) angleX = static_cast<AngleIndex>(angleX - 256);
        if (hold & kPadDown) angleX = static_cast<AngleIndex>(angleX + 256);
        if (hold & kPadRight) angleY = static_cast<AngleIndex>(angleY - 256);
        if (hold & kPadLeft) angleY = static_cast<AngleIndex>(angleY + 256);
        return;
    }
    if (debugControlDistanceHeight(hold, pad.getTrigger())) return;
    // Left is +x because the camera looks along +z at zero yaw; turning the step by the yaw keeps
    // movement relative to the view.
    const Fixed32 x = (hold & kPadLeft) ? step : (hold & kPadRight) ? -step : 0;
    const Fixed32 z = (hold & kPadDown) ? -step : (hold & kPadUp) ? step : 0;
    const FixedVec3 move = YawVector(x, z, angleY);
    VectorAdd(&target, &move, &target);
}

void CCamera::debugControl() { debugControlOrbit(1024); }

CViewCamera::CViewCamera() { reset(); }

void CViewCamera::initialize()
{
    // Half a turn puts the eye on the +z side of the target.
    angleY = 0x8000;
    // 127.0, just below the distance at which WrappedOffset() wraps.
    distance = 0x7F000;
}

void CViewCamera::debugControl()
{
    // Mode 0 pans the target, mode 1 orbits and zooms, and other modes ignore the pad.
    if (controlMode == 0) {
        debugControlOrbit(2048);
        return;
    }
    if (controlMode != 1) return;
    const CPad& pad = CPad::instance();
    const u16 hold = pad.getHold();
    if (hold & kPadB) {
        if (hold & kPadUp) angleX = static_cast<AngleIndex>(angleX - 128);
        if (hold & kPadDown) angleX = static_cast<AngleIndex>(angleX + 128);
        return;
    }
    if (debugControlDistanceHeight(hold, pad.getTrigger())) return;
    if (hold & kPadRight) angleY = static_cast<AngleIndex>(angleY - 256);
    if (hold & kPadLeft) angleY = static_cast<AngleIndex>(angleY + 256);
    if (hold & kPadUp) addDistance(2048);
    if (hold & kPadDown) addDistance(-2048);
}

PolarCamera::PolarCamera() { reset(); }

void PolarCamera::initialize()
{
    angleX = angleY = angleZ = 0;
    distance = 0x7F000;
    target = {0, 0, 0};
    controlEnabled = 1;
    moveDelta = {0, 0, 0};
    angleStep = {128, 128, 128};
    moveStep = {kFixedOne, kFixedOne, kFixedOne};
}

void PolarCamera::debugControl()
{
    if (!controlEnabled) return;
    const CPad& pad = CPad::instance();
    const u16 hold = pad.getHold();
    if (hold & kPadY) {
        if (hold & kPadUp) addDistance(FixedNeg(moveStep.z));
        if (hold & kPadDown) addDistance(moveStep.z);
        return;
    }
    if (hold & kPadX) {
        // Set, not added up: updatePosition() applies the delta once and clears it.
        if (hold & kPadUp) moveDelta.y = moveStep.y;
        if (hold & kPadDown) moveDelta.y = FixedNeg(moveStep.y);
        if (hold & kPadLeft) moveDelta.x = moveStep.x;
        if (hold & kPadRight) moveDelta.x = FixedNeg(moveStep.x);
        return;
    }
    if ((hold & kPadSelect) && (pad.getTrigger() & kPadA)) {
        // Also restores the target and the step sizes, so values set by a caller are lost.
        initialize();
        return;
    }
    const AngleIndex stepX = static_cast<AngleIndex>(angleStep.x);
    const AngleIndex stepY = static_cast<AngleIndex>(angleStep.y);
    if (hold & kPadUp) angleX = static_cast<AngleIndex>(angleX + stepX);
    if (hold & kPadDown) angleX = static_cast<AngleIndex>(angleX - stepX);
    if (hold & kPadLeft) angleY = static_cast<AngleIndex>(angleY - stepY);
    if (hold & kPadRight) angleY = static_cast<AngleIndex>(angleY + stepY);
}

void PolarCamera::updatePosition()
{
    FixedMatrix43 rx, ry, r;
    ds::math::mtxRotX(&rx, angleX);
    ds::math::mtxRotY(&ry, angleY);
    // One matrix turns eye, move and up alike, so the pan follows the view and up tilts with the
    // pitch.
    Matrix43Concat(&rx, &ry, &r);
    const FixedVec3 back{0, 0, FixedNeg(distance)};
    Matrix43MultVec(&back, &r, &position);
    FixedVec3 move;
    Matrix43MultVec(&moveDelta, &r, &move);
    // The target moves before it is added to the position, so eye and target shift together.
    VectorAdd(&target, &move, &target);
    VectorAdd(&position, &target, &position);
    Matrix43MultVec(&kUnitUp, &r, &up);
    moveDelta = {0, 0, 0};
}

}  // namespace ds::sys3d
