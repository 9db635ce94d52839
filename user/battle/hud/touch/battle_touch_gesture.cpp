/*
 * Turns one touch sample per frame into gesture flags. update clears the one-frame flags, then
 * handles the sample as a new touch, a continued touch or a frame without touch, and finally
 * maintains the drag flags and pulses. Steps and flicks are measured from an anchor that moves
 * along with the finger, while quick flicks are judged on release from the press point. Since the
 * flags build on counters and points kept between calls, update has to see each frame once and in
 * order.
 */
#include "user/battle/hud/touch/battle_touch_gesture.h"

#include <cstdlib>

namespace btl {

void BattleTouchGesture::clear() { *this = BattleTouchGesture{}; }

void BattleTouchGesture::clearRange(s32 first, s32 last)
{
    // Both ends are included, so callers rely on related flags staying next to each other in the
    // enum.
    for (s32 n = first; n <= last; ++n) m_flag[n] = 0;
}

void BattleTouchGesture::update(const TouchFrame& frame)
{
    clearRange(kGestureStepUp, kGestureQuickLeft);
    bool quickFlick = false;
    if (frame.newTouch) {
        // Each new-touch sample restarts the points and counters, so touchFrames counts only the
        // samples that follow.
        anchorX = pressX = curX = frame.x;
        anchorY = pressY = curY = frame.y;
        flickFrames = 0;
        touchFrames = 0;
    } else if (frame.touching) {
        stepTouching(frame);
    } else {
        quickFlick = stepReleased(frame);
    }

    if (!frame.touching || frame.newTouch) {
        // The touch ended or has only begun: no drag.
        clearRange(kGestureLatchedUp, kGestureLatchedRight);
        clearRange(kGestureDragging, kGestureStartedInList);
        if (quickFlick) {
            // A quick flick has no drag to count, so both pulses are raised directly on the
            // release frame.
            m_flag[kGesturePulse3] = 1;
            m_flag[kGesturePulse6] = 1;
            for (s32 i = 0; i < 4; ++i) m_flag[kGestureLatchedUp + i] = m_flag[kGestureQuickUp + i];
        }
        return;
    }
    if (!m_flag[kGestureDragging]) return;
    // The pulse is taken before the count advances, so the first drag frame fires both pulses;
    // they then repeat every third and every sixth frame.
    m_flag[kGesturePulse3] = m_flag[kGestureCount3] == 0;
    m_flag[kGestureCount3] = (m_flag[kGestureCount3] + 1) % 3;
    m_flag[kGesturePulse6] = m_flag[kGestureCount6] == 0;
    m_flag[kGestureCount6] = (m_flag[kGestureCount6] + 1) % 6;
}

void BattleTouchGesture::stepTouching(const TouchFrame& frame)
{
    curX = frame.x;
    curY = frame.y;
    // Anchor minus current: moving right from 100 to 120 gives -20, hence the reversed signs
    // below.
    const s32 dx = anchorX - curX;
    const s32 dy = anchorY - curY;

    if (flickFrames < kGestureFlickFrames) {
        bool flick = false;
        if (dx < -kGestureFlickDistance) m_flag[kGestureFlickRight] = 1, flick = true;
        if (dx > kGestureFlickDistance) m_flag[kGestureFlickLeft] = 1, flick = true;
        if (dy < -kGestureFlickDistance) m_flag[kGestureFlickDown] = 1, flick = true;
        if (dy > kGestureFlickDistance) m_flag[kGestureFlickUp] = 1, flick = true;
        // Jumping to the limit closes the flick window, so one touch reports flicks in one frame
        // at most.
        if (flick) flickFrames = kGestureFlickFrames;
        ++flickFrames;
    }
    // The count stops at 3, which stepReleased already treats as too long for a quick flick.
    if (touchFrames < kGestureTouchFramesMax) ++touchFrames;

    if (dx < -kGestureStepDistance) m_flag[kGestureStepRight] = 1;
    if (dx > kGestureStepDistance) m_flag[kGestureStepLeft] = 1;
    if (dy < -kGestureStepDistance) m_flag[kGestureStepDown] = 1;
    if (dy > kGestureStepDistance) m_flag[kGestureStepUp] = 1;
    const bool horizontal = m_flag[kGestureStepLeft] || m_flag[kGestureStepRight];
    const bool vertical = m_flag[kGestureStepUp] || m_flag[kGestureStepDown];
    // An axis moves its anchor only when it steps, so slow movement adds up: two frames of 10
    // points make one step.
    if (horizontal) anchorX = curX;
    if (vertical) anchorY = curY;

    // Only the larger movement of a diagonal step stays.
    if (horizontal && vertical) {
        // A tie goes to the horizontal step. If the step that stays crosses the latched axis, the
        // next test drops it too and the frame has no step.
        if (std::abs(dx) >= std::abs(dy)) clearRange(kGestureStepUp, kGestureStepDown);
        else clearRange(kGestureStepLeft, kGestureStepRight);
    }
    // A drag keeps its first axis.
    if (m_flag[kGestureLatchedUp] || m_flag[kGestureLatchedDown]) clearRange(kGestureStepLeft, kGestureStepRight);
    else if (m_flag[kGestureLatchedLeft] || m_flag[kGestureLatchedRight]) clearRange(kGestureStepUp, kGestureStepDown);

    if (m_flag[kGestureStepUp]) m_flag[kGestureLatchedUp] = 1, m_flag[kGestureLatchedDown] = 0;
    if (m_flag[kGestureStepDown]) m_flag[kGestureLatchedDown] = 1, m_flag[kGestureLatchedUp] = 0;
    if (m_flag[kGestureStepLeft]) m_flag[kGestureLatchedLeft] = 1, m_flag[kGestureLatchedRight] = 0;
    if (m_flag[kGestureStepRight]) m_flag[kGestureLatchedRight] = 1, m_flag[kGestureLatchedLeft] = 0;
    for (s32 n = kGestureStepUp; n <= kGestureStepRight; ++n) {
        if (m_flag[n]) m_flag[kGestureDragging] = 1;
    }
}

bool BattleTouchGesture::stepReleased(const TouchFrame& frame)
{
    // A tap wins over a quick flick.
    if (frame.tapped) {
        m_flag[kGestureTap] = 1;
        return false;
    }
    if (!frame.released || touchFrames < 1 || touchFrames > 2) return false;
    if (frame.x != pressX || frame.y != pressY) return false;
    // Press minus start, the opposite sense to stepTouching: a start at 100 and a press at 108
    // give 8, a flick to the right.
    const s32 dx = pressX - frame.startX;
    const s32 dy = pressY - frame.startY;
    if (dx < -kGestureQuickDistance) m_flag[kGestureQuickLeft] = 1;
    if (dx > kGestureQuickDistance) m_flag[kGestureQuickRight] = 1;
    if (dy < -kGestureQuickDistance) m_flag[kGestureQuickUp] = 1;
    if (dy > kGestureQuickDistance) m_flag[kGestureQuickDown] = 1;
    bool any = false;
    for (s32 n = kGestureQuickUp; n <= kGestureQuickLeft; ++n) any = any || m_flag[n];
    if (!any) return false;
    if (std::abs(dx) >= std::abs(dy)) clearRange(kGestureQuickUp, kGestureQuickDown);
    else clearRange(kGestureQuickRight, kGestureQuickLeft);
    return true;
}

}  // namespace btl
