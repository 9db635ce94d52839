// What the movie player is doing, for the program's diagnostics and for tests, and the
// clock it paces with.
#pragma once

#include "platform/base/types.h"

struct MoviePlayerStatus {
    bool hasInput;            // a movie is open
    bool hasAudio;            // its sound reaches the mixer
    bool playing, restart, ended, musicFinished, audioHookPending;
    s32 width, height;        // the movie's picture size
    s32 destX, destY, destWidth, destHeight;  // where pictures are drawn, window pixels
    double framesPerSecond, durationSeconds;
    s32 frameCount;           // printed estimate from the duration
    u32 framesStepped;        // decode steps since open
    s32 uploadIndex, displayIndex;
    s32 audioRate, audioChannels;  // what the ring holds: signed 16-bit at this rate
    u32 ringSize;             // bytes
    u32 ringWrite, ringRead;  // offsets from the ring's base
};

MoviePlayerStatus MoviePlayerGetStatus();

// Replaces the performance counter (tests pace against a clock they move themselves).
// Null returns to SDL's counter and frequency.
void MoviePlayerSetClock(u64 (*counter)(), u64 frequency);
