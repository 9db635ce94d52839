// The handheld's real-time clock on the host: the calendar time of the host in seconds
// since 1970. The handheld's calendar fields have no source here and read 0.
#pragma once

#include "platform/base/types.h"

struct ClockDate {
    s32 year = 0;
    s32 month = 0;
    s32 day = 0;
    s32 week = 0;
    s64 seconds = 0;  // host calendar time, seconds since 1 January 1970
};

struct ClockTime {
    s32 hour = 0;
    s32 minute = 0;
    s32 second = 0;
};

// Clears both records and stores the host's calendar time in the date's seconds. Returns 0.
s32 ClockGetDateTime(ClockDate* date, ClockTime* time);
// The same for the date record alone. Returns 0.
s32 ClockGetDate(ClockDate* date);
// Clears the time record. Returns 0.
s32 ClockGetTime(ClockTime* time);
// The seconds field of the date record.
s64 ClockGetSeconds(const ClockDate* date);
