/*
 * Keeps three tables in step by display index, giving the condition to test, the icon cell and the
 * name message, and finds the next index a fighter shows. The search goes through matches, which
 * gets its condition id from conditionOf. An entry's position is its place in the display order,
 * so it must move in all the tables together.
 */
#include "user/battle/battle_status/condition_display.h"

#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr s32 kConditions[ConditionDisplay::kTestedByCondition] = {33, 3,  16, 1, 0,  32, 8,  11, 5,  7, 13,
                                                                   17, 29, 2,  14, 37, 38, 4,  6, 12, 15};
constexpr s32 kIcons[ConditionDisplay::kCount] = {44, 3,  16, 1,  0,  43, 8,  11, 5,  7,  13, 17, 50, 2,  14, 48, 49,
                                                  4,  6,  12, 15, 51, 52, 20, 21, 22, 18, 34, 35, 0,  45, 46, 47, 53};
constexpr u32 kNames[ConditionDisplay::kCount] = {
    70333, 70303, 70316, 70301, 70300, 70332, 70308, 70311, 70305, 70307, 70313, 70317,
    70329, 70302, 70314, 70337, 70338, 70304, 70306, 70312, 70315, 70390, 70391, 70320,
    70321, 70322, 70318, 70323, 70324, 70330, 70334, 70335, 70336, 70331};
}  // namespace

s32 ConditionDisplay::conditionOf(s32 index)
{
    return index >= 0 && index < kTestedByCondition ? kConditions[index] : kNone;
}

s32 ConditionDisplay::iconCell(s32 index) { return index >= 0 && index < kCount ? kIcons[index] : kNone; }

u32 ConditionDisplay::nameMessage(s32 index) { return index >= 0 && index < kCount ? kNames[index] : 0; }

bool ConditionDisplay::matches(const BaseBattleCharacter& fighter, s32 index)
{
    const s32 c = conditionOf(index);
    return c >= 0 && fighter.hasCondition(c);
}

s32 ConditionDisplay::next(const BaseBattleCharacter& fighter, s32 from)
{
    for (s32 i = 0; i < kCount; ++i) {
        // The start itself is tried first, a negative one as 0: from 19 the order is 19 to 33,
        // then 0 to 18.
        const s32 index = ((from < 0 ? 0 : from) + i) % kCount;
        if (matches(fighter, index)) return index;
    }
    return kNone;
}

}  // namespace btl
