/*
 * Turns eight key-framed channels into a camera pose: channels 0-3 give a rotation quaternion, 4-6
 * a translation and 7 a field-of-view angle. play freezes the pose reached so far as the start
 * pose, stops the old motion and binds the new one's channels. advance decodes the channels frame
 * by frame and ends in applyToCamera, which blends the start pose with the channel values, places
 * the result under the base matrix and writes up, target and position to the camera.
 */
#include "system/ds/sys3d/camera/ds_sys3d_camera_handle.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"

namespace ds::sys3d {

namespace {

constexpr const char* kSource = "ds_sys3d_camera_handle";

// start + ((value - start) x r + 2048) >> 12, the product in 64 bits and the sum wrapping.
u32 BlendAngle(u32 start, u32 value, Fixed32 r)
{
    // The signed difference lets the angle fall as well as rise: from 0x2000 to 0x1000 at r = 2048
    // (0.5), diff is -4096, step is -2048 and the result is 0x1800.
    const s32 diff = static_cast<s32>(value - start);
    const s64 step = (static_cast<s64>(diff) * r + 2048) >> 12;
    return start + static_cast<u32>(step);
}

}  // namespace

CCameraHandle::CCameraHandle()
{
    startRotation = Quaternion();
    reset();
}

void CCameraHandle::reset()
{
    for (CameraMotionSet& set : motionSets) set = CameraMotionSet();
    motion = CameraMotion();
    camera = nullptr;
    blendFrames = blendFrame = 0;
    frame = delayFrame = delay = loopCount = 0;
    for (Channel& c : channels) c = Channel();
    setSlot = motionId = -1;
    state = kStopped;
    startAngle = 0;
    startPosition = {0, 0, 0};
    startRotation = Quaternion();
    applyFovy = 0;
    Matrix43Identity(&baseMatrix);
    Matrix43Identity(&matrix);
    useBaseMatrix = 0;
}

void CCameraHandle::setCamera(CCamera* cam)
{
    if (cam == nullptr) OS_PanicHalt(kSource, __LINE__, "Camera Is NULL.");
    camera = cam;
}

void CCameraHandle::setMotionSet(u32 slot, const CameraMotionSet& set)
{
    if (slot >= kMaxMotionSets) OS_PanicHalt(kSource, __LINE__, "Failed assertion stnum < MAX_ANIMATIONS");
    // The playing motion and its channels point into the bytes of the set in this slot, so they
    // are dropped before the set is replaced.
    if (setSlot == static_cast<s32>(slot)) stop();
    motionSets[slot] = set;
}

void CCameraHandle::clearMotionSets()
{
    for (u32 slot = 0; slot < kMaxMotionSets; ++slot) {
        if (setSlot == static_cast<s32>(slot)) stop();
        motionSets[slot] = CameraMotionSet();
    }
}

void CCameraHandle::setBaseMatrix(const FixedMatrix43* m)
{
    baseMatrix = *m;
    useBaseMatrix = 1;
}

void CCameraHandle::stop()
{
    for (Channel& c : channels) c = Channel();
    motion = CameraMotion();
    // play relies on this 1: bindChannel already decodes the first frame. With a frame count of 3,
    // advance decodes twice more before frame reaches 3 and the pass is over.
    frame = 1;
    delayFrame = delay = loopCount = 0;
    setSlot = motionId = -1;
    state = static_cast<u16>((state | kStopped) & ~kPlaying);
}

void CCameraHandle::bindChannel(Channel* channel, const void* keys)
{
    *channel = Channel();
    channel->keys = keys;
    if (keys == nullptr) return;
    u16 keyType = 0;
    std::memcpy(&keyType, static_cast<const u8*>(keys) + 2, sizeof keyType);
    channel->decoder = getKeyDecoder(keyType);
    channel->decoder->reset(keys, &channel->state);
    channel->decoder->decode(keys, &channel->state);
    channel->value = static_cast<u32>(channel->state.value);
}

Fixed32 CCameraHandle::blendRatio() const
{
    // Both counts are plain integers and their quotient comes out in 20.12: frame 5 of 20 gives
    // 1024 (0.25). A length of 0 means no fade, so the new motion counts in full.
    if (blendFrames == 0 || blendFrame >= blendFrames) return kFixedOne;
    return FixedDiv(blendFrame, blendFrames);
}

Quaternion CCameraHandle::channelRotation() const
{
    return Quaternion(channelValue(0), channelValue(1), channelValue(2), channelValue(3));
}

FixedVec3 CCameraHandle::interpolate(Fixed32 r) const
{
    const Fixed32 start[3] = {startPosition.x, startPosition.y, startPosition.z};
    Fixed32 out[3];
    for (u32 i = 0; i < 3; ++i) out[i] = FixedAdd(start[i], FixedMul(FixedSub(channelValue(4 + i), start[i]), r));
    return {out[0], out[1], out[2]};
}

// Folds the current blend into the start pose, so a play that cuts into a running fade goes on
// from the pose in between. It reads the channels, so it has to run before stop clears them.
void CCameraHandle::captureStart()
{
    const Fixed32 r = blendRatio();
    const Quaternion target = channelRotation();
    const Quaternion from = startRotation;
    Quaternion::lerp(&startRotation, &from, &target, static_cast<float>(r));
    startPosition = interpolate(r);
    startAngle = BlendAngle(startAngle, channels[7].value, r);
}

void CCameraHandle::restoreBase()
{
    if (useBaseMatrix)
        matrix = baseMatrix;
    else
        Matrix43Identity(&matrix);
}

void CCameraHandle::play(u32 slot, s32 id, bool loop, s32 blend)
{
    if (slot >= kMaxMotionSets) OS_PanicHalt(kSource, __LINE__, "Failed assertion stnum < MAX_ANIMATIONS");
    const u16 oldState = state;
    captureStart();
    stop();
    const CameraMotion found = motionSets[slot].isNull() ? CameraMotion() : motionSets[slot].findMotion(id);
    if (found.isNull()) {
        restoreBase();
        return;
    }
    motion = found;
    for (u32 ch = 0; ch < CameraMotion::kChannelCount; ++ch)
        bindChannel(&channels[ch], motion.getChannel(static_cast<s32>(ch)));
    motionId = static_cast<s16>(id);
    // An ended motion still has kPlaying set, so a new one can fade from its last pose; after stop
    // there is no pose to fade from.
    blendFrames = (oldState & kPlaying) ? blend : 0;
    setSlot = static_cast<s16>(slot);
    blendFrame = 0;
    loopCount = 0;
    delayFrame = 0;
    delay = motion.getStartDelay();
    u16 next = static_cast<u16>(state & ~(kStopped | kEnded | kLooping | kPaused));
    next |= kPlaying;
    if (loop) next |= kLooping;
    if (oldState & kPaused) next |= kPaused;
    state = next;
}

void CCameraHandle::advance(u32 frames)
{
    const bool running = (state & kPlaying) && !(state & kEnded) && !(state & kPaused);
    // delayFrame counts calls of advance, whatever `frames` is: with a start delay of 3, the first
    // three calls hold and the fourth decodes.
    if (running && !motion.isNull() && delayFrame >= delay && frames > 0) {
        for (u32 i = 0; i < frames; ++i) {
            if (frame >= motion.getFrameCount()) {
                ++loopCount;
                const u32 loops = motion.getLoopCount();
                // loopCount was just raised, so a loop count of 3 plays three passes: it goes on
                // at 1 and 2 and ends at 3.
                if ((state & kLooping) && (loops == 0 || loopCount < loops)) {
                    // The first frame of the new pass is still decoded below, in this same
                    // iteration; the delay is tested on entry, so it holds from the next call on.
                    frame = 0;
                    delayFrame = 0;
                    delay = motion.getLoopDelay();
                    for (Channel& c : channels) {
                        if (c.decoder == nullptr) continue;
                        c.decoder->reset(c.keys, &c.state);
                        c.value = static_cast<u32>(c.state.value);
                    }
                } else {
                    state |= kEnded;
                }
            }
            if (state & (kStopped | kEnded)) break;
            for (Channel& c : channels) {
                if (c.decoder == nullptr) continue;
                c.decoder->decode(c.keys, &c.state);
                c.value = static_cast<u32>(c.state.value);
            }
            ++frame;
            // Wraps rather than overflowing on motions that loop for years.
            blendFrame = static_cast<s32>(static_cast<u32>(blendFrame) + 1);
        }
    }
    // Stops at the top value, since a wrap to 0 would make an elapsed delay look unspent.
    if (delayFrame != 0xFFFFFFFFu) ++delayFrame;
    applyToCamera();
}

void CCameraHandle::applyToCamera()
{
    if (camera == nullptr) return;
    // The concatenation below writes back into matrix, so it has to start from the base each time
    // or the poses would pile up.
    restoreBase();
    if (!(state & kPlaying)) return;
    const Fixed32 r = blendRatio();
    const Quaternion to = channelRotation();
    Quaternion q;
    Quaternion::lerp(&q, &startRotation, &to, static_cast<float>(r));
    const FixedVec3 p = interpolate(r);
    FixedMatrix43 rot;
    q.toMatrix(&rot);
    rot.m[3][0] = p.x;
    rot.m[3][1] = p.y;
    rot.m[3][2] = p.z;
    Matrix43Concat(&rot, &matrix, &matrix);
    const FixedVec3 t{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    // The translation is kept in t and cleared here so that the two products below only rotate
    // their direction vectors.
    matrix.m[3][0] = matrix.m[3][1] = matrix.m[3][2] = 0;
    const FixedVec3 unitUp{0, kFixedOne, 0}, forward{0, 0, -kFixedOne};
    FixedVec3 up, ahead;
    Matrix43MultVec(&unitUp, &matrix, &up);
    Matrix43MultVec(&forward, &matrix, &ahead);
    // The target becomes the point 1.0 in front of the eye, along the rotated -z axis.
    VectorAdd(&t, &ahead, &ahead);
    camera->setUp(up);
    camera->setTarget(ahead);
    camera->setPosition(t);
    if (applyFovy) {
        const AngleIndex a = static_cast<AngleIndex>(BlendAngle(startAngle, channels[7].value, r));
        camera->setFovy(AngleSin(a), AngleCos(a));
    }
}

}  // namespace ds::sys3d
