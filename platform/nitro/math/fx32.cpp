#include "platform/nitro/math/fx32.h"

#include <cmath>

Fixed32 FixedDiv(Fixed32 a, Fixed32 b)
{
    if (b == 0) return a;
    return static_cast<Fixed32>(static_cast<u32>((static_cast<s64>(a) * 4096) / b));
}

s64 FixedDivWide(Fixed32 a, Fixed32 b)
{
    if (b == 0) return a;
    // a * 2^32 fits in 64 bits for every 32-bit a; the quotient only overflows for b = -1
    // with a = INT_MIN, which the handheld's divider wraps as well.
    const s64 num = static_cast<s64>(static_cast<u64>(static_cast<s64>(a)) << 32);
    if (b == -1) return static_cast<s64>(0ull - static_cast<u64>(num));
    return num / b;
}

s32 FixedMulWide(s32 a, s64 v)
{
    const u64 p = static_cast<u64>(static_cast<s64>(a)) * static_cast<u64>(v) + (1ull << 31);
    // Arithmetic shift of the wrapped 64-bit value.
    return static_cast<s32>(static_cast<u32>(static_cast<u64>(static_cast<s64>(p) >> 32)));
}

s32 FixedMulWide(s32 a, u32 vLow, s32 vHigh)
{
    return FixedMulWide(a, static_cast<s64>((static_cast<u64>(static_cast<u32>(vHigh)) << 32) | vLow));
}

s32 IntDivSafe(s32 a, s32 b)
{
    if (b == 0) return a;
    if (b == -1) return static_cast<s32>(0u - static_cast<u32>(a));  // INT_MIN wraps, no trap
    return a / b;
}

s32 IntModSafe(s32 a, s32 b)
{
    if (b == 0) return a;
    if (b == -1) return 0;
    return a % b;
}

Fixed32 FixedSqrt(Fixed32 x)
{
    if (x <= 0) return 0;  // defined for x >= 0 only; the square root of a negative is not taken
    const float scaled = static_cast<float>(x) * 4096.0f;
    const float root = static_cast<float>(std::sqrt(static_cast<double>(scaled)));
    return static_cast<Fixed32>(root);  // at most 2^27.5: fits
}
