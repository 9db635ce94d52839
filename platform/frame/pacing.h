// Frame pacing of the main loop on the performance counter.
//
// Each iteration is given 1 / frame rate seconds. The deadlines are kept in counter ticks and
// follow one another from a fixed origin, so a late wake-up shortens the next sleep instead
// of adding up: 30 frames per second stay 30.00 over any length of play. A delay is slept
// only when it is positive and below one second; an iteration that used up its budget is not
// delayed, and the next one's budget then counts from its own start.
#pragma once

#include "platform/base/types.h"

namespace frame {

// The clock the loop paces itself by. The host's is the performance counter with a blocking
// sleep; a headless run or a test can give the loop a clock of its own.
class PacingClock {
public:
    virtual ~PacingClock() = default;
    virtual u64 Now() = 0;              // counter ticks
    virtual u64 TicksPerSecond() = 0;   // constant for the clock's life, at least 1
    virtual void Sleep(u64 ticks) = 0;  // blocks for about that long; never spins
};

// The performance counter (platform/os) and a nanosecond sleep.
PacingClock& HostPacingClock();

class FramePacer {
public:
    // At the start of an iteration.
    void BeginIteration(PacingClock& clock);
    // At its end: sleeps until the frame's deadline when that lies less than a second ahead.
    // A rate below 1 never sleeps. Returns the ticks slept (0 when none).
    u64 EndIteration(PacingClock& clock, s32 frameRate);

private:
    u64 start_ = 0;      // this iteration's start
    u64 origin_ = 0;     // the deadlines count from here
    u64 frames_ = 0;     // frames paced since the origin (below the rate)
    s32 rate_ = 0;       // the rate the deadlines are for; 0: none yet
};

}  // namespace frame
