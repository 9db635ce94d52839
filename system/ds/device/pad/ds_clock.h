// Play time in whole seconds, counted from the host clock while the game runs.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/os/clock.h"

namespace ds {

class CClock {
public:
    enum State : u32 { STATE_RUNNING = 0, STATE_PAUSED = 1, STATE_NOT_STARTED = 2 };
    // Play seconds are kept modulo this (the shown maximum is 999:59:58).
    static constexpr u32 kPlaySecondsLimit = 3599999;

    // The host clock reading: 0 on success (ClockGetDateTime's form).
    using HostReader = s32 (*)(ClockDate* date, ClockTime* time);

    explicit CClock(HostReader reader = &ClockGetDateTime) : m_reader(reader) {}
    static CClock& instance();

    // Takes the host reading as reference and runs.
    void start();
    // Paused time is not counted: resuming takes a new reference.
    void setPause(bool pause);
    // Adds the host seconds since the reference (1 when the host clock went back).
    void update();

    u32 getPlaySeconds() const { return m_playSeconds; }
    void setPlaySeconds(u32 seconds) { m_playSeconds = seconds % kPlaySecondsLimit; }
    u32 state() const { return m_state; }

    static u32 toHours(u32 s) { return s / 3600; }
    static u32 toMinutes(u32 s) { return (s % 3600) / 60; }
    static u32 toSeconds(u32 s) { return (s % 3600) % 60; }

private:
    bool readHost(ClockDate* date, ClockTime* time) const { return m_reader(date, time) == 0; }

    HostReader m_reader;
    ClockDate m_date{};
    ClockTime m_time{};
    u32 m_playSeconds = 0;
    u32 m_state = STATE_NOT_STARTED;
};

}  // namespace ds
