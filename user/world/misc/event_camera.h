// The camera of field events: moved by a chain of camera updaters (linear moves of the
// position and the target, following an object) and shaken by a vibration.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace object {
class MapObject;
}

namespace world {

// One global push-front list of active updaters.
class CameraUpdater : public dgs::DGSLinkedList<CameraUpdater> {
public:
    ~CameraUpdater() override = default;
    virtual void cuUpdate(ds::sys3d::CCamera* camera) = 0;
};

// A per-component linear move of the camera's position or target.
class CULinerMove : public CameraUpdater {
public:
    // frames < 1: the value at once, nothing linked.
    void start(ds::sys3d::CCamera* camera, const FixedVec3& from, const FixedVec3& to, s32 frames);
    void cuUpdate(ds::sys3d::CCamera* camera) override;

protected:
    virtual FixedVec3& value(ds::sys3d::CCamera* camera) const = 0;

private:
    FixedVec3 m_destination{};
    FixedVec3 m_step{};
    s32 m_framesLeft = 0;
};

class CUPositionLinerMove : public CULinerMove {
protected:
    FixedVec3& value(ds::sys3d::CCamera* camera) const override { return camera->position; }
};

class CUTargetLinerMove : public CULinerMove {
protected:
    FixedVec3& value(ds::sys3d::CCamera* camera) const override { return camera->target; }
};

class CUFollowCamera : public CameraUpdater {
public:
    static constexpr s32 kFollowing = -1;

    // A null object keeps the stored one (none stored is fatal).
    void start(ds::sys3d::CCamera* camera, object::MapObject* object, s32 frames, const FixedVec3& cameraOffset,
               const FixedVec3& targetOffset);
    void cuUpdate(ds::sys3d::CCamera* camera) override;

private:
    object::MapObject* p_ = nullptr;
    FixedVec3 m_cameraOffset{0, 368640, 348160};
    FixedVec3 m_targetOffset{};
    FixedVec3 m_final{};
    FixedVec3 m_step{};
    s32 m_framesLeft = kFollowing;
};

class CCameraVibration {
public:
    static constexpr s32 kNone = -1;
    static constexpr s32 kRandom = 1;
    static constexpr s32 kAlternating = 2;

    // False (and nothing starts) for an alternating shake whose duration is 0 or shorter
    // than its period: it would have no flip period.
    bool start(s32 mode, s32 duration, s32 range, Fixed32 ax, Fixed32 ay, Fixed32 az, u8 direction);
    void reset();
    // One step on the camera's position and target. `drawn` is false for a game step that
    // the platform does not draw.
    void apply(ds::sys3d::CCamera* camera, bool drawn);
    void setHold(bool on) { m_hold = on ? 1 : 0; }
    s32 mode() const { return m_mode; }
    s32 counter() const { return m_counter; }

private:
    s32 m_mode = kNone;
    u8 m_hold = 0;
    u8 m_direction = 0;
    s32 m_counter = 0;
    s32 m_total = 0;
    s32 m_range = 0;
    s32 m_flipPeriod = 0;
    FixedVec3 m_amplitude{};
    FixedVec3 m_lastPosition{};
    FixedVec3 m_carried{};
};

class EventCamera : public ds::sys3d::CCamera, public dgs::CRestricted {
public:
    EventCamera() = default;
    ~EventCamera() override;

    void initialize() override { resetEvent(); }
    // Runs every linked updater, then the vibration.
    void debugControl() override;
    void updatePosition() override {}
    void onRestrict(dgs::CRestrictor*) override {}

    // Unlocked, restriction part active, no updater, no vibration.
    void resetEvent();
    void startFollow(object::MapObject* object, s32 frames, const FixedVec3& cameraOffset,
                     const FixedVec3& targetOffset);
    void startPositionMove(const FixedVec3& from, const FixedVec3& to, s32 frames);
    void startTargetMove(const FixedVec3& from, const FixedVec3& to, s32 frames);
    static void stopAllUpdaters();
    void stopFollow() { m_follow.dgsllUnlink(); }

    CCameraVibration vibration;

private:
    CUPositionLinerMove m_position;
    CUTargetLinerMove m_target;
    CUFollowCamera m_follow;
};

}  // namespace world
