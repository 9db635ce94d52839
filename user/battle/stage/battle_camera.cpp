/*
 * Moves the battle's camera one step per update() call. The start calls pick a mode and set the
 * counter; update() then runs that mode's step, the shake, and the camera's apply. A step that
 * reaches its end sets its finished flag and goes back to the free mode by itself. m_saved is
 * shared: it is the start of the party view and of the camera move, and also the place a shake
 * swings around, so startShake() replaces a move's start.
 */
#include "user/battle/stage/battle_camera.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/utility/ds_random.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_display";
// Sine and cosine of one angle in 20.12 (about 9 degrees), so the two change together.
constexpr Fixed32 kFovySin = 641, kFovyCos = 4046;
constexpr Fixed32 kNear = 10 * 4096, kFar = 2000 * 4096;
constexpr Fixed32 kOne = 4096;

// 1.0 is 4096, and times 4 that is 16384, a quarter of the 65536 steps in a turn.
AngleIndex QuarterTurnOf(Fixed32 t) { return static_cast<AngleIndex>(t * 4); }

FixedVec3 EaseOutVec(const FixedVec3& a, const FixedVec3& b, Fixed32 t)
{
    return {EaseOut(a.x, b.x, t), EaseOut(a.y, b.y, t), EaseOut(a.z, b.z, t)};
}

FixedVec3 EaseInVec(const FixedVec3& a, const FixedVec3& b, Fixed32 t)
{
    return {EaseIn(a.x, b.x, t), EaseIn(a.y, b.y, t), EaseIn(a.z, b.z, t)};
}

// A random offset within the amplitude, centred on 0.
Fixed32 ShakeOffset(Fixed32 amplitude)
{
    return static_cast<Fixed32>(ds::rand32(static_cast<u32>(amplitude))) - amplitude / 2;
}

}  // namespace

// In 20.12: the first view stands at (0, 45, 240) and looks at (0, -5, -20).
const CameraView BattleCamera::kStandard[kStandardViews] = {
    {{0, 184320, 983040}, {0, -20480, -81920}},
    {{0, 147456, 481689}, {0, -40960, -180224}},
    {{0, 184320, 983040}, {0, -12288, -163840}},
};
const CameraView BattleCamera::kOpeningStart = {{0, 43 * 4096, 166 * 4096}, {0, 0, -34 * 4096}};

Fixed32 EaseOut(Fixed32 a, Fixed32 b, Fixed32 t)
{
    // The product needs 64 bits: a distance of 983040 times a sine of 4096 is about 4.0e9, past
    // the signed 32-bit range. At t = 2048 the sine is 2896, so going from 0 to 4096 gives 2896:
    // quick first, slow at the end.
    const s64 d = static_cast<s64>(b) - a;
    return a + static_cast<Fixed32>((d * AngleSin(QuarterTurnOf(t))) >> 12);
}

Fixed32 EaseIn(Fixed32 a, Fixed32 b, Fixed32 t)
{
    // Measured back from b while the cosine falls from 1.0 to 0: at t = 2048, going from 0 to 4096
    // gives 4096 - 2896 = 1200, slow first and quick at the end.
    const s64 d = static_cast<s64>(a) - b;
    return b + static_cast<Fixed32>((d * AngleCos(QuarterTurnOf(t))) >> 12);
}

void BattleCamera::reset()
{
    m_camera.reset();
    m_camera.locked = 1;  // placed by the battle, never by its own controls
    m_camera.setFovy(kFovySin, kFovyCos);
    m_camera.setNearFar(kNear, kFar);
    m_mode = kFree;
    m_counter = 0;
    m_panFinished = m_partyViewFinished = m_moveFinished = 0;
    m_shakeFrames = kNoShake;
    m_shakeX = m_shakeY = m_shakeZ = 0;
    setView(kOpeningStart);
}

void BattleCamera::setStandardIndex(s32 index)
{
    // standardView() indexes the table without a check, so the range is enforced here.
    ORV_ASSERT_INDEX(kSrc, index >= 0 && index < static_cast<s32>(kStandardViews));
    m_standardIndex = index;
}

void BattleCamera::setView(const CameraView& view)
{
    m_camera.setPosition(view.position);
    m_camera.setTarget(view.target);
}

void BattleCamera::startOpeningPan()
{
    m_mode = kOpeningPan;
    setView(kOpeningStart);
    // Counts down to 0, while the other two movements count up from 0.
    m_counter = kOpeningPanFrames;
    m_panFinished = 0;
}

void BattleCamera::startPartyView(const CameraView& from, const CameraView& to)
{
    setView(from);
    m_saved = from;
    m_partyEnd = to;
    m_mode = kPartyView;
    m_counter = 0;
    m_partyViewFinished = 0;
}

void BattleCamera::startCameraMove(const CameraView& from, u16 frames)
{
    m_saved = from;
    setView(from);
    m_mode = kCameraMove;
    m_counter = 0;
    m_moveFinished = 0;
    // With 0 or 1 frames the first step lands on the standard view, and the division by this count
    // is not reached.
    m_moveFrames = frames;
}

void BattleCamera::toStandardCamera()
{
    if (m_mode != kFree) ORV_PANIC(kSrc, "camera is not free.");
    setView(standardView());
}

void BattleCamera::startShake(s32 frames, Fixed32 amplitudeXY, Fixed32 amplitudeZ)
{
    // stepShake() lowers the count before testing it, so n frames show n - 1 offsets: 3 gives two
    // displaced frames, then the saved view.
    m_shakeFrames = frames;
    m_saved = view();
    m_shakeX = amplitudeXY;
    m_shakeY = amplitudeXY;
    m_shakeZ = amplitudeZ;
}

void BattleCamera::update()
{
    switch (m_mode) {
    case kOpeningPan: stepOpeningPan(); break;
    case kPartyView: stepPartyView(); break;
    case kCameraMove: stepCameraMove(); break;
    case kHeld: return;  // frozen, shake included, and not applied
    default: break;
    }
    // A running shake builds its view from m_saved and so replaces what the movement has just set.
    stepShake();
    m_camera.apply();
}

void BattleCamera::stepOpeningPan()
{
    // Five calls move a fifth each and the sixth sets the exact view, because the divisions drop
    // remainders: z from 679936 to 983040 moves 60620 a call and is 4 short after five.
    if (m_counter == 0) {
        setView(standardView());
        m_panFinished = 1;
        m_mode = kFree;
        return;
    }
    --m_counter;
    const CameraView& to = standardView();
    const CameraView& from = kOpeningStart;
    FixedVec3& p = m_camera.position;
    FixedVec3& t = m_camera.target;
    p.x += (to.position.x - from.position.x) / kOpeningPanFrames;
    p.y += (to.position.y - from.position.y) / kOpeningPanFrames;
    p.z += (to.position.z - from.position.z) / kOpeningPanFrames;
    t.x += (to.target.x - from.target.x) / kOpeningPanFrames;
    t.y += (to.target.y - from.target.y) / kOpeningPanFrames;
    t.z += (to.target.z - from.target.z) / kOpeningPanFrames;
}

void BattleCamera::stepPartyView()
{
    ++m_counter;
    // Calls 1 to 54 ease and the 55th sets the end itself; call 11 has t = 11 * 4096 / 55 = 819.
    if (m_counter < kPartyViewFrames) {
        const Fixed32 t = static_cast<Fixed32>(m_counter * kOne / kPartyViewFrames);
        setView({EaseOutVec(m_saved.position, m_partyEnd.position, t), EaseOutVec(m_saved.target, m_partyEnd.target, t)});
        return;
    }
    setView(m_partyEnd);
    m_partyViewFinished = 1;
    m_mode = kFree;
}

void BattleCamera::stepCameraMove()
{
    ++m_counter;
    const CameraView& to = standardView();
    if (m_counter < m_moveFrames) {
        const Fixed32 t = static_cast<Fixed32>(m_counter * kOne / m_moveFrames);
        setView({EaseInVec(m_saved.position, to.position, t), EaseInVec(m_saved.target, to.target, t)});
        return;
    }
    setView(to);
    m_moveFinished = 1;
    m_mode = kFree;
}

void BattleCamera::stepShake()
{
    if (m_shakeFrames < 0) return;
    --m_shakeFrames;
    // The saved view is put back at 0 and once more at -1; after that the negative count stops the
    // step at its first line.
    if (m_shakeFrames < 1) {
        setView(m_saved);
        return;
    }
    // One offset serves both points, so the view slides without turning.
    const FixedVec3 d{ShakeOffset(m_shakeX), ShakeOffset(m_shakeY), ShakeOffset(m_shakeZ)};
    FixedVec3 p = m_saved.position, t = m_saved.target;
    p.x += d.x;
    p.y += d.y;
    p.z += d.z;
    t.x += d.x;
    t.y += d.y;
    t.z += d.z;
    setView({p, t});
}

}  // namespace btl
