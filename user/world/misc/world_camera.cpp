/*
 * Keeps a camera at a fixed offset from a followed point, either placed at once or closing in step
 * by step. The target is derived from the camera's own position, not from the followed point, so
 * the viewing direction stays the same while the camera lags behind. The handler is a borrowed
 * pointer asked for its point at each placement or step, so it must outlive its use or be cleared
 * first.
 */
#include "user/world/misc/world_camera.h"

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/misc/world_camera";
}

// Above kDistanceMax, so a clamp straight after construction turns it into 1.0.
WorldCamera::WorldCamera() { distance = 204800; }  // 50.0

// The looping bounds and their switch are left as they were.
void WorldCamera::initialize()
{
    m_cameraOffset = kCameraOffset;
    m_targetOffset = kTargetOffset;
    m_handler = nullptr;
    distance = 0;
}

void WorldCamera::clampDistance()
{
    if (distance < kDistanceMin) distance = kDistanceMin;
    // Deliberately not 5.0: a distance beyond the range starts again from 1.0.
    if (distance > kDistanceMax) distance = kDistanceOver;
}

void WorldCamera::debugControl() { clampDistance(); }

void WorldCamera::setDistance(Fixed32 d)
{
    distance = d;
    clampDistance();
}

// With the default offsets the target ends up at the followed point plus (0, 17.0, 5.0).
void WorldCamera::place(const FixedVec3& followed)
{
    VectorAdd(&followed, &m_cameraOffset, &position);
    VectorAdd(&position, &m_targetOffset, &target);
}

void WorldCamera::setHandler(WorldCameraUpdateHandler* handler)
{
    if (!handler) ORV_PANIC(kSrc, "Pointer must not be NULL (handler)");
    m_handler = handler;
    place(*handler->wcuGetPosition());
}

void WorldCamera::snapToHandler()
{
    if (m_handler) place(*m_handler->wcuGetPosition());
}

void WorldCamera::updatePosition()
{
    if (!m_handler) return;
    const FixedVec3 p = *m_handler->wcuGetPosition();
    FixedVec3 desired;
    VectorAdd(&p, &m_cameraOffset, &desired);
    FixedVec3 delta;
    VectorSub(&desired, &position, &delta);
    // Takes the short way over the seam, at most one step per axis; y does not loop. With bounds
    // of -50 and 50 and a step of 100, going from 98 to 2 turns a delta of -96 into 4.
    if (m_wrapEnabled) {
        if (delta.x > m_wrapMax.x)
            delta.x -= m_wrapStep.x;
        else if (delta.x < m_wrapMin.x)
            delta.x += m_wrapStep.x;
        if (delta.z > m_wrapMax.z)
            delta.z -= m_wrapStep.z;
        else if (delta.z < m_wrapMin.z)
            delta.z += m_wrapStep.z;
    }
    FixedVec3 next;
    // Ends the approach, which would otherwise keep covering a third of an ever smaller rest.
    if (VectorLength(&delta) <= kSnapLength) {
        next = desired;
    } else {
        // Desired minus delta is the old position, shifted by one step if the seam was crossed; a
        // third of the way is added to it. From 0 towards 9.0 the camera goes to 3.0, then 5.0.
        next = {desired.x - delta.x + FixedDiv(delta.x, kFollowDivisor),
                desired.y - delta.y + FixedDiv(delta.y, kFollowDivisor),
                desired.z - delta.z + FixedDiv(delta.z, kFollowDivisor)};
    }
    position = next;
    VectorAdd(&position, &m_targetOffset, &target);
}

void copyCameraState(const ds::sys3d::CCamera* source, ds::sys3d::CCamera* destination)
{
    if (!source || !destination) ORV_PANIC(kSrc, "Pointer must not be NULL (camera)");
    // Must come before the copying, which it would otherwise undo; source and destination must
    // therefore be different cameras. A WorldCamera as destination also loses its handler and gets
    // default offsets.
    destination->reset();
    destination->position = source->position;
    destination->target = source->target;
    destination->direction = source->direction;
    destination->up = source->up;
    destination->fovySin = source->fovySin;
    destination->fovyCos = source->fovyCos;
    destination->aspect = source->aspect;
    destination->near = source->near;
    destination->far = source->far;
    destination->distance = source->distance;
    destination->distanceMin = source->distanceMin;
    destination->distanceMax = source->distanceMax;
    destination->angleX = source->angleX;
    destination->angleY = source->angleY;
    destination->angleZ = source->angleZ;
}

}  // namespace world
