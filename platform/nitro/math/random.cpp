#include "platform/nitro/math/random.h"

#include <cmath>
#include <ctime>

namespace {

// The classic portable linear congruential generator with 15-bit outputs. glibc's rand
// gives 31 bits, which the scaled draw (r / 32768) cannot take, so the source is our own.
u32 g_state = 1;

}  // namespace

void RandomSeedFromTime() { RandomSeed(static_cast<u32>(std::time(nullptr))); }

void RandomSeed(u32 seed) { g_state = seed; }

u16 RandomDraw15()
{
    g_state = g_state * 1103515245u + 12345u;
    return static_cast<u16>((g_state >> 16) & 0x7FFF);
}

u16 RandomBelow(RandomHandle, u16 max)
{
    if (max == 0) return 0;
    return static_cast<u16>(RandomDraw15() % max);
}

u32 RandomBelowScaled(RandomHandle, u32 max)
{
    if (max == 0) return 0;
    const float r = static_cast<float>(RandomDraw15());
    const float f = r * (1.0f / 32768.0f) * static_cast<float>(max);
    const float floored = static_cast<float>(std::floor(static_cast<double>(f)));
    return static_cast<u32>(floored);  // below max (< 2^32) for every max
}
