// Turns an action into the results of its targets: spells with reflection and absorption,
// items, and the drain of a draining weapon. Everything here writes results, battle flags
// and the targets' action conditions; nothing changes HP or conditions directly.
#pragma once

#include "platform/base/types.h"

struct MagicRecord;

namespace btl {

class BaseBattleCharacter;

// The fighters of the battle as the calculation finds them (the character manager).
class FighterRoster {
public:
    virtual ~FighterRoster() = default;
    // The fighter with that id (0-10), or null.
    virtual BaseBattleCharacter* findCharacter(s32 id) const = 0;
    // Party slot 0-4 and monster slot 0-5, or null when empty.
    virtual BaseBattleCharacter* partySlot(s32 slot) const = 0;
    virtual BaseBattleCharacter* monsterSlot(s32 slot) const = 0;
};

// Whether an ability may target a fighter (the command selection's target rules).
class TargetRules {
public:
    virtual ~TargetRules() = default;
    virtual bool canTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability) const = 0;
    // The same rules for an action's own command, as the target was chosen: a command that
    // reaches fallen fighters (63) keeps such a target when the action runs.
    virtual bool canTargetByCommand(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability,
                                    u32 command) const = 0;
};

struct CalculationContext {
    const FighterRoster& roster;
    const TargetRules& targets;
};

bool magicHasCondition(const MagicRecord& m, s32 condition);
void applySpell(const CalculationContext& ctx, BaseBattleCharacter& caster, const MagicRecord& m);
void applySpellByKind(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits);
void applySpellDamage(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits);
void applySpellRecovery(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m, s32 hits);
bool cureConditions(BaseBattleCharacter& caster, BaseBattleCharacter& target, u64 mask);
void applyRevive(BaseBattleCharacter& target, u16 mask16, s32 id);
bool isReflected(BaseBattleCharacter& caster, BaseBattleCharacter& target, const MagicRecord& m);
BaseBattleCharacter* chooseReflectTarget(const CalculationContext& ctx, BaseBattleCharacter& caster,
                                         BaseBattleCharacter& target, const MagicRecord& m);
s32 countReflections(const CalculationContext& ctx, BaseBattleCharacter& caster, s32 id);
void applySpellAbsorb(const CalculationContext& ctx, BaseBattleCharacter& caster, const MagicRecord& m);
s32 absorbFrom(BaseBattleCharacter& target, const MagicRecord& m);
void applyItem(const CalculationContext& ctx, BaseBattleCharacter& user);
void applyItemToTarget(BaseBattleCharacter& user, BaseBattleCharacter& target, s32 item, bool doubled);
void applyDrainAttack(const CalculationContext& ctx, BaseBattleCharacter& attacker);
s32 drainShare(BaseBattleCharacter& target);
// The user's self damage = its darkness cost.
void applyDarknessCost(BaseBattleCharacter& fighter);

}  // namespace btl
