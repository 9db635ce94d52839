/*
 * Turns pad bits, yaws and positions into small answers for the walk and keeps no state between
 * calls. Yaws are u16 with a full turn at 0x10000, and vectors and cosines are fixed point with
 * 4096 as one. The facing and side tests share a helper that rotates the forward axis +z by a yaw.
 * The turn step and the wrap offset belong to the caller and are updated through pointers.
 */
#include "user/world/state/user/walk/walk_math.h"

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"
#include "user/egs/stage_mng.h"

namespace world {

namespace {
constexpr s32 kSector = 0x2000;
constexpr s32 kHalfSector = 0x1000;
// Just over a half: the cosine of about 60°.
constexpr Fixed32 kFacingCosine = 2049;

FixedVec3 facingVector(u16 yAngle)
{
    FixedMatrix43 m;
    Matrix43RotY(&m, AngleSin(yAngle), AngleCos(yAngle));
    const FixedVec3 ahead{0, 0, 4096};
    FixedVec3 out;
    Matrix43MultVec(&ahead, &m, &out);
    return out;
}
}  // namespace

u16 resolvedDirectionHold(u16 hold)
{
    if (hold & kKeyUp) hold &= static_cast<u16>(~kKeyDown);
    if (hold & kKeyRight) hold &= static_cast<u16>(~kKeyLeft);
    return hold;
}

u16 anyDirectionHeld(u16 hold)
{
    const u16 resolved = resolvedDirectionHold(hold);
    return static_cast<u16>((hold & 0xFF00) | ((resolved & kDirectionKeys) ? 1 : 0));
}

u16 snapMoveYaw(u16 cameraYaw, u16 inputYaw)
{
    // The sectors are counted from the camera yaw plus a half turn. With camera 0x8000 and input
    // 0x2100, b is 0 and m is 0x2100; sector 1 runs from 0x1000 to 0x3000, so the result is
    // 0x2000.
    const s32 b = (cameraYaw + 0x8000) & 0xFFFF;
    const s32 m = (b + inputYaw) & 0xFFFF;
    for (s32 k = 0; k <= 8; ++k) {
        const s32 centre = b + k * kSector;
        if (centre - kHalfSector < m && m <= centre + kHalfSector) return static_cast<u16>(centre & 0xFFFF);
    }
    return static_cast<u16>(m);
}

void turnTowards(u16* angle, u16 target, u32* step)
{
    if (*angle == target) {
        *step = kTurnStep;
        return;
    }
    // Read as signed 16 bits, the difference gives the shorter way round: from 0xF000 to 0x1000 it
    // is +0x2000. An exact half turn comes out negative.
    const s32 d = static_cast<s16>(static_cast<u16>(target - *angle));
    const s32 distance = d < 0 ? -d : d;
    if (static_cast<s32>(*step) >= distance) {
        *angle = target;
        *step = kTurnStep;
    } else {
        *angle = static_cast<u16>(d < 0 ? *angle - *step : *angle + *step);
    }
    *step += kTurnStep;
}

void addWrapOffset(const FixedVec3& position, const FixedVec3& origin, const FixedVec3& maxCorner,
                   const FixedVec3& extent, FixedVec3* vector)
{
    // Adds to what the vector already holds, so the caller sets its start value. A position
    // exactly on a corner is not wrapped.
    if (position.x > maxCorner.x) vector->x -= extent.x;
    else if (position.x < origin.x) vector->x += extent.x;
    if (position.z > maxCorner.z) vector->z -= extent.z;
    else if (position.z < origin.z) vector->z += extent.z;
}

void addFieldWrapOffset(const FixedVec3& position, FixedVec3* vector)
{
    const CStageMng& stage = CStageMng::instance();
    FixedVec3 origin, maxCorner, extent;
    stage.getFieldOrigin(&origin);
    stage.getFieldMaxCorner(&maxCorner);
    stage.getFieldExtent(&extent);
    addWrapOffset(position, origin, maxCorner, extent, vector);
}

bool isFacing(const FixedVec3& position, const s32 angles[3], const FixedVec3& target)
{
    const FixedVec3 f = facingVector(static_cast<u16>(angles[1]));
    FixedVec3 diff, d;
    // Height stays in the difference, so a target far above or below fails even when it is
    // straight ahead.
    VectorSub(&target, &position, &diff);
    VectorNormalize(&diff, &d);
    if (d.x == 0 && d.y == 0 && d.z == 0) return false;
    const Fixed32 lengths = FixedMul(VectorLength(&d), VectorLength(&f));
    if (lengths == 0) return false;
    return FixedDiv(VectorDot(&d, &f), lengths) >= kFacingCosine;
}

s32 sideOf(u16 yAngle, const FixedVec3& position, const FixedVec3& target)
{
    const FixedVec3 f = facingVector(yAngle);
    const FixedVec3 flatTarget{target.x, 0, target.z};
    const FixedVec3 flatPosition{position.x, 0, position.z};
    FixedVec3 diff, d;
    VectorSub(&flatTarget, &flatPosition, &diff);
    if (diff.x == 0 && diff.z == 0) return -1;
    VectorNormalize(&diff, &d);
    // The vertical part of facing cross direction: facing +z with the target towards +x gives a
    // positive value, hence 1.
    const Fixed32 c = FixedMul(f.z, d.x) - FixedMul(f.x, d.z);
    return c < 0 ? 0 : (c == 0 ? 2 : 1);
}

}  // namespace world
