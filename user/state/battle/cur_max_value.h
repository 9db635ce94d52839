// A {current, maximum} pair, the HP and MP of the character records.
#pragma once

#include "platform/base/types.h"

struct CurMaxValue {
    s32 current;
    s32 maximum;

    // Adds delta clamped to 0..maximum (a negative delta adds nothing); the current value
    // never passes the maximum. Returns the new current value.
    s32 add(s32 delta);
    // value >= 0: current = min(value, maximum); a negative value sets 0.
    void set(s32 value);
    // current -= amount clamped to 0..maximum, never below 0. Returns the new current value.
    s32 subtract(s32 amount);
};
static_assert(sizeof(CurMaxValue) == 8);
