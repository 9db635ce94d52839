/*
 * Play time is the sum of gaps between host clock readings. A reference reading is stored on start
 * and on resume, and a running update adds the seconds since it, then moves it forward.
 */
#include "system/ds/device/pad/ds_clock.h"

namespace ds {

CClock& CClock::instance()
{
    static CClock clock;
    return clock;
}

void CClock::start()
{
    if (readHost(&m_date, &m_time)) m_state = STATE_RUNNING;
}

void CClock::setPause(bool pause)
{
    if (pause) {
        m_state = STATE_PAUSED;
        return;
    }
    m_state = STATE_RUNNING;
    ClockDate date;
    ClockTime time;
    if (readHost(&date, &time)) {
        m_date = date;
        m_time = time;
    }
}

void CClock::update()
{
    ClockDate date;
    ClockTime time;
    if (!readHost(&date, &time) || m_state != STATE_RUNNING) return;
    const s64 now = ClockGetSeconds(&date);
    const s64 then = ClockGetSeconds(&m_date);
    // A -1 from either date leaves the count and the reference unchanged.
    if (now == -1 || then == -1) return;
    // A clock set back never subtracts play time; it counts as one second.
    const u64 elapsed = now >= then ? static_cast<u64>(now) - static_cast<u64>(then) : 1u;
    // Wraps at the limit: 3599998 plus 2 gives 1.
    m_playSeconds = static_cast<u32>((m_playSeconds + elapsed % kPlaySecondsLimit) % kPlaySecondsLimit);
    m_date = date;
    m_time = time;
}

}  // namespace ds
