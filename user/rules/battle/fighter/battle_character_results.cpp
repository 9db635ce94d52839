// The action records on the fighter and the application of hit results to HP, MP and
// conditions.
#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
// Gives access to the fighter's action and result records and turns results into changes of HP, MP
// and conditions. applyActionResult() walks the results in order, with a death and near-death
// check after each one, and calls afterResultsApplied() once at the end. applySelfDamage() takes
// the same closing steps for a single amount held on the fighter.
constexpr const char* kSrc = "user/battle/battle_character";
}

BattleAction* BaseBattleCharacter::getAction(u32 i)
{
    ORV_ASSERT_INDEX(kSrc, i < 2);
    return &actions[i];
}

ActionResult* BaseBattleCharacter::getResult(u32 i)
{
    ORV_ASSERT_INDEX(kSrc, i < kResultCount);
    return &results[i];
}

// Returns the slot already holding this id, so a repeated call adds no second entry. When no slot
// is free it halts.
u32 BaseBattleCharacter::addSelfAsTarget()
{
    for (u32 i = 0; i < BattleAction::kTargetCount; ++i) {
        if (currentAction.targets[i] == id) return i;
    }
    const s32 slot = currentAction.firstFreeTarget();
    if (slot < 0) OS_PanicHalt(kSrc, __LINE__, "ターゲットが設定できません\n");
    currentAction.targets[slot] = id;
    return static_cast<u32>(slot);
}

// Integer division rounds the quarter down: with a maximum of 103 the threshold is 25, so 25
// counts as low and 26 does not.
bool BaseBattleCharacter::lowHpOf(const CurMaxValue& value) const { return value.current <= (value.maximum * 25) / 100; }

// Reads hp as it stands, without getHp() and its clamping. At 0 HP it returns before the
// near-death mark; the mark is set here but not removed when HP rises.
bool BaseBattleCharacter::checkDeathAfterResult()
{
    if (hp.current == 0) {
        die();
        return true;
    }
    if (lowHpOf(hp)) {
        if (common::ConditionSet* set = getConditionSet()) set->set(cond::kNearDeath);
    }
    return false;
}

bool BaseBattleCharacter::applyActionResult()
{
    bool died = false;
    for (const ActionResult& r : results) {
        if (r.isRecovery == 0) {
            if (r.isMp != 0) {
                if (r.amount != 0) loseMp(r.amount);
            } else if (r.amount != 0) {
                if (hp.current != 0) loseHp(r.amount);
                // Must run before checkDeathAfterResult(), which would otherwise see 0 HP and call
                // die().
                if (isBattleFlag(flag::kCannotDie) && hp.current == 0) hp.current = hp.maximum < 1 ? hp.maximum : 1;
                if (holding != 0) cancelPairPartner();
            }
            common::ConditionSet* set = getConditionSet();
            // A hit wakes the fighter unless this same action inflicts sleep, which would
            // otherwise be undone at once. Confusion below follows the same rule. Both also apply
            // to MP damage and to an amount of 0.
            if (set && isBattleFlag(flag::kWakesUp) && !actionConditions.test(cond::kSleep)) set->clear(cond::kSleep);
            if (set && isBattleFlag(flag::kPhysicalHit) && !actionConditions.test(cond::kConfusion)) {
                set->clear(cond::kConfusion);
            }
        } else if (r.isMp == 0) {
            hp.add(r.amount);
        } else if (mp) {
            mp->add(r.amount);
        }
        if (checkDeathAfterResult()) died = true;
    }
    afterResultsApplied();
    return died;
}

void BaseBattleCharacter::applySelfDamage()
{
    if (hp.current != 0) {
        if (!hasCondition(cond::kUndead)) {
            loseHp(selfDamage);
            if (isBattleFlag(flag::kCannotDie) && hp.current == 0) hp.current = hp.maximum < 1 ? hp.maximum : 1;
        } else {
            // For an undead fighter the self damage heals instead.
            hp.add(selfDamage);
        }
    }
    checkDeathAfterResult();
    afterResultsApplied();
}

// A tenth of the current HP, held to 1..9, bounds the draw: 57 HP gives 5, 250 HP gives 9 and 4 HP
// gives 1. The added 1 turns a draw of 0 into 1 HP, and the maximum caps the outcome.
void BaseBattleCharacter::rollNearDeathHp()
{
    s32 v = hp.current / 10;
    v = v < 1 ? 1 : (v > 9 ? 9 : v);
    const s32 rolled = static_cast<s32>(ds::rand32(static_cast<u32>(v))) + 1;
    hp.current = rolled < hp.maximum ? rolled : hp.maximum;
}

}  // namespace btl
