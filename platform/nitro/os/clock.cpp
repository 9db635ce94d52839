/*
 * Reports the host's time as a count of seconds and leaves every calendar and time-of-day field at
 * 0.
 */
#include "platform/nitro/os/clock.h"

#include <ctime>

s32 ClockGetDateTime(ClockDate* date, ClockTime* time)
{
    ClockGetDate(date);
    ClockGetTime(time);
    return 0;
}

s32 ClockGetDate(ClockDate* date)
{
    *date = ClockDate{};
    date->seconds = static_cast<s64>(std::time(nullptr));
    return 0;
}

s32 ClockGetTime(ClockTime* time)
{
    *time = ClockTime{};
    return 0;
}

s64 ClockGetSeconds(const ClockDate* date) { return date->seconds; }
