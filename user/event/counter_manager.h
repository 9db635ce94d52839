// The game-wide event counters: 100 signed 32-bit values that scripts count with.
#pragma once

#include "platform/base/types.h"

namespace evt {

class CounterManager {
public:
    static constexpr s32 kCounterCount = 100;

    static CounterManager& instance();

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
