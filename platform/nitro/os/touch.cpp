/*
 * Turns a pointer record into taps, holds, drags, flicks, pinches and inertial scrolling. Both the
 * record and the touch state are file-wide, shared by all functions here. TouchUpdateFromPointer
 * advances the phase machine and raises the one-step results; TouchUpdateInertia, run after the
 * game's step, clears them, computes the scrolling and latches the contact count for the next
 * update. A change to the live count therefore has no effect until that latch has run.
 */
#include "platform/nitro/os/touch.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr s32 kFrameWidth = 480;
constexpr s32 kFrameHeight = 320;
constexpr s32 kDragThreshold = 3;
constexpr u32 kHoldFrames = 30;
constexpr s32 kFlickDistance = 80;
constexpr s64 kScrollStep = 163840;  // 40 pixels in 4096ths
// 4 pixels per frame in 4096ths.
constexpr s32 kInertiaStop = 16384;

TouchPointerRecord g_pointer;
TouchState g_state;

// Truncates a pointer coordinate to a 16-bit pixel; values the record cannot mean clamp.
s16 ToPixel(f32 v)
{
    if (!(v == v)) return 0;  // NaN
    const f32 t = std::trunc(v);
    if (t > 32767.0f) return 32767;
    if (t < -32768.0f) return -32768;
    return static_cast<s16>(t);
}

s32 PinchDistance()
{
    const s32 dx = ToPixel(g_pointer.secondX - g_pointer.firstX);
    const s32 dy = ToPixel(g_pointer.secondY - g_pointer.firstY);
    return static_cast<s32>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

}  // namespace

TouchPointerRecord& TouchPointer() { return g_pointer; }

void TouchUpdateFromPointer(int frames)
{
    if (frames < 1) frames = 1;
    TouchState& s = g_state;
    const s32 c = g_pointer.latchedContacts;
    // Saved before the new position overwrites it, because drag speed and horizontal travel are
    // measured from step to step.
    const s32 prevX = s.x;
    const s32 prevY = s.y;

    if (c >= 1) {
        s.x = ToPixel(g_pointer.firstX - static_cast<f32>((kFrameWidth - 480) / 2));
        s.y = ToPixel(g_pointer.firstY - static_cast<f32>((kFrameHeight - 320) / 2));
    }
    // "Exactly one contact down": also cleared when no contact is left.
    s.touching = c == 1 ? 1 : 0;

    switch (s.phase) {
    case 0:
        if (c == 1) {
            s.heldFrames = 0;
            s.phase = 1;
            s.startX = s.x;
            s.startY = s.y;
            s.hold = 0;
            s.reserved0 = 0;
            s.horizontalDragTotal = 0;
            s.tap = 0;
            s.dragged = 0;
        } else if (c >= 2) {
            s.phase = 2;
            // Sets the baseline, so the first pinchDelta comes from the following step.
            s.pinchDistance = PinchDistance();
            s.hold = 0;
            s.tap = 0;
            s.dragged = 0;
        }
        break;
    case 2:
        if (c >= 2) {
            const s32 d = PinchDistance();
            s.pinchDelta = d - s.pinchDistance;
            s.pinchDistance = d;
            s.dragged = 0;
        } else {
            s.phase = 0;  // lifting one of two contacts ends the touch
        }
        break;
    case 1:
        if (c == 1) {
            s.heldFrames += static_cast<u32>(frames);
            if (std::abs(s.x - s.startX) >= kDragThreshold || std::abs(s.y - s.startY) >= kDragThreshold) {
                s.dragged = 1;
            }
            // A drag rules out a later hold, but a hold already set survives a drag that starts
            // after it.
            if (s.heldFrames >= kHoldFrames && !s.dragged) s.hold = 1;
            // Positive when the contact moves up: 6 pixels up over 2 frames gives 6 * 4096 / 2 =
            // 12288. The 64-bit product cannot overflow.
            s.dragSpeed = static_cast<s32>(static_cast<s64>(prevY - s.y) * 4096 / frames);
            s.horizontalDragTotal += prevX - s.x;
        } else if (c >= 2) {
            s.dragged = 0;
            s.hold = 0;
            s.phase = 2;
            s.pinchDistance = PinchDistance();
        } else {
            s.phase = 0;
            // Duration plays no part: a long hold released without a drag also counts as a tap.
            s.tap = s.dragged ? 0 : 1;
            s.dragged = 0;
            s.hold = 0;
            // The total grows as the contact moves left, so a leftward flick gives 1 and a
            // rightward one -1. It needs more than 80 pixels and more horizontal than vertical
            // travel.
            if (std::abs(s.horizontalDragTotal) > kFlickDistance &&
                std::abs(s.x - s.startX) > std::abs(s.y - s.startY)) {
                s.flick = s.horizontalDragTotal < 0 ? -1 : 1;
            }
        }
        break;
    default:
        s.phase = 0;
        break;
    }
}

void TouchUpdateInertia()
{
    TouchState& s = g_state;
    s.tap = 0;
    s.pinchDelta = 0;
    g_pointer.latchedContacts = g_pointer.contacts;

    const s64 a = static_cast<s64>(s.scrollRemainder) + s.dragSpeed;
    // Rounds to the nearest step of 163840 and carries the rest, so slow movement adds up. For a =
    // 100000, steps is 181920 / 163840 = 1 and the remainder is -63840; the next step starts from
    // there.
    const s64 steps = a >= 1 ? (a + 81920) / kScrollStep : (a - 81919) / kScrollStep;
    s.scrollSteps = static_cast<s16>(steps);
    s.scrollRemainder = static_cast<s32>(a - steps * kScrollStep);

    // Speed decays only without a drag, losing a sixteenth per step. Below 4 pixels per frame the
    // scrolling stops at once, discarding the remainder and the step just computed: 17000 becomes
    // 15937 and then 0.
    if (!s.dragged) {
        s.dragSpeed = static_cast<s32>(static_cast<s64>(s.dragSpeed) * 30 / 32);
        if (std::abs(s.dragSpeed) < kInertiaStop) {
            s.dragSpeed = 0;
            s.scrollRemainder = 0;
            s.scrollSteps = 0;
        }
    }
    s.flick = 0;
}

s32 TouchGetState(TouchState* out)
{
    *out = g_state;
    return 0;
}

void TouchCopyState(TouchState* dst, const TouchState* src) { *dst = *src; }

// The pointer record is left alone, so a contact still latched there starts a new touch on the
// next update.
void TouchReset() { g_state = TouchState{}; }
