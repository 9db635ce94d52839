/*
 * Camera tasks that advance one step per update and finish by themselves. The polar pan rebuilds a
 * whole pose from interpolated yaw and pitch and adds the character's current position, so it
 * follows a moving target. The offset moves share a base class that interpolates a vector, while
 * the virtual setOffset decides which of the world camera's offsets receives it.
 */
#include "user/world/misc/camera_tasks.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "user/world/misc/world_camera.h"
#include "user/world/object/character_object.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/misc/camera_tasks";

FixedMatrix43 rotX(u16 a)
{
    FixedMatrix43 m;
    Matrix43RotX(&m, AngleSin(a), AngleCos(a));
    return m;
}

FixedMatrix43 rotY(u16 a)
{
    FixedMatrix43 m;
    Matrix43RotY(&m, AngleSin(a), AngleCos(a));
    return m;
}

FixedMatrix43 translate(const FixedVec3& v)
{
    FixedMatrix43 m;
    Matrix43Identity(&m);
    // Row 3 holds the translation; rows 0 to 2 hold the axes.
    m.m[3][0] = v.x;
    m.m[3][1] = v.y;
    m.m[3][2] = v.z;
    return m;
}

FixedMatrix43 concat(const FixedMatrix43& a, const FixedMatrix43& b)
{
    FixedMatrix43 out;
    // With the translation in the last row, a takes effect first and b after it, so swapping them
    // changes the pose.
    Matrix43Concat(&a, &b, &out);
    return out;
}

// ((end − start) / frames) as 16 bits, the angles read unsigned, frames as their low 16 bits.
s32 unitStep(u16 start, u16 end, s32 frames)
{
    const s32 f = frames & 0xFFFF;
    if (f == 0) return 0;
    // The division drops the remainder: 0 to 100 in 30 frames steps by 3 and reaches 90. No
    // shorter way across zero is sought, so 0xF000 to 0x1000 runs downward through 0x8000.
    return static_cast<s16>(static_cast<s32>((static_cast<s32>(end) - static_cast<s32>(start)) / f));
}
}  // namespace

WTCameraPolarPan::WTCameraPolarPan(ds::sys3d::CCamera* camera, object::CharacterObject* target,
                                   const FixedVec3& offset, Fixed32 distance, u16 startYaw, u16 startPitch,
                                   u16 endYaw, u16 endPitch, s32 frames)
    : WorldTask(nullptr), m_camera(camera), m_target(target), m_offset(offset), m_distance(distance),
      m_startYaw(startYaw), m_startPitch(startPitch), m_endYaw(endYaw), m_endPitch(endPitch), m_frames(frames)
{
    if (!camera) ORV_PANIC(kSrc, "Failed assertion camera");
    if (!target) ORV_PANIC(kSrc, "Failed assertion target");
}

void WTCameraPolarPan::wtUpdateTask()
{
    // Tested before stepping, so a pan of N frames sets N poses and finishes on the update after
    // them. With 0 or fewer frames the camera is not touched.
    if (m_counter >= m_frames) {
        wtSetFinished(this);
        return;
    }
    m_counter += 1;
    // Computed from the start angle each time rather than accumulated; the cast wraps the result
    // into one full turn.
    const u16 yaw = static_cast<u16>(m_startYaw + m_counter * unitStep(m_startYaw, m_endYaw, m_frames));
    const u16 pitch = static_cast<u16>(m_startPitch + m_counter * unitStep(m_startPitch, m_endPitch, m_frames));
    // 0x8000 is half a turn: the camera is faced back toward the origin and moved out by the
    // distance. Pitch, yaw and the offset follow in that order, so yaw swings the already pitched
    // arm around the vertical axis.
    FixedMatrix43 m = concat(rotY(0x8000), translate({0, 0, m_distance}));
    m = concat(m, rotX(pitch));
    m = concat(m, rotY(yaw));
    m = concat(m, translate(m_offset));
    const FixedVec3 row3{m.m[3][0], m.m[3][1], m.m[3][2]};
    const FixedVec3 row1{m.m[1][0], m.m[1][1], m.m[1][2]};
    const FixedVec3 row2{m.m[2][0], m.m[2][1], m.m[2][2]};
    FixedVec3 position, up, forward, target;
    VectorAdd(&row3, &m_target->moGetPosition(), &position);
    VectorNormalize(&row1, &up);
    VectorNormalize(&row2, &forward);
    // Going back along the view axis by the same distance lands on the character plus the offset.
    // At zero angles the camera sits at +distance on z and looks along -z.
    VectorMultAdd(m_distance, &forward, &position, &target);
    m_camera->setPosition(position);
    m_camera->setUp(up);
    m_camera->setTarget(target);
}

WTOffsetLinearMove::WTOffsetLinearMove(WorldCamera* camera, const FixedVec3& start, const FixedVec3& end,
                                       s32 frames, const char* name)
    : WorldTask(name), wc_(camera), m_start(start), m_end(end), m_frames(frames)
{
    if (!wc_) ORV_PANIC(kSrc, "Pointer must not be NULL (wc_)");
    // The step divides by the frames: a move needs at least one.
    if (frames < 1) ORV_PANIC(kSrc, "camera offset move needs at least 1 frame (%d)", static_cast<int>(frames));
    // Each axis divides as whole numbers, so the steps can fall short of the end: 100 over 30
    // frames gives 3, or 87 after 29 updates.
    m_step = {(end.x - start.x) / frames, (end.y - start.y) / frames, (end.z - start.z) / frames};
}

void WTOffsetLinearMove::wtUpdateTask()
{
    m_counter += 1;
    if (m_counter >= m_frames) {
        // Sets the exact end instead of one more step, which makes up the lost remainder. As the
        // counter advances first, the move finishes on update N, and a one-frame move goes
        // straight to the end.
        setOffset(m_end);
        wtSetFinished(this);
        return;
    }
    FixedVec3 v;
    // The counter becomes fixed point because it scales a fixed-point step: start + counter *
    // step.
    VectorMultAdd(IntToFixed(m_counter), &m_step, &m_start, &v);
    setOffset(v);
}

WTWCameraLinearMoveByFrame::WTWCameraLinearMoveByFrame(WorldCamera* camera, const FixedVec3& start,
                                                       const FixedVec3& end, s32 frames, const char* name, s32)
    : WTOffsetLinearMove(camera, start, end, frames, name)
{
}

// Called from the base's update and not from its constructor, where the override would not yet be
// in effect; the offset therefore stays unchanged until the first update.
void WTWCameraLinearMoveByFrame::setOffset(const FixedVec3& v) { wc_->setCameraOffset(v); }

WTrgOffsetLiearMoveByFrame::WTrgOffsetLiearMoveByFrame(WorldCamera* camera, const FixedVec3& start,
                                                       const FixedVec3& end, s32 frames, const char* name, s32)
    : WTOffsetLinearMove(camera, start, end, frames, name)
{
}

// Moves the point looked at and leaves the camera's own offset alone.
void WTrgOffsetLiearMoveByFrame::setOffset(const FixedVec3& v) { wc_->setTargetOffset(v); }

}  // namespace world
