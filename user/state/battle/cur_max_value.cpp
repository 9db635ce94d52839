/*
 * Changes the current value of a pair within its bounds.
 */
#include "user/state/battle/cur_max_value.h"

#include <algorithm>

s32 CurMaxValue::add(s32 delta)
{
    // std::clamp needs an upper bound not below the lower one, so a negative maximum counts as 0
    // here.
    delta = std::clamp(delta, 0, std::max(maximum, 0));
    // maximum - delta cannot overflow: delta lies in 0..maximum.
    if (maximum - delta >= current) {
        current += delta;
    } else {
        // With 90 of 100 and delta 20, 80 is below 90, so the value becomes 100.
        current = maximum;
    }
    return current;
}

void CurMaxValue::set(s32 value) { current = value >= 0 ? std::min(value, maximum) : 0; }

s32 CurMaxValue::subtract(s32 amount)
{
    const s32 x = std::clamp(amount, 0, std::max(maximum, 0));
    current = x > current ? 0 : current - x;
    return current;
}
