// The camera of cut-scenes and battle events: a look-at camera that plays camera motions
// out of a "DOZ2" motion set loaded from a camera archive, and can move its field of view
// to a new angle over a number of frames. Its owner (the cut-scene manager, a battle's
// event cast) calls update once per frame.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera_handle.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera_motion.h"

namespace evt {

inline constexpr const char* kEventCameraArchive = "EVT_CAMERA.dat";
inline constexpr const char* kBattleCameraArchive = "BTL_CAMERA.dat";

class EventCamera : public ds::sys3d::CCamera {
public:
    EventCamera();
    ~EventCamera() override;
    EventCamera(const EventCamera&) = delete;
    EventCamera& operator=(const EventCamera&) = delete;

    // Forgets the motion data, the set and the transition without freeing anything (the
    // owner has released or handed them on).
    virtual void clearMotion();

    // Base reset; transition off; enabled; distance 1024.0; eye (65.0, 25.0, -5.0); target
    // (0, 10.0, 0); field of view sine 1060, cosine 3956; near 2.0, far 2048.0.
    void resetToDefaults();
    // Loads "<name>.dsc.lz" of the archive into a new block, checks it as a motion set and
    // binds it to slot 0 of the handle. A set already loaded, a missing archive or entry and
    // damaged data are fatal checks naming the file.
    void loadMotionSet(const char* archive, const char* name);
    // Transition off; frees the loaded set (if any) and resets the handle.
    void releaseMotionSet();
    // Both fatal without a loaded set.
    void playMotion(u32 slot, s32 motion, s32 blendFrames, bool loop);
    bool isMotionPlaying() const;
    // Field of view toward the given full angle in degrees; at once with 0 frames.
    void startFieldOfViewTransition(u32 degrees, u32 frames);
    // The transition step, one frame of the handle, then the camera applied.
    void update();

    bool hasMotionSet() const { return m_data != nullptr; }
    bool transitionActive() const { return m_fov.active != 0; }

private:
    struct FovTransition {
        u8 active = 0;
        float sine = 0, cosine = 0;
        float sineStep = 0, cosineStep = 0;
        Fixed32 targetSine = 0, targetCosine = 0;
        u32 frame = 0, frames = 0;
    };
    void stepTransition();

    void* m_data = nullptr;
    u32 m_size = 0;
    ds::sys3d::CameraMotionSet m_set;
    ds::sys3d::CCameraHandle m_handle;
    FovTransition m_fov;
};

}  // namespace evt
