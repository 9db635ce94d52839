// The order in which the status display shows conditions: per display index the condition
// it tests, its icon cell and its name message.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;

struct ConditionDisplay {
    static constexpr s32 kCount = 34;
    static constexpr s32 kTestedByCondition = 21;  // indexes 0-20 test a condition
    static constexpr s32 kNone = -1;

    // The condition id of an index 0-20, else -1.
    static s32 conditionOf(s32 index);
    static s32 iconCell(s32 index);
    static u32 nameMessage(s32 index);
    // Whether the fighter shows the index (indexes 21-33 never match here).
    static bool matches(const BaseBattleCharacter& fighter, s32 index);
    // The first index from `from` on that the fighter shows, wrapping once; -1 when none.
    static s32 next(const BaseBattleCharacter& fighter, s32 from);
};

}  // namespace btl
