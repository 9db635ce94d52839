// The rules of a physical attack: whether it hits, its base damage, critical hits, attribute
// and difficulty multipliers, the weapon's added effects, and thrown weapons. Free functions
// called once per target; the damage corrections are applied to their result afterwards.
// Random numbers come from ds::rand16 and ds::rand32 in the order given by each rule.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BaseBattleCharacter;

// The extra attack of command 178 for an attacker (the game-wide value for party members,
// the encounter's for monsters); the battle installs the answer, 0 without one.
using ExtraAttackSource = s32 (*)(const BaseBattleCharacter& attacker);
void setExtraAttackSource(ExtraAttackSource source);

// Hit chance 0-100.
s32 calcHitRate(BaseBattleCharacter& attacker, BaseBattleCharacter& target);
// Damage >= 1, or 0 on a miss (the target's battle flag 8 then set).
s32 calcPhysicalDamage(BaseBattleCharacter& attacker, BaseBattleCharacter& target);
// Base damage before the critical hit.
s32 calcPhysicalBase(BaseBattleCharacter& attacker, BaseBattleCharacter& target);
bool rollCritical(BaseBattleCharacter& attacker, BaseBattleCharacter& target);
// For each set bit of `attack`: x weak multiplier when `weak` has it, x resist multiplier
// when (swap ? weak : resist) has it.
Fixed32 calcAttributeMultiplier(u16 attack, u16 weak, u16 resist, Fixed32 weakMultiplier, Fixed32 resistMultiplier,
                                bool swap);
// Party to monster x 12/10, monster to party x 7/10, unchanged in hard difficulty.
s32 applyDifficulty(s32 damage, s32 attackerSide, s32 targetSide);
// True when the hard-difficulty bit of the game settings is set.
bool isHardDifficulty();
// Rolls both added effects of the attacker's attack block; true when a condition was added.
bool rollAddedEffects(BaseBattleCharacter& attacker, BaseBattleCharacter& target);

s32 calcThrowHitRate(s32 item, BaseBattleCharacter& thrower, BaseBattleCharacter& target);
// True when the throw of the thrower's current item hits `target` (its first target).
bool rollThrowHit(BaseBattleCharacter& thrower, BaseBattleCharacter& target);
s32 calcThrowDamage(BaseBattleCharacter& thrower);

}  // namespace btl
