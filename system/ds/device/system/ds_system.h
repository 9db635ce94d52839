// The engine's device-level state shared by every scene: frame rate (what the main loop
// paces to), the vertical-blank countdown, sleep handling, the frame-start tick and the
// system mutex; and the interrupt entries the platform calls.
#pragma once

#include "platform/base/types.h"
#include "platform/os/sync.h"

namespace ds {

class CSystem {
public:
    static constexpr u32 kDefaultFrameRate = 60;

    CSystem() = default;
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    static CSystem& instance();

    // Once at game start-up: language, main background affine state, touch reset and the
    // blank handlers.
    void initialize();

    u32 getFrameRate() const { return m_frameRate; }
    // A rate of 0 is stored as 1 (the countdown and the lock's wait divide by it).
    void setFrameRate(u32 rate) { m_frameRate = rate ? rate : 1; }

    // Vertical-blank countdown = 60 / frame rate.
    void resetBlankCount();
    u8 getBlankCount() const { return m_blankCount; }
    void decrementBlankCount();

    void markFrameStart();
    u64 getFrameTick() const { return m_frameTick; }

    void inhibitSleep(bool on);
    u8 getSleepInhibitCount() const { return m_sleepInhibit; }
    void setSleepEnabled(bool enabled) { m_sleepEnabled = enabled ? 1 : 0; }
    bool isSleepEnabled() const { return m_sleepEnabled != 0; }
    // Once per frame: sleeps while the lid is closed (never on this platform) unless a
    // backup access runs or sleep is inhibited.
    void checkSleep();

    // While set, the vertical-blank handler runs no tasks.
    bool isTaskSuspended() const { return m_taskSuspend != 0; }
    void setTaskSuspended(bool suspended) { m_taskSuspend = suspended ? 1 : 0; }

    // Takes the system mutex, waiting a frame at a time while another thread holds it.
    void lock();
    os::CriticalSection& unlock();

    // The end-of-frame wait for the display interrupt; nothing to wait for here.
    void waitVBlank() {}

    // Back to the start-up values (tests).
    void reset();

private:
    u8 m_sleepInhibit = 0;
    u8 m_sleepEnabled = 1;
    u8 m_blankCount = 1;
    u8 m_taskSuspend = 0;
    u32 m_frameRate = kDefaultFrameRate;
    u64 m_frameTick = 0;
    os::CriticalSection m_mutex;
};

// The low word of the last frame-start tick.
u32 getFrameStartTick();

// Interrupt entries.
void onVBlankIrq();  // tasks (unless suspended), then the countdown
void onHBlankIrq();  // never called on this platform
// Sleep hooks: pause and resume the play-time clock. Nothing triggers them here.
void onSleep();
void onWakeup();

}  // namespace ds
