#include "sound/codec/transfer.h"

namespace KOVA {

bool TransferStartFrame(u32 rate, u32 startMs, bool looping, u32 loopStart, u32 loopEnd, u32 sampleCount,
                        s64* outFrame)
{
    s64 start = static_cast<s64>(rate) * static_cast<s64>(startMs) / 1000;
    if (looping) {
        if (start >= static_cast<s64>(loopEnd)) start = start % static_cast<s64>(loopEnd) + loopStart;
        // The data give no sound start for a start that lands past the loop end again; it
        // begins at the loop start.
        if (start >= static_cast<s64>(loopEnd)) start = loopStart;
    } else if (start >= static_cast<s64>(sampleCount)) {
        return false;
    }
    *outFrame = start;
    return true;
}

}  // namespace KOVA
