// The pad: pressed, released, held and auto-repeat views of the pad word, derived once per
// frame by the running part.
#pragma once

#include "platform/base/types.h"
#include "platform/frame/input.h"

namespace ds {

// The buttons of the pad word as the game tests them: the handheld's key bits, the same bits
// the platform's key and button tables play.
inline constexpr u16 kPadA = frame::kPadA;
inline constexpr u16 kPadB = frame::kPadB;
inline constexpr u16 kPadSelect = frame::kPadSelect;
inline constexpr u16 kPadStart = frame::kPadStart;
inline constexpr u16 kPadRight = frame::kPadRight;
inline constexpr u16 kPadLeft = frame::kPadLeft;
inline constexpr u16 kPadUp = frame::kPadUp;
inline constexpr u16 kPadDown = frame::kPadDown;
inline constexpr u16 kPadR = frame::kPadR;
inline constexpr u16 kPadL = frame::kPadL;
inline constexpr u16 kPadX = frame::kPadX;
inline constexpr u16 kPadY = frame::kPadY;
inline constexpr u16 kPadDirections = kPadRight | kPadLeft | kPadUp | kPadDown;

class CPad {
public:
    // Bit of the debug key; pressing it flips the debug toggle.
    static constexpr u16 kDebugKey = frame::kPadDebug;
    static constexpr u32 kButtonCount = 16;

    CPad();
    virtual ~CPad() = default;

    static CPad& instance();

    // Enabled, debug toggle off, repeat delay 30 and interval 8.
    virtual void initialize();
    // Samples the pad word the platform presents and derives the views.
    virtual void read();
    // read (when enabled), then a press of the debug key flips the debug toggle.
    virtual void update();

    // The views; 0 while disabled.
    u16 getTrigger() const { return m_enabled ? m_trigger : 0; }
    u16 getHold() const { return m_enabled ? m_hold : 0; }
    u16 getRelease() const { return m_enabled ? m_release : 0; }
    u16 getRepeat() const { return m_enabled ? m_repeat : 0; }

    // Both return the previous value. An interval of 0 is stored as 1 (the repeat test
    // divides by it).
    u32 setRepeatDelay(u32 frames);
    u32 setRepeatInterval(u32 frames);
    u32 getRepeatDelay() const { return m_repeatDelay; }
    u32 getRepeatInterval() const { return m_repeatInterval; }

    // Frames the button of bit `bit` (0-15) has been held, as counted for auto-repeat.
    u32 getHoldFrames(u32 bit) const { return bit < kButtonCount ? m_holdFrames[bit] : 0; }

    // Read and written directly by game code (menus switch the pad off while they run;
    // scenes save and restore the toggle).
    u8 m_enabled = 1;
    u8 m_debugToggle = 0;

private:
    u16 m_trigger = 0;
    u16 m_release = 0;
    u16 m_hold = 0;
    u16 m_repeat = 0;
    u16 m_previousHold = 0;
    u32 m_holdFrames[kButtonCount] = {};
    u32 m_repeatDelay = 30;
    u32 m_repeatInterval = 8;
};

// One step of the auto-repeat counter shared by the pad and the touch panel: counts a held
// frame (wrapping at interval + 100000 back to 100000) and tells whether this frame pulses
// (the counter equals the delay, or is at least the delay and divisible by the interval).
// The interval is never 0.
bool StepRepeatCounter(u32& counter, u32 delay, u32 interval);

}  // namespace ds
