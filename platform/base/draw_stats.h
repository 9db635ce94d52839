// Counts of the GL work the drawing layers issue: texture binds and draw calls. The frame
// benchmarks read them per frame; they cost one add each. Main thread only, as all GL work.
#pragma once

#include "platform/base/types.h"

struct DrawStats {
    u64 textureBinds = 0;
    u64 drawCalls = 0;
};

namespace drawstats {

extern DrawStats g_counts;

inline void CountTextureBind() { ++g_counts.textureBinds; }
inline void CountDrawCall() { ++g_counts.drawCalls; }

}  // namespace drawstats

// The counts since the program started.
inline DrawStats ReadDrawStats() { return drawstats::g_counts; }
