/*
 * Adjusts a physical hit in place by stepping through the flags, conditions and commands of both
 * fighters. The damage must already be in the target's first result, because each step rescales
 * what the one before left. Along the way it marks the attacker's used darkness and charge, and
 * marks the target's misses, recovery and spent images.
 */
#include "user/rules/battle/formula/physical_corrections.h"

#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr s32 kFlagRunningAway = 6;
constexpr s32 kFlagMist = 30;
constexpr s32 kFlagUsedCharge = 56;
constexpr s32 kFlagUsedDarkness = 57;
constexpr s32 kPowerUp = 23;  // "darkness": physical hits doubled while HP is at least 2
constexpr s32 kImages = 24;
constexpr s32 kNullify = 31;
constexpr u32 kCommandDoubleHit134 = 134;
constexpr u32 kCommandDoubleHit62 = 62;
constexpr u32 kCommandKick = 68;
// Indexed by target count, with 4096 as 1.0: two targets take 0.6 each, six or more 0.2.
constexpr Fixed32 kKickFactors[] = {4096, 4096, 2458, 2048, 1638, 1229, 819};

u32 amountOf(const ActionResult& r) { return static_cast<u32>(r.amount); }
}  // namespace

bool isAbsorbed(u16 elements, u16 absorbBits) { return static_cast<u16>(elements & absorbBits & 0xF7F8) != 0; }

Fixed32 kickFactor(s32 targets)
{
    const s32 i = targets < 0 ? 0 : (targets > 6 ? 6 : targets);
    return kKickFactors[i];
}

void applyPhysicalCorrections(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    ActionResult& r = target.results[0];
    // 7373 is about 1.8.
    if (target.isBattleFlag(kFlagRunningAway)) r.scale(7373);
    if (target.isBattleFlag(flag::kDefending) && r.amount != 0) {
        const u32 half = amountOf(r) >> 1;
        // A hit of 1 stays 1, and an amount of 0 is left alone.
        r.amount = static_cast<s32>(half > 1 ? half : 1);
    }
    if (target.isBattleFlag(flag::kCovering)) {
        const u32 three = 3u * amountOf(r);
        // Three quarters, rounded down but at least 1: 10 becomes 30 / 4 = 7.
        r.amount = three < 4 ? 1 : static_cast<s32>(three >> 2);
    }
    if (target.isBattleFlag(flag::kEnduring)) {
        const u32 quarter = amountOf(r) >> 2;
        r.amount = static_cast<s32>(quarter > 1 ? quarter : 1);
    }
    if (attacker.hasCondition(cond::kBerserk)) r.scale(6144);
    if (attacker.currentAction.command == kCommandDoubleHit134) r.scale(8192);
    if (attacker.currentAction.command == kCommandDoubleHit62) r.scale(8192);
    if (attacker.isBattleFlag(flag::kJumping)) r.scale(8192);
    // The same test adds element 0x0400 in calcPhysicalBase; keep the two in step.
    if (attacker.hasCondition(kPowerUp) && attacker.getHp()->current >= 2 && &attacker != &target) {
        r.scale(8192);
        attacker.setBattleFlag(kFlagUsedDarkness);
    }
    if (attacker.chargeLevel != 0) {
        r.scale(attacker.getChargeMultiplier());
        attacker.setBattleFlag(kFlagUsedCharge);
    }
    if (attacker.currentAction.command == kCommandKick) {
        r.scale(kickFactor(attacker.countCurrentTargets()));
        if (r.amount == 0) r.amount = 1;
    }
    if (target.isBattleFlag(kFlagMist)) target.setBattleFlag(flag::kMissed);
    if (isAbsorbed(attacker.getAttackBlock()->elements, target.getDefenceBlock()->absorbElements)) r.isRecovery = 1;
    // Must follow the steps that raise the amount to 1, or a nullified hit would still do damage.
    if (target.hasCondition(kNullify)) r.amount = 0;
    if (target.hasCondition(kImages)) {
        target.setBattleFlag(flag::kMissed);
        // One image is used up per call, even when mist has already made the hit miss.
        if (target.imageCount > 0) --target.imageCount;
    }
    // The limit is applied last, after the doublings, and to the other results too.
    for (ActionResult& each : target.results) each.amount = attacker.capDamage(each.amount);
}

}  // namespace btl
