/*
 * Moves the event camera by means of small updaters kept in a linked list, and shakes it on top of
 * that. Starting a move or a follow computes a step per frame and links the updater; debugControl
 * then lets each linked updater change the camera once and applies the vibration last. A linear
 * move unlinks itself at its destination, while a follow stays linked until it is stopped. The
 * followed object is held by pointer and must live as long as the follow is linked.
 */
#include "user/world/misc/event_camera.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/world/object/map_object.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/misc/event_camera";

FixedVec3 perFrame(const FixedVec3& from, const FixedVec3& to, s32 frames)
{
    return {(to.x - from.x) / frames, (to.y - from.y) / frames, (to.z - from.z) / frames};
}

bool same(const FixedVec3& a, const FixedVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// ---- linear moves

void CULinerMove::start(ds::sys3d::CCamera* camera, const FixedVec3& from, const FixedVec3& to, s32 frames)
{
    if (frames < 1) {
        value(camera) = to;
        return;
    }
    // from only sets the size of the step; the steps are added to whatever value the camera holds.
    // The destination is kept so that the last update can land on it exactly, whatever the
    // division rounded away.
    m_destination = to;
    m_framesLeft = frames;
    m_step = perFrame(from, to, frames);
    dgsllLink();
}

void CULinerMove::cuUpdate(ds::sys3d::CCamera* camera)
{
    // With 3 frames, the first three updates see 3, 2 and 1 and add the step; the fourth sees 0,
    // writes the destination and unlinks.
    const s32 before = m_framesLeft;
    m_framesLeft -= 1;
    FixedVec3& v = value(camera);
    if (before < 1) {
        v = m_destination;
        dgsllUnlink();
        return;
    }
    VectorAdd(&v, &m_step, &v);
}

// ---- follow

void CUFollowCamera::start(ds::sys3d::CCamera* camera, object::MapObject* object, s32 frames,
                           const FixedVec3& cameraOffset, const FixedVec3& targetOffset)
{
    // A null object keeps the one followed before, so a follow can be restarted with new offsets
    // alone.
    if (object) p_ = object;
    if (!p_) ORV_PANIC(kSrc, "Pointer must not be NULL (p_)");
    // Leaves the list before the state changes and joins it again at the end, so a restarted
    // follow is not linked twice.
    dgsllUnlink();
    m_cameraOffset = cameraOffset;
    m_targetOffset = targetOffset;
    // The approach aims at where the object stands now; its later movement counts only once the
    // approach is over.
    VectorAdd(&p_->moGetPosition(), &m_cameraOffset, &m_final);
    if (frames < 1) {
        camera->position = m_final;
        VectorAdd(&m_final, &m_targetOffset, &camera->target);
    } else {
        m_framesLeft = frames;
        m_step = perFrame(camera->position, m_final, frames);
    }
    dgsllLink();
}

void CUFollowCamera::cuUpdate(ds::sys3d::CCamera* camera)
{
    // With 2 frames, two updates add the step, the third snaps to m_final, and those after it
    // track the object. kFollowing must be negative for that last branch to be reached.
    if (m_framesLeft > 0) {
        m_framesLeft -= 1;
        VectorAdd(&camera->position, &m_step, &camera->position);
    } else if (m_framesLeft == 0) {
        m_framesLeft = kFollowing;
        camera->position = m_final;
    } else {
        VectorAdd(&p_->moGetPosition(), &m_cameraOffset, &camera->position);
    }
    VectorAdd(&camera->position, &m_targetOffset, &camera->target);
}

// ---- vibration

bool CCameraVibration::start(s32 mode, s32 duration, s32 range, Fixed32 ax, Fixed32 ay, Fixed32 az, u8 direction)
{
    // apply takes the counter modulo this period, so an alternating shake with period 0 is refused
    // and a running shake is left as it was. Duration 30 with range 6 gives 5; duration 4 with
    // range 10 gives 0.
    const s32 flip = range != 0 ? duration / range : duration;
    if (mode == kAlternating && (duration <= 0 || flip == 0)) return false;
    m_mode = mode;
    m_counter = m_total = duration;
    m_range = range;
    m_flipPeriod = flip;
    m_amplitude = {ax, ay, az};
    m_direction = direction;
    m_lastPosition = {};
    m_carried = {};
    return true;
}

void CCameraVibration::reset()
{
    m_mode = kNone;
    m_hold = m_direction = 0;
    m_counter = m_total = m_range = m_flipPeriod = 0;
    m_amplitude = m_lastPosition = m_carried = FixedVec3{};
}

void CCameraVibration::apply(ds::sys3d::CCamera* camera, bool drawn)
{
    if (m_mode == kNone) return;
    // While m_hold is set the counter stands still and the shake does not run out. Otherwise
    // duration 2 shakes on three calls, with the counter at 1, 0 and -1, and the fourth resets.
    if (!m_hold) {
        const s32 before = m_counter;
        m_counter -= 1;
        if (before < 0) {
            reset();
            return;
        }
    }
    if (m_mode == kRandom) {
        const u32 r = m_range > 0 ? static_cast<u32>(m_range) : 0;
        // These draws happen before the parity test, so the random sequence advances even on calls
        // that leave the camera alone.
        const s32 a = static_cast<s32>(ds::rand32(r)) * m_amplitude.x;
        const s32 b = static_cast<s32>(ds::rand32(r)) * m_amplitude.y;
        const s32 c = static_cast<s32>(ds::rand32(r)) * m_amplitude.z;
        if (m_counter % 2 == 0) {
            const FixedVec3 offset{(static_cast<s32>(ds::rand32(5)) - 2) * a, -b, -c};
            VectorAdd(&camera->position, &offset, &camera->position);
            VectorAdd(&camera->target, &offset, &camera->target);
        }
        return;
    }
    if (m_mode != kAlternating) return;
    // The shake dies down as the counter falls: with a total of 30 the divisor is 1 down to
    // counter 16, 2 at 15, 3 at 10 and 30 at 1.
    const s32 divisor = m_counter != 0 ? m_total / m_counter : m_total;
    FixedVec3 offset{};
    if (divisor != 0) offset = {m_amplitude.x / divisor, m_amplitude.y / divisor, m_amplitude.z / divisor};
    if (m_counter % m_flipPeriod == 0) m_direction = m_direction ? 0 : 1;
    VectorAdd(&camera->position, &m_carried, &camera->position);
    m_carried = {};
    const FixedVec3 saved = camera->position;
    if (m_direction) {
        // Position and target shift by the same offset, so the view slides without turning.
        VectorAdd(&camera->position, &offset, &camera->position);
        VectorAdd(&camera->target, &offset, &camera->target);
    } else {
        VectorSub(&camera->position, &offset, &camera->position);
        VectorSub(&camera->target, &offset, &camera->target);
    }
    if (drawn) return;
    if (m_counter > 0 && same(camera->position, m_lastPosition)) {
        // Takes the position's offset back and keeps it in m_carried, which the next call adds
        // before it shakes again.
        VectorSub(&camera->position, &saved, &m_carried);
        camera->position = saved;
    }
    m_lastPosition = camera->position;
}

// ---- event camera

EventCamera::~EventCamera() { stopAllUpdaters(); }

// Updaters are dropped where they are: an unfinished move does not jump to its destination.
void EventCamera::resetEvent()
{
    locked = 0;
    setActive(true);
    stopAllUpdaters();
    vibration.reset();
}

// The vibration has to come after the updaters, because a follow assigns the position outright and
// would wipe out a shake applied before it.
void EventCamera::debugControl()
{
    // The successor is read before the update: an updater that ends unlinks itself and
    // clears its links, which would otherwise end the walk for the ones behind it.
    for (CameraUpdater* u = CameraUpdater::dgsllHead(); u;) {
        CameraUpdater* next = u->dgsllGetNext();
        u->cuUpdate(this);
        u = next;
    }
    // Every game step is drawn on this platform.
    vibration.apply(this, true);
}

void EventCamera::startFollow(object::MapObject* object, s32 frames, const FixedVec3& cameraOffset,
                              const FixedVec3& targetOffset)
{
    m_follow.start(this, object, frames, cameraOffset, targetOffset);
}

void EventCamera::startPositionMove(const FixedVec3& from, const FixedVec3& to, s32 frames)
{
    // The position and target moves are separate updaters, so both can run at once with different
    // lengths.
    m_position.start(this, from, to, frames);
}

void EventCamera::startTargetMove(const FixedVec3& from, const FixedVec3& to, s32 frames)
{
    m_target.start(this, from, to, frames);
}

// The list is reached through the class, not through this camera, so this unlinks every updater in
// it. The destructor relies on this to leave no member updater linked after it is gone.
void EventCamera::stopAllUpdaters()
{
    while (CameraUpdater* u = CameraUpdater::dgsllHead()) u->dgsllUnlink();
}

}  // namespace world
