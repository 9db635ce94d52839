/*
 * Connects the boss behaviours to their action ids. A switch maps an id to the behaviour object
 * held in the set, and the install step runs through a list of ids and enters each result in the
 * monster holder. The holder receives pointers to members of the set, so the set must outlive the
 * holder's use of them.
 */
#include "user/battle/monster_action/boss_attack_behaviors.h"

#include "user/battle/monster_action/monster_holder.h"

namespace btl {

namespace {
// Must agree with the switch below. An id listed only here would be entered with a null behaviour,
// and one handled only in the switch would not be entered at all.
constexpr s32 kActionIds[] = {
    BossAttackBehaviors::kLegErase,           BossAttackBehaviors::kDrawSword,
    BossAttackBehaviors::kReturnDarkness,     BossAttackBehaviors::kApproach,
    BossAttackBehaviors::kChangeOfExpression, BossAttackBehaviors::kReChangeOfExpression,
    BossAttackBehaviors::kChangeEyeColor,     BossAttackBehaviors::kBarrierChange,
    BossAttackBehaviors::kReverseGassing,     BossAttackBehaviors::kDummyAbility,
    BossAttackBehaviors::kWarpOfDimension,    BossAttackBehaviors::kBigbang,
    BossAttackBehaviors::kCountDawn,          BossAttackBehaviors::kDummyMagic,
    BossAttackBehaviors::kSearchInvader,      BossAttackBehaviors::kLazorSingle,
    BossAttackBehaviors::kLazorAll,
};
}  // namespace

MonsterActionBehaviorBase* BossAttackBehaviors::forAction(s32 actionId)
{
    switch (actionId) {
    case kLegErase: return &legErase;
    case kDrawSword: return &drawSword;
    case kReturnDarkness: return &returnDarkness;
    case kApproach: return &approach;
    case kChangeOfExpression: return &changeOfExpression;
    case kReChangeOfExpression: return &reChangeOfExpression;
    case kChangeEyeColor: return &changeEyeColor;
    case kBarrierChange: return &barrierChange;
    case kReverseGassing: return &reverseGassing;
    case kDummyAbility: return &dummyAbility;
    case kWarpOfDimension: return &warpOfDimension;
    case kBigbang: return &bigbang;
    case kCountDawn: return &countDawn;
    case kDummyMagic: return &dummyMagic;
    case kSearchInvader: return &searchInvader;
    case kLazorSingle: return &lazorSingle;
    case kLazorAll: return &lazorAll;
    default: return nullptr;
    }
}

void installBossAttackBehaviors(BossAttackBehaviors& behaviors, BattleMonsterBehavior& holder)
{
    // For example, id 127 is entered with the address of lazorSingle.
    for (s32 id : kActionIds) holder.setBehavior(id, behaviors.forAction(id));
}

}  // namespace btl
