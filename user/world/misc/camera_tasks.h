// World tasks that animate cameras over a number of frames: an orbit around a character by
// yaw and pitch, and linear moves of the world camera's position and target offsets.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/task/world_task.h"

namespace ds::sys3d {
class CCamera;
}

namespace object {
class CharacterObject;
}

namespace world {

class WorldCamera;

class WTCameraPolarPan : public WorldTask {
public:
    // A null camera or target is fatal.
    WTCameraPolarPan(ds::sys3d::CCamera* camera, object::CharacterObject* target, const FixedVec3& offset,
                     Fixed32 distance, u16 startYaw, u16 startPitch, u16 endYaw, u16 endPitch, s32 frames);
    u32 wtInitializeTask(void*) override { return 1; }
    void wtUpdateTask() override;

private:
    ds::sys3d::CCamera* m_camera;
    object::CharacterObject* m_target;
    FixedVec3 m_offset;
    Fixed32 m_distance;
    u16 m_startYaw, m_startPitch, m_endYaw, m_endPitch;
    s32 m_frames;
    s32 m_counter = 0;
};

// Moves one of the world camera's offsets from start to end; frames below 1 are fatal.
class WTOffsetLinearMove : public WorldTask {
public:
    void wtUpdateTask() override;
    u32 wtInitializeTask(void*) override { return 1; }

protected:
    WTOffsetLinearMove(WorldCamera* camera, const FixedVec3& start, const FixedVec3& end, s32 frames, const char* name);
    virtual void setOffset(const FixedVec3& v) = 0;

    WorldCamera* wc_;

private:
    FixedVec3 m_start, m_end, m_step;
    s32 m_frames;
    s32 m_counter = 0;
};

class WTWCameraLinearMoveByFrame : public WTOffsetLinearMove {
public:
    WTWCameraLinearMoveByFrame(WorldCamera* camera, const FixedVec3& start, const FixedVec3& end, s32 frames,
                               const char* name, s32 priority);

private:
    void setOffset(const FixedVec3& v) override;
};

class WTrgOffsetLiearMoveByFrame : public WTOffsetLinearMove {
public:
    WTrgOffsetLiearMoveByFrame(WorldCamera* camera, const FixedVec3& start, const FixedVec3& end, s32 frames,
                               const char* name, s32 priority);

private:
    void setOffset(const FixedVec3& v) override;
};

}  // namespace world
