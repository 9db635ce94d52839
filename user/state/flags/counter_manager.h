// The game-wide event counters: 100 signed 32-bit values that scripts count with.
#pragma once

#include "platform/base/types.h"

namespace evt {

class CounterManager {
public:
    static constexpr s32 kCounterCount = 100;

    static CounterManager& instance();

    // Scripts name a counter by (bank, index): slot 3 x bank + index, so the banks overlap
    // (bank 1, index 0 is slot 3). A pair whose slot is outside 0-99 is a fatal check.
    static bool isValid(u32 bank, u32 index);
    static s32 slotOf(u32 bank, u32 index);
    static s32 get(u32 bank, u32 index) { return get(slotOf(bank, index)); }
    static void set(u32 bank, u32 index, s32 value) { set(slotOf(bank, index), value); }
    static s32 increment(u32 bank, u32 index) { return add(slotOf(bank, index), 1); }
    static s32 decrement(u32 bank, u32 index) { return add(slotOf(bank, index), -1); }

    // An index outside 0-99 is a fatal check.
    static s32 get(s32 index);
    static void set(s32 index, s32 value);
    // Adds with wrap-around (the scripts' own arithmetic) and returns the new value.
    static s32 add(s32 index, s32 delta);
    static void clearAll();

private:
    static s32& at(s32 index);

    s32 m_counters[kCounterCount] = {};
};

}  // namespace evt
