// The handheld's fixed-point scalar formats and operations. Results, rounding and corner
// cases are those the game was tuned against: products are formed in 64 bits and rounded
// half up, sums wrap modulo 2^32, and division by zero returns the first argument.
#pragma once

#include "platform/base/types.h"

// Signed 20.12 fixed point (4096 = 1.0).
using Fixed32 = s32;
// Signed 4.12 fixed point: sines, cosines, vertex coordinates, normals.
using Fixed16 = s16;
// Unsigned angle, 65,536 steps per turn (16384 = 90 degrees).
using AngleIndex = u16;

constexpr Fixed32 kFixedOne = 4096;
constexpr int kFixedShift = 12;

// Integer <-> Fixed32 conversions without rounding.
constexpr Fixed32 IntToFixed(s32 v) { return static_cast<Fixed32>(static_cast<u32>(v) << kFixedShift); }

// Product of two 20.12 values: the 64-bit product rounded as (p + 2048) >> 12, low 32 bits.
// Ties go toward plus infinity (-0.5 unit rounds to 0, +0.5 to +1).
constexpr Fixed32 FixedMul(Fixed32 a, Fixed32 b)
{
    return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>((static_cast<s64>(a) * b + 2048) >> 12)));
}

// Sum and difference modulo 2^32 (the handheld's registers wrap; C++ signed overflow does not).
constexpr Fixed32 FixedAdd(Fixed32 a, Fixed32 b)
{
    return static_cast<Fixed32>(static_cast<u32>(a) + static_cast<u32>(b));
}
constexpr Fixed32 FixedSub(Fixed32 a, Fixed32 b)
{
    return static_cast<Fixed32>(static_cast<u32>(a) - static_cast<u32>(b));
}
constexpr Fixed32 FixedNeg(Fixed32 a) { return static_cast<Fixed32>(0u - static_cast<u32>(a)); }

// (a << 12) / b in 64 bits truncated toward zero, low 32 bits; b == 0 returns a unchanged.
Fixed32 FixedDiv(Fixed32 a, Fixed32 b);

// (a << 32) / b in 64 bits truncated toward zero (a 32.32 quotient); b == 0 returns a
// sign-extended, not shifted.
s64 FixedDivWide(Fixed32 a, Fixed32 b);

// Low 64 bits of a * v plus 2^31, shifted right by 32, low 32 bits: a times a value with
// 32 fraction bits, rounded half up. FixedMulWide(s, FixedDivWide(n, d)) is s * n / d.
s32 FixedMulWide(s32 a, s64 v);
// The same with v given as its low and high words.
s32 FixedMulWide(s32 a, u32 vLow, s32 vHigh);

// a / b truncated toward zero; b == 0 returns a. Never given INT_MIN / -1.
s32 IntDivSafe(s32 a, s32 b);
// Remainder with the sign of a; b == 0 returns a.
s32 IntModSafe(s32 a, s32 b);

// Square root of a non-negative 20.12 value through single and double precision, truncated.
Fixed32 FixedSqrt(Fixed32 x);

// x >> 12, arithmetic: rounds toward minus infinity (-1 gives -1).
constexpr s32 FixedToInt(Fixed32 x) { return x >> kFixedShift; }
