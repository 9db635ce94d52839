// The monster book's pace: while the book runs the game steps 15 times a second and the pad
// repeats after half its usual delay and interval; leaving gives back what was there.
#pragma once

#include "platform/base/types.h"

namespace mr {

inline constexpr u32 kBookFrameRate = 15;
inline constexpr u32 kGameFrameRate = 30;

class MRBookPace {
public:
    void enter();
    // Frame rate 30 and the pad's noted repeat delay and interval.
    void leave();

private:
    u32 repeatDelay_ = 0;
    u32 repeatInterval_ = 0;
};

}  // namespace mr
