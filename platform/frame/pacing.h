// Frame pacing of the main loop.
#pragma once

#include "platform/base/types.h"

namespace frame {

// Milliseconds to sleep after an iteration that took `elapsedMs` at `frameRate` frames per
// second: 1000 / rate - elapsed, slept only when it lies in 1..999 (0 otherwise). A rate
// below 1 never sleeps.
inline u32 PacingDelay(u32 elapsedMs, s32 frameRate)
{
    if (frameRate < 1) {
        return 0;
    }
    const s64 delay = static_cast<s64>(1000 / frameRate) - static_cast<s64>(elapsedMs);
    return delay >= 1 && delay <= 999 ? static_cast<u32>(delay) : 0;
}

}  // namespace frame
