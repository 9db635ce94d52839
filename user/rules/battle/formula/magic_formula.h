// The rules of spells and abilities that use the magic record: magic damage, status
// conditions and their rate, HP recovery, fang items, and three small HP rules.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

struct MagicRecord;

namespace btl {

class BaseBattleCharacter;

s32 calcMagicBase(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, bool usesIntellect);
Fixed32 calcMagicAttributeMultiplier(u16 elements, u16 weak, u16 resist, bool swap);
// ((base - 10 n) x 4096) / 100 for a splitting spell on n != 1 targets (never below 0),
// else 4096.
Fixed32 calcMultiTargetFactor(s32 targets, s32 basePercent, s32 ability);
// Damage, not capped (the caller caps it).
s32 calcMagicDamage(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, s32 hits);
s32 calcStatusRate(s32 hit, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, bool split);
bool inflictAbilityConditions(const MagicRecord* magic, BaseBattleCharacter& caster, BaseBattleCharacter& target,
                              s32 targets);
bool applyAbilityConditions(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets);
s32 calcRecoveryBase(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target);
s32 calcRecovery(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, s32 hits);
s32 calcFangDamage(s32 item, BaseBattleCharacter& user, BaseBattleCharacter& target);
// HP the darkness state costs its user: a tenth of the maximum, leaving at least 1.
s32 calcDarknessCost(BaseBattleCharacter& fighter);
s32 calcPoisonDamage(BaseBattleCharacter& fighter);
// 0-2: one for HP ratios within 0.2 of each other, one for MP ratios.
s32 calcSyncLevel(BaseBattleCharacter& a, BaseBattleCharacter& b);

}  // namespace btl
