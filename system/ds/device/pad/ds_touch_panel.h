// The touch panel: touching, released, auto-repeat, new-press and double-tap states derived
// once per frame from the platform's touch sample.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/os/touch.h"

namespace ds {

class CTouchPanel {
public:
    // Flag bits.
    enum : u8 {
        FLAG_ENABLED = 0x01,
        FLAG_TOUCHING = 0x02,
        FLAG_TOUCHING_BEFORE = 0x04,  // touching in the previous frame
        FLAG_REPEAT = 0x08,
        FLAG_DOUBLE_TAP = 0x10,
        FLAG_NEW_PRESS = 0x20,
    };

    // The sample as read from the platform's touch state.
    struct Sample {
        s16 x = 0;
        s16 y = 0;
        u16 touch = 0;     // non-zero while touching
        u16 validity = 0;  // 0 valid
    };

    CTouchPanel() = default;
    static CTouchPanel& instance();

    // Clears the counters and detectors; enabled, bits 1-5 clear. Reports that no panel
    // calibration is stored (there is none on this platform).
    void initialize();
    // Once per frame.
    void update();

    void getPoint(s16* x, s16* y) const;
    void getPressPoint(s16* x, s16* y) const;
    bool isTouching() const;
    bool isReleased() const;
    // Enabled and the current sample carries the platform's tap flag: a press released
    // without dragging or holding.
    bool isTapped() const { return isEnabled() && m_raw.tap != 0; }
    // Where the platform saw the current (or last) press begin.
    void getStartPoint(s16* x, s16* y) const
    {
        *x = m_raw.startX;
        *y = m_raw.startY;
    }
    // While touching: true for the first n + 1 calls of one touch; false (and the count
    // back to 0) for an invalid sample.
    bool isTouchWithin(u32 n);

    // Return the previous value. An interval of 0 is stored as 1.
    u16 setRepeatDelay(u16 frames);
    u16 setRepeatInterval(u16 frames);
    u16 setDoubleTapFrames(u16 frames);

    bool isEnabled() const { return m_flags & FLAG_ENABLED; }
    void setEnabled(bool enabled);
    u16 doubleTapState() const { return m_doubleTapState; }
    u16 newPressState() const { return m_newPressState; }

    // Read directly by game code: bits 3, 4 and 5 are the repeat, double-tap and new-press
    // events of this frame.
    u8 m_flags = FLAG_ENABLED;

private:
    void detectDoubleTap(bool touching);
    void detectNewPress(bool touching);

    u32 m_holdCount = 0;
    TouchState m_raw{};
    Sample m_sample{};
    s16 m_pressX = 0;
    s16 m_pressY = 0;
    u16 m_newPressState = 0;
    u32 m_repeatCounter = 0;
    u16 m_doubleTapCounter = 0;
    u16 m_doubleTapState = 0;
    u16 m_repeatDelay = 0;
    u16 m_repeatInterval = 1;
    u16 m_doubleTapFrames = 0;
};

}  // namespace ds
