// Plays one camera motion at a time out of up to four bound motion sets onto a CCamera: start
// delay, looping with a loop delay and a loop count, pausing, an optional base matrix placing
// the whole path in the world, and a cross-fade from the previous camera state. Main thread
// only.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/math/ds_quaternion.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera_motion.h"
#include "system/ds/utility/ds_keyframe.h"

namespace ds::sys3d {

class CCameraHandle {
public:
    static constexpr u32 kMaxMotionSets = 4;
    // State bits.
    static constexpr u16 kPlaying = 0x01;
    static constexpr u16 kPaused = 0x02;
    static constexpr u16 kLooping = 0x04;
    static constexpr u16 kStopped = 0x08;
    static constexpr u16 kEnded = 0x10;

    struct Channel {
        const void* keys = nullptr;
        u32 value = 0;
        KeyState state{};
        const AbstractKeyDecoder* decoder = nullptr;
    };

    CCameraHandle();

    void reset();
    // Null is fatal ("Camera Is NULL.").
    void setCamera(CCamera* camera);
    // Binds a set to slot 0-3 (4 or more is fatal); a motion playing from that slot stops.
    void setMotionSet(u32 slot, const CameraMotionSet& set);
    void clearMotionSets();
    void setBaseMatrix(const FixedMatrix43* m);
    // Starts a motion; while another plays, cross-fades from the blended state over
    // blendFrames. An empty slot or unknown id plays nothing.
    void play(u32 slot, s32 motionId, bool loop, s32 blendFrames);
    // Called once per frame by the owner.
    void advance(u32 frames);
    void stop();
    void pause() { state |= kPaused; }
    void resume() { state &= static_cast<u16>(~kPaused); }
    bool isPaused() const { return (state & kPaused) != 0; }
    // True when no motion is advancing (stopped or ended).
    bool isActive() const { return (state & (kStopped | kEnded)) != 0; }
    void applyToCamera();

    void captureStart();
    void restoreBase();
    void bindChannel(Channel* channel, const void* keys);
    FixedVec3 interpolate(Fixed32 r) const;

    u32 startAngle = 0;
    FixedVec3 startPosition{};
    Quaternion startRotation{};
    FixedMatrix43 matrix{};
    FixedMatrix43 baseMatrix{};
    u8 useBaseMatrix = 0;
    u8 applyFovy = 0;
    CameraMotionSet motionSets[kMaxMotionSets];
    CameraMotion motion;
    CCamera* camera = nullptr;
    s32 blendFrames = 0, blendFrame = 0;
    u32 frame = 0;
    u32 delayFrame = 0;
    u32 delay = 0;
    u32 loopCount = 0;
    u16 state = kStopped;
    s16 setSlot = -1;
    s16 motionId = -1;
    Channel channels[CameraMotion::kChannelCount];

private:
    Fixed32 blendRatio() const;
    Quaternion channelRotation() const;
    Fixed32 channelValue(u32 ch) const { return static_cast<Fixed32>(channels[ch].value); }
};

}  // namespace ds::sys3d
