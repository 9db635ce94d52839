// The engine's random numbers: two nominal generators over the platform's one 15-bit source.
#pragma once

#include "platform/base/types.h"

namespace ds {

// Seeds the source from the calendar time (the arguments are ignored).
void initRandom(u32 a = 0, u32 b = 0, u32 c = 0);
// [0, max): the draw modulo max; 0 for max 0 without drawing.
u16 rand16(u16 max);
u16 getRand16(u16 max);
// [0, max): the draw scaled by max / 32768 in single precision; 0 for max 0 without drawing.
u32 rand32(u32 max);

}  // namespace ds
