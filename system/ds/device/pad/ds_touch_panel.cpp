/*
 * Turns one platform touch sample per frame into flag bits and a few stored points. A frame starts
 * with update, which takes the sample, moves last frame's touching bit to the "before" bit,
 * decides whether this frame counts as touching, and then feeds that answer to the repeat counter
 * and two small state machines. The queries only read what the last update left, except
 * isTouchWithin, which also advances a count of its own.
 */
#include "system/ds/device/pad/ds_touch_panel.h"

#include <cstdio>

#include "system/ds/device/pad/ds_pad.h"

namespace ds {

namespace {

constexpr u8 kEventFlags = CTouchPanel::FLAG_REPEAT | CTouchPanel::FLAG_DOUBLE_TAP | CTouchPanel::FLAG_NEW_PRESS;
constexpr u8 kStateFlags = CTouchPanel::FLAG_TOUCHING | CTouchPanel::FLAG_TOUCHING_BEFORE | kEventFlags;

// The handheld keeps the panel calibration in its user settings; this platform has none.
bool ReadCalibration() { return false; }

}  // namespace

CTouchPanel& CTouchPanel::instance()
{
    static CTouchPanel panel;
    return panel;
}

void CTouchPanel::initialize()
{
    m_holdCount = 0;
    if (ReadCalibration())
        std::printf("Get Calibration Parameter from NVRAM\n");
    else
        std::printf("FATAL ERROR: can't read UserOwnerInfo\n");
    m_pressX = m_pressY = 0;
    m_newPressState = 0;
    m_repeatCounter = 0;
    m_doubleTapCounter = 0;
    m_doubleTapState = 0;
    // Overwrites the whole flag byte. The repeat and double-tap timings are not touched, so values
    // set earlier survive.
    m_flags = FLAG_ENABLED;
}

void CTouchPanel::update()
{
    TouchGetState(&m_raw);  // the emulation is never busy
    m_sample.x = m_raw.x;
    m_sample.y = m_raw.y;
    m_sample.touch = m_raw.touching;
    m_sample.validity = m_raw.validity;

    const bool wasTouching = m_flags & FLAG_TOUCHING;
    // Clears the "before" bit and the three events but keeps FLAG_TOUCHING, which still describes
    // the previous frame until it is rewritten below.
    m_flags &= static_cast<u8>(~kStateFlags | FLAG_TOUCHING);
    if (wasTouching) m_flags |= FLAG_TOUCHING_BEFORE;

    const bool touching = isEnabled() && m_sample.touch != 0 && m_sample.validity == 0;
    if (touching)
        m_flags |= FLAG_TOUCHING;
    else
        m_flags &= static_cast<u8>(~FLAG_TOUCHING);
    if (m_sample.touch == 0) m_holdCount = 0;
    // Both edges store the point, so after a release it holds the coordinates sampled in the
    // release frame.
    if (touching != wasTouching) {
        m_pressX = m_sample.x;
        m_pressY = m_sample.y;
    }

    if (touching) {
        // With delay 30 and interval 8 the pulses fall on counts 30, 32, 40 and so on; the first
        // touched frame is added by the wasTouching test.
        const bool pulse = StepRepeatCounter(m_repeatCounter, m_repeatDelay, m_repeatInterval);
        if (pulse || !wasTouching) m_flags |= FLAG_REPEAT;
    } else {
        m_repeatCounter = 0;
    }

    detectDoubleTap(touching);
    detectNewPress(touching);
}

void CTouchPanel::detectDoubleTap(bool touching)
{
    const u16 window = m_doubleTapFrames;
    switch (m_doubleTapState) {
    case 0:
        // Tests the previous frame, so state 1 begins one frame after the touch does.
        if (m_flags & FLAG_TOUCHING_BEFORE) {
            m_doubleTapCounter = 0;
            m_doubleTapState = 1;
        }
        break;
    case 1:  // first touch held: wait for its release within the window
        if (!touching) {
            // With a window of 10, a first touch of 11 frames passes with a count of 9, and one of
            // 12 frames fails with 10.
            m_doubleTapState = m_doubleTapCounter < window ? 2 : 0;
            m_doubleTapCounter = 0;
        } else {
            ++m_doubleTapCounter;
        }
        break;
    case 2:  // released: wait for the second touch within the window
        if (touching) {
            // A second touch that comes too late drops to state 0 and is taken as a new first
            // touch on the next frame.
            m_doubleTapState = m_doubleTapCounter < window ? 3 : 0;
            m_doubleTapCounter = 0;
        } else {
            ++m_doubleTapCounter;
        }
        break;
    default:  // 3: second touch held
        if (!touching) {
            m_doubleTapCounter = 0;
            m_doubleTapState = 0;
        }
        break;
    }
    // Set on each frame the second touch is held, not just on its first.
    if (m_doubleTapState == 3 && touching) m_flags |= FLAG_DOUBLE_TAP;
}

void CTouchPanel::detectNewPress(bool touching)
{
    switch (m_newPressState) {
    case 0:
        if (touching) m_newPressState = 1;
        break;
    case 1:
        m_newPressState = touching ? 2 : 0;
        break;
    default:
        if (!touching) m_newPressState = 0;
        break;
    }
    // State 1 lasts a single frame, so a held touch reports one new press and needs an untouched
    // frame before the next.
    if (m_newPressState == 1) m_flags |= FLAG_NEW_PRESS;
}

void CTouchPanel::getPoint(s16* x, s16* y) const
{
    if (x) *x = m_sample.x;
    if (y) *y = m_sample.y;
}

void CTouchPanel::getPressPoint(s16* x, s16* y) const
{
    if (x) *x = m_pressX;
    if (y) *y = m_pressY;
}

bool CTouchPanel::isTouching() const
{
    // setEnabled leaves FLAG_TOUCHING as it is until the next update, so the enabled bit is tested
    // here too.
    return isEnabled() && (m_flags & FLAG_TOUCHING) && m_sample.validity == 0;
}

bool CTouchPanel::isReleased() const
{
    return (m_flags & FLAG_TOUCHING_BEFORE) && !(m_flags & FLAG_TOUCHING);
}

bool CTouchPanel::isTouchWithin(u32 n)
{
    if (!isEnabled() || m_sample.touch == 0) return false;
    if (m_sample.validity != 0) {
        m_holdCount = 0;
        return false;
    }
    // Counts calls, not frames: several callers in one frame use up the same allowance.
    if (m_holdCount <= n) {
        ++m_holdCount;
        return true;
    }
    return false;  // the count stops past n + 1, so it cannot wrap back to true
}

u16 CTouchPanel::setRepeatDelay(u16 frames)
{
    const u16 previous = m_repeatDelay;
    m_repeatDelay = frames;
    return previous;
}

u16 CTouchPanel::setRepeatInterval(u16 frames)
{
    const u16 previous = m_repeatInterval;
    m_repeatInterval = frames ? frames : 1;
    return previous;
}

u16 CTouchPanel::setDoubleTapFrames(u16 frames)
{
    const u16 previous = m_doubleTapFrames;
    m_doubleTapFrames = frames;
    return previous;
}

void CTouchPanel::setEnabled(bool enabled)
{
    if (enabled)
        m_flags |= FLAG_ENABLED;
    else
        m_flags &= static_cast<u8>(~FLAG_ENABLED);
}

}  // namespace ds
