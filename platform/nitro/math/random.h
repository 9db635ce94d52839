// The process-wide pseudo-random source of 15-bit values (0..32767) behind the engine's
// random numbers. Every generator handle passed to the draws is ignored: all draws consume
// the one sequence. Not thread-safe: the game draws on the main thread only.
#pragma once

#include "platform/base/types.h"

// Nominal generator of the handheld's interface; ignored.
using RandomHandle = const void*;

// Seeds the source with the current calendar time in seconds.
void RandomSeedFromTime();
// Seeds the source with a given value (tests, replays).
void RandomSeed(u32 seed);
// One raw draw, 0..32767.
u16 RandomDraw15();

// max == 0: 0 without drawing. Otherwise one draw r, r % max.
u16 RandomBelow(RandomHandle generator, u16 max);
// max == 0: 0 without drawing. Otherwise one draw r scaled as r * (1/32768) * max in single
// precision, floored and truncated; lies in 0..max-1 for every max up to 2^24.
u32 RandomBelowScaled(RandomHandle generator, u32 max);
