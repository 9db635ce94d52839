#include "system/ds/utility/ds_random.h"

#include "platform/nitro/math/random.h"

namespace ds {

namespace {

// The two nominal generators of the handheld; both draw from the one platform source.
const int g_generator16 = 0;
const int g_generator32 = 0;

}  // namespace

void initRandom(u32, u32, u32)
{
    // Once per generator, as the handheld did; both reseed the one source.
    RandomSeedFromTime();
    RandomSeedFromTime();
}

u16 rand16(u16 max) { return RandomBelow(&g_generator16, max); }

u16 getRand16(u16 max) { return rand16(max); }

u32 rand32(u32 max) { return RandomBelowScaled(&g_generator32, max); }

}  // namespace ds
