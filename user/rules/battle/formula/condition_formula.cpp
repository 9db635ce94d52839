/*
 * Tests a condition against the target's immunity bits and against the blocking masks of the
 * conditions it already has, then records it in the target's action conditions. The mask version
 * runs the single one bit by bit. The fighter's current condition set is only read here.
 */
#include "user/rules/battle/formula/condition_formula.h"

#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr s32 kConditionRefused = 60;
}

bool canInflictCondition(s32 c, BaseBattleCharacter& target)
{
    if (!BattleParameter::instance().isStateFlag(BattleParameter::kSureCondition)) {
        if ((target.getDefenceBlock()->immunities >> c & 1u) != 0) return false;
    }
    const common::ConditionRecord* record = common::ConditionParameter::instance().find(c);
    const common::ConditionSet* now = target.getConditionSet();
    // A missing record or condition set counts as not blocked.
    if (record && now && ((record->blockingLo & now->lo()) != 0 || (record->blockingHi & now->hi()) != 0)) return false;
    return true;
}

bool inflictCondition(s32 c, BaseBattleCharacter& target)
{
    if (canInflictCondition(c, target)) {
        target.actionConditions.set(c);
        return true;
    }
    target.setBattleFlag(kConditionRefused);
    return false;
}

bool inflictConditionMask(BaseBattleCharacter& target, u64 mask)
{
    bool added = false;
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        // A refused bit doesn't stop the loop, so one call can both add conditions and set flag
        // 60.
        if ((mask >> c & 1u) != 0 && inflictCondition(c, target)) added = true;
    }
    return added;
}

}  // namespace btl
