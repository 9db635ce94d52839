/*
 * Moves a money count in 64 bits before limiting it, so a negative amount works as the opposite
 * operation.
 */
#include "user/rules/money/money.h"

namespace {
u32 held(s64 value)
{
    // 5 - 8 ends here as 0.
    if (value < 0) return 0;
    if (value > kMurnelMax) return kMurnelMax;
    return static_cast<u32>(value);
}
}  // namespace

s32 subMurnelClamped(u32* money, s32 amount)
{
    *money = held(static_cast<s64>(*money) - amount);
    return static_cast<s32>(*money);
}

void addMurnelClamped(u32* money, s32 amount) { *money = held(static_cast<s64>(*money) + amount); }
