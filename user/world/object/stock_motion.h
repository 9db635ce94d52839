// The stock motion player: a queue of up to eight motions a character starts one after
// another, filled by event commands.
#pragma once

#include "platform/base/types.h"

namespace object {

class StockMotionPlayer {
public:
    static constexpr s32 kEntries = 8;
    static constexpr s32 kNotStarted = -1;

    struct Entry {
        u8 loop = 1;
        s32 motionId = -1;
        s32 blendFrames = 5;
        // 0 waits for the motion's end, above 0 counts frames, below 0 goes on at once.
        s32 wait = -1;
        u8 playOnce = 0;  // written by event commands (a count of 0); the queue does not read it
    };

    virtual ~StockMotionPlayer() = default;

    void update();

    s32 modelIndex = -1;
    s32 next = kNotStarted;
    Entry entries[kEntries]{};
};

}  // namespace object
