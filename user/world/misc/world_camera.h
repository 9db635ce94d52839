// The field's world camera: follows one object (the player or the ridden vehicle) with a
// position offset and a target offset, covering a third of the remaining way each frame,
// and on looping field maps takes the seam in one jump instead of sweeping the field.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace world {

// An object the world camera follows: hands out the address of the followed point.
class WorldCameraUpdateHandler {
public:
    virtual ~WorldCameraUpdateHandler() = default;
    virtual const FixedVec3* wcuGetPosition() = 0;
};

class WorldCamera : public ds::sys3d::CCamera {
public:
    static constexpr Fixed32 kDistanceMin = 819;    // 0.2
    static constexpr Fixed32 kDistanceMax = 20480;  // 5.0
    static constexpr Fixed32 kDistanceOver = 4096;  // what a distance above the maximum becomes
    static constexpr Fixed32 kSnapLength = 2048;    // 0.5
    static constexpr Fixed32 kFollowDivisor = 12288;  // 3.0
    static constexpr FixedVec3 kCameraOffset{0, 368640, 348160};    // (0, 90.0, 85.0)
    static constexpr FixedVec3 kTargetOffset{0, -299008, -327680};  // (0, −73.0, −80.0)

    WorldCamera();
    // A whole copy, the followed object, offsets and looping bounds included (the field menu
    // keeps the field camera this way while it shows its own view).
    WorldCamera(const WorldCamera&) = default;
    WorldCamera& operator=(const WorldCamera&) = default;
    ~WorldCamera() override = default;

    // The engine camera's reset calls this first slot: offsets to their defaults, no handler,
    // distance 0 (the reset then enables the camera again).
    void initialize() override;
    // The control step: clamps the distance.
    void debugControl() override;
    // The follow step.
    void updatePosition() override;

    void clampDistance();
    // Null is fatal. Places the camera on the handler at once.
    void setHandler(WorldCameraUpdateHandler* handler);
    void snapToHandler();
    void clearHandler() { m_handler = nullptr; }
    WorldCameraUpdateHandler* getHandler() const { return m_handler; }

    FixedVec3* getCameraOffset() { return &m_cameraOffset; }
    FixedVec3* getTargetOffset() { return &m_targetOffset; }
    void setCameraOffset(const FixedVec3& v) { m_cameraOffset = v; }
    void setTargetOffset(const FixedVec3& v) { m_targetOffset = v; }
    Fixed32 getDistance() const { return distance; }
    void setDistance(Fixed32 d);

    void setWrapMin(const FixedVec3& v) { m_wrapMin = v; }
    void setWrapMax(const FixedVec3& v) { m_wrapMax = v; }
    void setWrapStep(const FixedVec3& v) { m_wrapStep = v; }
    void setWrapEnabled(u8 on) { m_wrapEnabled = on; }

private:
    void place(const FixedVec3& followed);

    WorldCameraUpdateHandler* m_handler = nullptr;
    FixedVec3 m_cameraOffset = kCameraOffset;
    FixedVec3 m_targetOffset = kTargetOffset;
    FixedVec3 m_wrapMin{};
    FixedVec3 m_wrapMax{};
    FixedVec3 m_wrapStep{};
    u8 m_wrapEnabled = 0;
};

// Both non-null (else fatal): the destination is reset, then takes the source's placement,
// projection, distance and angles.
void copyCameraState(const ds::sys3d::CCamera* source, ds::sys3d::CCamera* destination);

}  // namespace world
