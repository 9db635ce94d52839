/*
 * Decides whether a physical attack hits and how much it does, with separate, simpler rules for
 * thrown weapons. calcPhysicalDamage is the main path: hit test, base damage, critical roll, then
 * the weapon's added conditions. It returns the amount but writes misses, weakness and criticals
 * as battle flags on the fighters. Multipliers are fixed point with 4096 as 1.0. The attribute
 * multiplier and the difficulty rule also serve the magic formulas.
 */
#include "user/rules/battle/formula/physical_formula.h"

#include "system/ds/utility/ds_random.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/condition_formula.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr u32 kCommandAlwaysHits = 25;
constexpr u32 kCommandPierce = 31;       // skips the hit test against monsters 176 and 226
constexpr u32 kCommandExtraAttack = 178;
constexpr s32 kExtraAttackLimit = 999;
constexpr u32 kSetAbilityReversal = 167;
constexpr s32 kBlindness = 7;
constexpr s32 kPowerUp = 23;             // physical attacks gain element 0x400
constexpr s32 kFlagWeakness = 28;
constexpr s32 kFlagCritical = 15;
constexpr s32 kFlagTookCritical = 31;
constexpr u8 kHardDifficultyBit = 0x10;  // settings byte 1
constexpr u32 kStateTornado = 15;        // battle state flag of the tornado boost
constexpr s32 kMaxDamage = 99999;
constexpr Fixed32 kRandomMax = 5324;

// Null until setExtraAttackSource is called; without it the extra-attack command uses the plain
// attack value.
ExtraAttackSource g_extraAttack = nullptr;

bool reversal(BaseBattleCharacter& f) { return f.hasSetAbility(kSetAbilityReversal) && f.isLowHp(); }

// Blindness cuts the rate to a tenth, 85 to 8. The switches come after it, and sure-hit is tested
// last, so it wins over both blindness and sure-miss.
s32 clampHit(s32 hit, const BaseBattleCharacter& attacker)
{
    if (attacker.hasCondition(kBlindness)) hit /= 10;
    const FlagBits32& switches = FlagBits32::instance();
    if (switches.isOn(FlagBits32::kSurelyMiss)) hit = 0;
    if (switches.isOn(FlagBits32::kSurelyHit)) hit = 100;
    return hit < 0 ? 0 : (hit > 100 ? 100 : hit);
}

s32 hitRateFrom(s32 first, BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    const s32 agility = attacker.getStats()->agility;
    const s32 targetAgility = target.getStats()->agility;
    // A first value of 70 with agility 30 against 25 and evade 15 gives 70 + 20 + 30 - 25 - 15 =
    // 80.
    return clampHit(first + 20 + agility - targetAgility - target.getDefenceBlock()->evade, attacker);
}

s32 trunc32(s64 v) { return static_cast<s32>(static_cast<u32>(static_cast<u64>(v))); }
}  // namespace

void setExtraAttackSource(ExtraAttackSource source) { g_extraAttack = source; }

s32 calcHitRate(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    return hitRateFrom(static_cast<s16>(attacker.getAttackBlock()->hitRate), attacker, target);
}

// Multiplies one factor for each attack bit found among the target's bits, so matches compound:
// two weak elements at 1.5 give 4096, 6144, then 9216 (2.25). A bit both weak and resisted takes
// both factors. With swap set, resist is ignored and weak bits take both.
Fixed32 calcAttributeMultiplier(u16 attack, u16 weak, u16 resist, Fixed32 weakMultiplier, Fixed32 resistMultiplier,
                                bool swap)
{
    // 64-bit products: six weak factors of 2.0 would pass 32 bits.
    s64 m = 4096;
    for (u32 b = 0; b < 16; ++b) {
        const u16 bit = static_cast<u16>(1u << b);
        if ((attack & bit) == 0) continue;
        if ((weak & bit) != 0) m = (m * weakMultiplier) >> 12;
        if (((swap ? weak : resist) & bit) != 0) m = (m * resistMultiplier) >> 12;
        if (m > 0x7FFFFFFF) m = 0x7FFFFFFF;  // saturates at the largest multiplier
    }
    return static_cast<Fixed32>(m);
}

bool isHardDifficulty() { return (gpGetGameParameter()->getSetting(1) & kHardDifficultyBit) != 0; }

s32 applyDifficulty(s32 damage, s32 attackerSide, s32 targetSide)
{
    // Hard difficulty is the unscaled case. Otherwise 100 damage becomes 120 from party to monster
    // and 70 from monster to party; within one side it stays as it is.
    if (isHardDifficulty()) return damage;
    if (attackerSide == BaseBattleCharacter::kSideParty && targetSide == BaseBattleCharacter::kSideMonster) {
        return trunc32(static_cast<s64>(damage) * 12 / 10);
    }
    if (attackerSide == BaseBattleCharacter::kSideMonster && targetSide == BaseBattleCharacter::kSideParty) {
        return trunc32(static_cast<s64>(damage) * 7 / 10);
    }
    return damage;
}

bool rollCritical(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    s32 c = attacker.getStats()->agility - target.getStats()->agility + 5;
    // Doubled before the cap, so reversal can't pass 25: agility 40 against 32 gives 13, doubled
    // to 26, held at 25.
    if (reversal(attacker)) c *= 2;
    c = c < 0 ? 0 : (c > 25 ? 25 : c);
    const u32 r = ds::rand32(100);
    // Set after the cap, which would otherwise cut it back to 25.
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyCritical)) c = 100;
    return r < static_cast<u32>(c);
}

s32 calcPhysicalBase(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    const AttackBlock attack = *attacker.getAttackBlock();
    const DefenceBlock defence = *target.getDefenceBlock();
    const u16 weak = target.getMagicBlock()->weakElements;
    const s32 strength = attacker.getStats()->strength;
    const s32 level = attacker.getLevel();
    const s32 vitality = target.getStats()->vitality;
    const s32 targetLevel = target.getLevel();

    const u32 r = ds::rand32(301);
    // A draw of 0 to 300 becomes a factor of 1.0 to 1.3.
    Fixed32 rm = static_cast<Fixed32>((r * 4096u) / 1000u + 4096u);
    if (FlagBits32::instance().isOn(FlagBits32::kPhysicsRandomMax)) rm = kRandomMax;

    u16 elements = attack.elements;
    if (attacker.hasCondition(kPowerUp) && attacker.getHp()->current >= 2 && &attacker != &target) elements |= 0x0400;
    // Absorbed elements, or element 0x0004 against race bit 0x100, turn the multipliers round. The
    // 0x0400 added above counts in this test.
    const bool swap = (elements & defence.absorbElements & 0xF7F8) != 0 ||
                      ((target.getRaceBits() & 0x100) != 0 && (elements & 0x0004) != 0);
    s32 power = attack.attack;
    if (attacker.currentAction.command == kCommandExtraAttack && g_extraAttack) {
        const s32 extra = g_extraAttack(attacker);
        power += extra > kExtraAttackLimit ? kExtraAttackLimit : extra;
    }
    const bool strong = (defence.resistElements & 0x1000) != 0;
    const Fixed32 em = calcAttributeMultiplier(static_cast<u16>(elements & 0xE7F8), weak, defence.resistElements,
                                               strong ? 8192 : 6144, strong ? 1024 : 2048, swap);
    if (em > 4096) target.setBattleFlag(kFlagWeakness);
    // Races go through the same function as elements, with the target's race bits as the weak side
    // and its race guard as the resisting side.
    const Fixed32 rc = calcAttributeMultiplier(attack.races, target.getRaceBits(), defence.raceGuard, 6144, 2048, swap);
    const Fixed32 to =
        (elements & 0x0020) != 0 && BattleParameter::instance().isStateFlag(kStateTornado) ? 6144 : 4096;
    const Fixed32 rv = reversal(attacker) ? 8192 : 4096;
    Fixed32 ro = 4096;
    if (!attacker.isBattleFlag(flag::kJumping)) {
        // Row 1 applies the weapon's factors, one for the attacker's row and one for the target's.
        // Two factors of 2048 multiply to 1024, a quarter. A jumping attacker skips both.
        const s64 own = attacker.getRow() == 1 ? attack.backRowFactor : 4096;
        const s64 theirs = target.getRow() == 1 ? attack.targetBackRowFactor : 4096;
        ro = static_cast<Fixed32>((own * theirs) >> 12);
    }

    // A divisor of 0 (no vitality, defence or level) is taken as 1.
    const s32 divisor = vitality + defence.defence + targetLevel;
    // Level 30, strength 40 and power 50 over a divisor of 100 give 600. A random factor of 4710
    // makes that 689, and a weakness of 1.5 makes it 1033.
    const s32 base = static_cast<s32>(static_cast<s64>(level) * strength * power / (divisor < 1 ? 1 : divisor));
    s64 v = static_cast<s64>(base) * rm / 4096;
    v = (v * em) >> 12;
    v = (v * rc) >> 12;
    v = (v * to) >> 12;
    v = (v * rv) >> 12;
    v = (v * ro) >> 12;
    s32 d = applyDifficulty(trunc32(v), attacker.getSide(), target.getSide());
    // Comes after the difficulty scaling so the maximum isn't reduced by it; a critical can still
    // raise it in calcPhysicalDamage.
    if (BattleParameter::instance().isStateFlag(BattleParameter::kForcedMaxDamage)) d = kMaxDamage;
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyMaxDamage) && attacker.isPartyMember()) return kMaxDamage;
    return d < 0 ? 0 : d;
}

bool rollAddedEffects(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    const AttackBlock attack = *attacker.getAttackBlock();
    bool added = false;
    for (const AddedEffect& effect : attack.addedEffects) {
        // Drawn before the empty test, so each slot uses one random number whether or not it holds
        // conditions.
        const u32 r = ds::rand32(100);
        if (effect.conditions == 0) continue;
        if (static_cast<s32>(r) < effect.chance || FlagBits32::instance().isOn(FlagBits32::kSurelyCondition) ||
            BattleParameter::instance().isStateFlag(BattleParameter::kSureCondition)) {
            // True only if a condition was really accepted; a successful roll on an immune target
            // adds nothing and sets flag 60.
            if (inflictConditionMask(target, effect.conditions)) added = true;
        }
    }
    return added;
}

s32 calcPhysicalDamage(BaseBattleCharacter& attacker, BaseBattleCharacter& target)
{
    const u32 command = attacker.currentAction.command;
    const s32 targetMonster = target.getMonsterId();
    // Skips the whole hit test, including the target's evasion.
    const bool pierces = command == kCommandPierce && (targetMonster == 176 || targetMonster == 226);
    if (!pierces) {
        const s32 hit = calcHitRate(attacker, target);
        // Evasion beats command 25 and sure hit. The random draw is made only when none of these
        // has settled the result.
        const bool hits = !target.evadesPhysical() &&
                          (command == kCommandAlwaysHits || attacker.hasSureHit() || ds::getRand16(100) < hit);
        if (!hits) {
            target.setBattleFlag(flag::kMissed);
            return 0;
        }
    }
    s32 d = calcPhysicalBase(attacker, target);
    if (rollCritical(attacker, target)) {
        attacker.setBattleFlag(kFlagCritical);
        target.setBattleFlag(kFlagTookCritical);
        d = trunc32(static_cast<s64>(d) * 120 / 100);
    }
    // A hit does at least 1, so a return of 0 means a miss.
    if (d < 1) d = 1;
    rollAddedEffects(attacker, target);
    return d;
}

s32 calcThrowHitRate(s32 item, BaseBattleCharacter& thrower, BaseBattleCharacter& target)
{
    const WeaponRecord* weapon = ItemManager::instance().findWeapon(static_cast<s16>(item));
    // The weapon's own rate for this character replaces the one from the attack block; an unknown
    // weapon starts at 0.
    const s32 first = weapon ? weapon->getHitRate(thrower.getCharacterIndex()) : 0;
    return hitRateFrom(first, thrower, target);
}

bool rollThrowHit(BaseBattleCharacter& thrower, BaseBattleCharacter& target)
{
    const u32 r = ds::rand32(100);
    return static_cast<s32>(r) < calcThrowHitRate(static_cast<s32>(thrower.currentAction.item), thrower, target);
}

s32 calcThrowDamage(BaseBattleCharacter& thrower)
{
    const WeaponRecord* weapon = ItemManager::instance().findWeapon(static_cast<s16>(thrower.currentAction.item));
    if (!weapon) return 0;
    const s32 a = weapon->getAttack(thrower.getCharacterIndex());
    // Attack 40 gives 200, and the next line multiplies by 10.1 to make 2020. A draw of 50 then
    // gives 150 percent, 3030, and 3636 after the difficulty step. The thrower's stats and the
    // target's defence have no part in it.
    s32 t = a * 25 / 10 + 100;
    t = ((t * 1010) / 10) / 10;
    const u32 r = ds::rand32(81);
    u32 d = ((r + 100) * static_cast<u32>(t)) / 100;
    // The 1.2 is already taken here without looking at sides, so applying applyDifficulty to the
    // result would count it twice.
    if (!isHardDifficulty()) d = d * 12 / 10;
    return static_cast<s32>(d);
}

}  // namespace btl
