// Independent reference arithmetic for the fixed-point tests, in long double.
#pragma once

#include <cmath>

#include "platform/base/types.h"

namespace ref {

inline s32 Wrap(long double v)
{
    const long double m = std::fmod(v, 4294967296.0L);
    long double w = m < 0 ? m + 4294967296.0L : m;
    return static_cast<s32>(static_cast<u32>(static_cast<u64>(w)));
}

// The 20.12 product rounded half toward plus infinity.
inline s32 Mul(s32 a, s32 b)
{
    const long double p = static_cast<long double>(a) * static_cast<long double>(b);
    return Wrap(std::floor(p / 4096.0L + 0.5L));
}

inline long double HalfAway(long double v) { return v > 0 ? std::floor(v + 0.5L) : std::ceil(v - 0.5L); }

constexpr long double kPi = 3.14159265358979323846264338327950288L;

}  // namespace ref
