// The battle's touch gestures: one recogniser stepped once per frame from the touch panel,
// answering drag steps, flicks, quick flicks, taps, the direction a drag latched and pulses
// for repeated movement. Flags 0-12 last one frame; 13-16 and 26-31 last while the touch does.
#pragma once

#include "platform/base/types.h"

namespace btl {

// What the recogniser reads of the panel in one frame.
struct TouchFrame {
    bool newTouch = false;  // one of the first two samples of a touch
    bool touching = false;
    bool released = false;  // the touch ended this frame
    bool tapped = false;    // the platform's tap flag: a press released without drag or hold
    s16 x = 0, y = 0;       // the touch point (on the release frame: the last point)
    s16 startX = 0, startY = 0;  // where the platform saw the press begin
};

enum GestureFlag : s32 {
    kGestureStepUp = 0,
    kGestureStepDown = 1,
    kGestureStepLeft = 2,
    kGestureStepRight = 3,
    kGestureTap = 4,
    kGestureFlickUp = 5,
    kGestureFlickDown = 6,
    kGestureFlickLeft = 7,
    kGestureFlickRight = 8,
    kGestureQuickUp = 9,
    kGestureQuickDown = 10,
    kGestureQuickRight = 11,
    kGestureQuickLeft = 12,
    kGestureLatchedUp = 13,
    kGestureLatchedDown = 14,
    kGestureLatchedLeft = 15,
    kGestureLatchedRight = 16,
    kGestureDragging = 26,
    kGesturePulse3 = 27,
    kGestureCount3 = 28,
    kGesturePulse6 = 29,
    kGestureCount6 = 30,
    kGestureStartedInList = 31,
    kGestureFlagCount = 32,
};

inline constexpr s32 kGestureStepDistance = 15;
inline constexpr s32 kGestureFlickDistance = 30;
inline constexpr s32 kGestureQuickDistance = 5;
inline constexpr s32 kGestureFlickFrames = 3;
inline constexpr s32 kGestureTouchFramesMax = 3;

class BattleTouchGesture {
public:
    // Every flag, point and counter back to 0.
    void clear();
    void update(const TouchFrame& frame);

    // Flag n (the counters hold their count); 0 outside 0-31.
    s32 flag(s32 n) const { return n >= 0 && n < kGestureFlagCount ? m_flag[n] : 0; }
    void setFlag(s32 n, s32 value)
    {
        if (n >= 0 && n < kGestureFlagCount) m_flag[n] = value;
    }

    s32 anchorX = 0, anchorY = 0;
    s32 pressX = 0, pressY = 0;
    s32 curX = 0, curY = 0;
    s32 flickFrames = 0;
    s32 touchFrames = 0;

private:
    void stepTouching(const TouchFrame& frame);
    bool stepReleased(const TouchFrame& frame);
    void clearRange(s32 first, s32 last);

    s32 m_flag[kGestureFlagCount] = {};
};

}  // namespace btl
