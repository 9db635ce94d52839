/*
 * Runs a look-at camera from fixed defaults, motions of a loaded set and a linear field-of-view
 * transition. A set has to be loaded before a motion is played or queried, and released before the
 * next load, because m_data owns the block the set was built from. The transition needs no set; it
 * advances only through update, which then advances the handle and applies the result.
 */
#include "user/event/main/event_camera.h"

#include <cmath>
#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "platform/port/alloc.h"
#include "user/script/script_files.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/event_camera";
constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kDefaultDistance = 1024 * kOne;
constexpr FixedVec3 kDefaultPosition = {65 * kOne, 25 * kOne, -5 * kOne};
constexpr FixedVec3 kDefaultTarget = {0, 10 * kOne, 0};
// Sine and cosine belong to half the view angle, in 4096ths: 1060 / 4096 is about 0.259, the sine
// of 15 degrees, so the full view is 30 degrees.
constexpr Fixed32 kDefaultFovSine = 1060;
constexpr Fixed32 kDefaultFovCosine = 3956;
constexpr Fixed32 kDefaultNear = 2 * kOne;
constexpr Fixed32 kDefaultFar = 2048 * kOne;
constexpr u32 kNameBytes = 64;
}  // namespace

EventCamera::EventCamera()
{
    m_handle.reset();
    locked = 1;
}

EventCamera::~EventCamera() { releaseMotionSet(); }

void EventCamera::clearMotion()
{
    m_data = nullptr;
    m_size = 0;
    m_set = ds::sys3d::CameraMotionSet();
    m_fov = FovTransition();
}

void EventCamera::resetToDefaults()
{
    reset();
    // Eye and target are set directly (by scripts and motions), never from orbit angles.
    locked = 1;
    // A transition left running would overwrite the default field of view at the next update.
    m_fov.active = 0;
    enabled = 1;
    setDistance(kDefaultDistance);
    setPosition(kDefaultPosition);
    setTarget(kDefaultTarget);
    setFovy(kDefaultFovSine, kDefaultFovCosine);
    setNearFar(kDefaultNear, kDefaultFar);
}

void EventCamera::loadMotionSet(const char* archive, const char* name)
{
    // Loading over an existing set would lose the only pointer to its block.
    if (m_data != nullptr || !m_set.isNull()) ORV_PANIC(kSrc, "Failed assertion motion_data_ == NULL");
    char entry[kNameBytes];
    // The buffer holds 63 characters and the suffix takes 7, so names up to 56 characters fit;
    // longer ones are cut.
    std::snprintf(entry, sizeof entry, "%s.dsc.lz", name ? name : "");
    u32 size = 0;
    void* data = evtLoadArchiveEntry(archive, entry, &size);
    if (data == nullptr) ORV_PANIC(kSrc, "camera motion %s not found in %s", entry, archive);
    if (ds::sys3d::CameraMotionSet::check(data, size) != ds::sys3d::CameraMotionSetError::None) {
        OS_Free(data);
        ORV_PANIC(kSrc, "Invalid camera motion set data (%s)", entry);
    }
    m_data = data;
    m_size = size;
    m_set = ds::sys3d::CameraMotionSet::validate(data, size, entry);
    FixedMatrix43 identity;
    Matrix43Identity(&identity);
    m_handle.setBaseMatrix(&identity);
    m_handle.setCamera(this);
    m_handle.setMotionSet(0, m_set);
}

void EventCamera::releaseMotionSet()
{
    // Stands before the early return, so the transition stops even when no set is loaded.
    m_fov.active = 0;
    if (m_data == nullptr) return;
    // The handle lets go of the set before the block behind it is freed.
    m_handle.reset();
    OS_Free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_set = ds::sys3d::CameraMotionSet();
}

void EventCamera::playMotion(u32 slot, s32 motion, s32 blendFrames, bool loop)
{
    if (m_set.isNull()) ORV_PANIC(kSrc, "Failed assertion motion_set_ != NULL");
    // The handle takes loop before blendFrames, the reverse of this method's order.
    m_handle.play(slot, motion, loop, blendFrames);
    m_handle.resume();
}

bool EventCamera::isMotionPlaying() const
{
    if (m_set.isNull()) ORV_PANIC(kSrc, "Failed assertion motion_set_ != NULL");
    return !m_handle.isActive();
}

void EventCamera::startFieldOfViewTransition(u32 degrees, u32 frames)
{
    // Half the angle as an index: degrees x 0.5 / 360 x 65536, truncated.
    const AngleIndex half =
        static_cast<AngleIndex>(static_cast<u32>(static_cast<double>(degrees) * 0.5 / 360.0 * 65536.0));
    m_fov.targetSine = AngleSin(half);
    m_fov.targetCosine = AngleCos(half);
    // Handled apart because the steps below divide by frames.
    if (frames == 0) {
        m_fov.active = 0;
        setFovy(m_fov.targetSine, m_fov.targetCosine);
        return;
    }
    // Starting from the current view lets a new transition take over from a running one without a
    // jump.
    m_fov.sine = static_cast<float>(fovySin);
    m_fov.cosine = static_cast<float>(fovyCos);
    m_fov.sineStep = static_cast<float>(m_fov.targetSine - fovySin) / static_cast<float>(frames);
    m_fov.cosineStep = static_cast<float>(m_fov.targetCosine - fovyCos) / static_cast<float>(frames);
    m_fov.frame = 0;
    m_fov.frames = frames;
    m_fov.active = 1;
}

void EventCamera::stepTransition()
{
    if (!m_fov.active) return;
    ++m_fov.frame;
    // The last frame sets the exact target, which drops the rounding gathered in the sums. With 3
    // frames, two calls add a step and the third lands.
    if (m_fov.frame >= m_fov.frames) {
        m_fov.active = 0;
        setFovy(m_fov.targetSine, m_fov.targetCosine);
        return;
    }
    m_fov.sine += m_fov.sineStep;
    m_fov.cosine += m_fov.cosineStep;
    // Only the camera gets truncated values; the float sums keep their fractions, so small steps
    // are not lost.
    setFovy(static_cast<Fixed32>(m_fov.sine), static_cast<Fixed32>(m_fov.cosine));
}

void EventCamera::update()
{
    stepTransition();
    m_handle.advance(1);  // places the camera while a motion plays
    apply();
}

}  // namespace evt
