// Seeds that script the random draws of a test: the first seed whose draws give the wanted
// values.
#pragma once

#include <gtest/gtest.h>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"

namespace fightertest {

// The first seed for which `draw` (run right after seeding) returns `wanted`.
template <typename Draw>
u32 SeedFor(Draw draw, u32 wanted, u32 limit = 2000000)
{
    for (u32 seed = 1; seed < limit; ++seed) {
        RandomSeed(seed);
        if (draw() == wanted) return seed;
    }
    ADD_FAILURE() << "no seed draws " << wanted;
    return 0;
}

// A seed whose first ds::rand32 (max) draw is `wanted`.
inline u32 Rand32Seed(u32 max, u32 wanted)
{
    return SeedFor([max] { return ds::rand32(max); }, wanted);
}

}  // namespace fightertest
