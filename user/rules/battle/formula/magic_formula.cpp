/*
 * Computes spell damage, HP recovery and condition infliction from an ability's magic record and
 * the stats of the two fighters. Damage and recovery start from a base value, then take a random
 * spread and the multi-target factor; damage also takes elements, state boosts and difficulty.
 * Multipliers are fixed point with 4096 as 1.0, and the steps truncate, so their order is part of
 * the result. Amounts are returned to the caller, while misses, weakness and inflicted conditions
 * are written straight to the target. The fang, darkness, poison and sync rules stand apart and
 * read HP or MP.
 */
#include "user/rules/battle/formula/magic_formula.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/condition_formula.h"
#include "user/rules/battle/formula/physical_formula.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_formula";
// Magic record bytes.
constexpr u32 kUsesIntellect = 4;
constexpr u32 kMagicHit = 6;
constexpr u8 kFlagSplit = 1u << 6;
// Ability record: byte 37 bit 0, physical (nullified by condition 31).
constexpr u16 kAbilityPhysical = 1u << 8;

constexpr u32 kSetAbilityReversal = 167;
constexpr u32 kStateTornado = 15;
constexpr s32 kMaxDamage = 99999;
constexpr Fixed32 kRandomMax = 5324;
constexpr s32 kFlagWeakness = 28;
constexpr s32 kFlagNumberless = 13;
constexpr s32 kFlagTeleported = 25;
constexpr s32 kFlagMist = 30;
constexpr s32 kNullify = 31;
constexpr s32 kDeathAbility = 74;
constexpr s32 kStatusRollFlag = 9;  // condition record flag: infliction rolls the status rate
// Indexed by the number of targets: 1.0 for up to one, 0.8 for two, then a tenth less for each
// further target down to 0.4 at six.
constexpr Fixed32 kSplitFactors[] = {4096, 4096, 3277, 2867, 2458, 2048, 1638};
constexpr u32 kFullRecoveryAbility = 4004;
constexpr Fixed32 kSyncTolerance = 820;

const MagicRecord* magicOf(s32 ability) { return common::AbilityData::instance().findMagic(ability); }
u8 byteOf(const MagicRecord* m, u32 offset) { return reinterpret_cast<const u8*>(m)[offset]; }
// An ability without a magic record counts as splitting.
bool splits(const MagicRecord* m) { return !m || (m->flags & kFlagSplit) != 0; }
bool reversal(BaseBattleCharacter& f) { return f.hasSetAbility(kSetAbilityReversal) && f.isLowHp(); }
bool tornado(u16 elements)
{
    return (elements & 0x0020) != 0 && BattleParameter::instance().isStateFlag(kStateTornado);
}
// Keeps the low 32 bits: a larger value wraps instead of saturating.
s32 trunc32(s64 v) { return static_cast<s32>(static_cast<u32>(static_cast<u64>(v))); }
// (v x f) >> 12 with a 64-bit product, kept to 32 bits.
s32 mulShift(s32 v, Fixed32 f) { return trunc32((static_cast<s64>(v) * f) >> 12); }
}  // namespace

// Power x stat x caster level / divisor, times a random 1.0 to 1.3. With power 50, stat 20, level
// 30 and divisor 60 the base is 500; a draw of 150 gives the factor 4710, and 500 x 4710 / 4096
// ends as 574.
s32 calcMagicBase(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, bool usesIntellect)
{
    const MagicRecord* m = magicOf(ability);
    const s32 power = m ? m->power : 0;
    const FighterStats casterStats = *caster.getStats();
    const s32 s = usesIntellect ? casterStats.intellect : casterStats.spirit;
    const u32 r = ds::rand32(301);
    Fixed32 rm = static_cast<Fixed32>((r * 4096u) / 1000u + 4096u);
    // Replaces the factor after the draw, so the switch doesn't change how many random numbers are
    // used. 5324 is what a draw of 300 gives.
    if (FlagBits32::instance().isOn(FlagBits32::kMagicRandomMax)) rm = kRandomMax;
    // Magic defence can be negative: a divisor below 1 is taken as 1.
    const s32 divisor = target.getMagicBlock()->magicDefence + target.getStats()->spirit + target.getLevel();
    const s32 base = trunc32(static_cast<s64>(power) * s * caster.getLevel() / (divisor < 1 ? 1 : divisor));
    s64 v = (static_cast<s64>(base) * rm) >> 12;
    // The state flag works for both sides, the switch below only for party casters. Either way
    // this is still the base, which calcMagicDamage goes on to scale.
    if (BattleParameter::instance().isStateFlag(BattleParameter::kForcedMaxDamage)) v = kMaxDamage;
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyMaxDamage) && caster.isPartyMember()) return kMaxDamage;
    return v < 0 ? 0 : trunc32(v);
}

Fixed32 calcMagicAttributeMultiplier(u16 elements, u16 weak, u16 resist, bool swap)
{
    // Resist bit 0x1000 is a modifier, not an element: it sharpens weakness from 1.5 to 2.0 and
    // resistance from 0.5 to 0.25. The mask below removes that bit from the attack so it is never
    // multiplied itself.
    const bool strong = (resist & 0x1000) != 0;
    return calcAttributeMultiplier(static_cast<u16>(elements & 0xE7F8), weak, resist, strong ? 8192 : 6144,
                                   strong ? 1024 : 2048, swap);
}

Fixed32 calcMultiTargetFactor(s32 targets, s32 basePercent, s32 ability)
{
    if (!splits(magicOf(ability)) || targets == 1) return 4096;
    // With a base of 80, three targets give (80 - 30) x 4096 / 100 = 2048, half damage each.
    const s32 f = ((basePercent - 10 * targets) * 4096) / 100;
    return f < 0 ? 0 : f;  // eight targets or more: nothing left
}

s32 calcMagicDamage(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, s32 hits)
{
    const MagicRecord* m = magicOf(ability);
    const u16 elements = m ? m->fieldBits : 0;
    const DefenceBlock defence = *target.getDefenceBlock();
    // When swap is set, the multiplier ignores the resisted elements and applies the resist factor
    // to the weak ones instead. A single weak element then gives 1.5 x 0.5 = 0.75, which also
    // keeps the weakness flag off.
    const bool swap = (target.getMonsterId() == 211 && ability == 4523) ||
                      (elements & defence.absorbElements & 0xF7F8) != 0 ||
                      (ability != 1512 && (target.getRaceBits() & 0x100) != 0 && (elements & 0x0004) != 0);
    // These abilities miss outright against a monster that resists 0x0080, before any random draw
    // is made.
    if ((ability == 4520 || ability == 115 || ability == 4909) && target.isMonster() &&
        (defence.resistElements & 0x0080) != 0) {
        target.setBattleFlag(flag::kMissed);
        target.clearBattleFlag(kFlagNumberless);
        return 0;
    }
    if (ability == 6004) return 1;
    if (ability == 4221) {
        const FighterStats s = *caster.getStats();
        // Both divisions truncate, so the order matters: 30 + 25 gives 55 / 4 = 13, then 13 x 16 /
        // 4 = 52. The target, elements, hits and difficulty play no part.
        return ((s.spirit + s.intellect) / 4) * 16 / 4;
    }
    const s32 base = calcMagicBase(ability, caster, target, m && byteOf(m, kUsesIntellect) != 0);
    const Fixed32 em = calcMagicAttributeMultiplier(elements, target.getMagicBlock()->weakElements,
                                                    defence.resistElements, swap);
    if (em > 4096) target.setBattleFlag(kFlagWeakness);
    const Fixed32 to = tornado(elements) ? 6144 : 4096;
    const Fixed32 rv = reversal(caster) ? 8192 : 4096;
    const Fixed32 factor = calcMultiTargetFactor(targets, 80, ability);
    s32 d = mulShift(base, factor);
    d = mulShift(d, em);
    d = mulShift(d, to);
    d = mulShift(d, rv);
    // Hits multiply the already truncated damage of one hit.
    d = trunc32(static_cast<s64>(d) * hits);
    d = applyDifficulty(d, caster.getSide(), target.getSide());
    const AbilityRecord* record = common::AbilityData::instance().findAbility(static_cast<u32>(ability));
    if (target.hasCondition(kNullify) && record && (record->flags & kAbilityPhysical) != 0) d = 0;
    return d;
}

// Hit 80, evade 10, target spirit 20 and caster intellect 30 give odds of 80; split over two
// targets, 3277 x 80 / 4096 makes 64. The rate isn't clamped: the caller needs a draw below it, so
// 0 or less always fails.
s32 calcStatusRate(s32 hit, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, bool split)
{
    Fixed32 f = 4096;
    if (split) f = kSplitFactors[targets < 0 ? 0 : (targets > 6 ? 6 : targets)];
    const s32 odds = hit - target.getMagicBlock()->magicEvade - target.getStats()->spirit + caster.getStats()->intellect;
    s32 rate = (f * odds) >> 12;
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyCondition) ||
        BattleParameter::instance().isStateFlag(BattleParameter::kSureCondition)) {
        rate = 100;
    }
    return rate;
}

bool inflictAbilityConditions(const MagicRecord* m, BaseBattleCharacter& caster, BaseBattleCharacter& target,
                              s32 targets)
{
    if (!m || target.isImmuneMonster() || target.isBattleFlag(kFlagMist)) return false;
    // Ten percent for each level the caster is above the target: 35 against 30 needs a draw below
    // 50, and an equal or lower level never succeeds. The record's own conditions aren't looked at
    // on this path.
    if (m->id == kDeathAbility) {
        const s16 d = static_cast<s16>((caster.getLevel() - target.getLevel()) * 10);
        const s32 r = ds::rand16(100);
        return r < d ? inflictCondition(cond::kDeath, target) : false;
    }
    const u64 mask = m->conditions().bits();
    bool added = false;
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        if ((mask >> c & 1u) == 0) continue;
        const bool form = c == cond::kFrog || c == cond::kMini || c == cond::kPig;
        // A target that already has frog, mini, pig or float gets past the immunity and blocking
        // test, so the same condition can be passed on again.
        const bool skipsRefusal = (form || c == cond::kFloat) && target.hasCondition(c);
        if (!skipsRefusal && !canInflictCondition(c, target)) {
            target.setBattleFlag(60);
            continue;
        }
        const bool sameSide = caster.getSide() == target.getSide();
        // Frog, mini and pig cast on one's own side skip the rate roll.
        if (!(sameSide && form)) {
            const common::ConditionRecord* record = common::ConditionParameter::instance().find(c);
            if (record && (record->flags & (1u << kStatusRollFlag)) != 0) {
                const s32 rate = calcStatusRate(byteOf(m, kMagicHit), caster, target, targets, (m->flags & kFlagSplit) != 0);
                // A failed roll leaves flag 60 alone, which tells it apart from a refusal.
                if (static_cast<s32>(ds::rand32(100)) >= rate) continue;
            }
        }
        target.actionConditions.set(c);
        added = true;
    }
    return added;
}

bool applyAbilityConditions(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets)
{
    // These only raise the flag and report success; immunity and mist aren't tested.
    if (ability == 128 || ability == 4022 || ability == 4904) {
        target.setBattleFlag(kFlagTeleported);
        return true;
    }
    return inflictAbilityConditions(magicOf(ability), caster, target, targets);
}

s32 calcRecoveryBase(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target)
{
    const MagicRecord* m = magicOf(ability);
    // Vitality 40 and spirit 31 give 5 + 15 = 20, times the power; without a record the base is 0.
    return ((target.getStats()->vitality >> 3) + (caster.getStats()->spirit >> 1)) * (m ? m->power : 0);
}

s32 calcRecovery(s32 ability, BaseBattleCharacter& caster, BaseBattleCharacter& target, s32 targets, s32 hits)
{
    const s32 b = calcRecoveryBase(ability, caster, target);
    Fixed32 factor = 4096;
    if (splits(magicOf(ability)) && targets != 1) {
        // 40960 is ten times 1.0, so each target beyond the first two takes off another tenth: two
        // targets give 2867 (0.7), three give 0.6.
        factor = ((9 - targets) * 40960) / 100;
        if (factor < 0) factor = 0;  // nine targets or more: nothing left
    }
    const u32 r = ds::rand32(10);
    // Takes off the drawn percentage: a base of 400 with a draw of 5 becomes 380.
    const u32 v = ((100u - r) * static_cast<u32>(b)) / 100u;
    s32 amount = trunc32((static_cast<s64>(static_cast<s32>(v)) * factor) / 4096 * hits);
    // On a single target the amount is raised to at least the maximum HP; on several, the ordinary
    // formula stands.
    if (static_cast<u32>(ability) == kFullRecoveryAbility && targets == 1) {
        const s32 max = target.getHp()->maximum;
        if (amount < max) amount = max;
    }
    return amount;
}

s32 calcFangDamage(s32 item, BaseBattleCharacter& user, BaseBattleCharacter& target)
{
    // Half the user's current HP is the base; it is only read here, not spent.
    const s32 hp = user.getHp()->current / 2;
    const ConsumableRecord* fang = ItemManager::instance().findConsumable(static_cast<s16>(item));
    // Has to halt, since the record is dereferenced right after.
    if (!fang) OS_PanicHalt(kSrc, __LINE__, "this item is not fang item.");
    const u16 word = static_cast<u16>(fang->consumableFlags);
    const u16 weak = target.getMagicBlock()->weakElements;
    const u16 resist = target.getDefenceBlock()->resistElements;
    const bool strong = (resist & 0x1000) != 0;
    const Fixed32 e = calcAttributeMultiplier(static_cast<u16>(word & 0xE7F8), weak, resist, strong ? 8192 : 6144,
                                              strong ? 1024 : 2048, false);
    const Fixed32 to = tornado(word) ? 6144 : 4096;
    if (e > 4096) target.setBattleFlag(kFlagWeakness);
    return applyDifficulty(mulShift(mulShift(hp, e), to), user.getSide(), target.getSide());
}

s32 calcDarknessCost(BaseBattleCharacter& fighter)
{
    const CurMaxValue* hp = fighter.getHp();
    s32 c = hp->maximum / 10;
    // With a maximum of 500 the cost is 50; at 40 current HP it drops to 39. Equality counts too,
    // or a fighter with exactly 50 would reach 0.
    if (hp->current <= c) c = hp->current - 1;
    return c;
}

s32 calcPoisonDamage(BaseBattleCharacter& fighter)
{
    // A maximum below 200 gives 1, so poison always costs something.
    const s32 d = fighter.getHp()->maximum / 100;
    return d > 1 ? d : 1;
}

namespace {
// One half of the sync level: the two ratios within 0.2; a maximum of 0 gives 0.
s32 syncHalf(const CurMaxValue* a, const CurMaxValue* b)
{
    // Null values give 0 as well, and the test guards the divisions below.
    if (!a || !b || a->maximum <= 0 || b->maximum <= 0) return 0;
    const s64 ra = static_cast<s64>(a->current) * 4096 / a->maximum;
    const s64 rb = static_cast<s64>(b->current) * 4096 / b->maximum;
    const s64 diff = ra > rb ? ra - rb : rb - ra;
    // 300 of 400 is 3072 and 90 of 100 is 3686: they differ by 614, under 820, so they count as in
    // step.
    return diff < kSyncTolerance ? 1 : 0;
}
}  // namespace

s32 calcSyncLevel(BaseBattleCharacter& a, BaseBattleCharacter& b)
{
    const s32 hp = syncHalf(a.getHp(), b.getHp());
    return hp + syncHalf(a.mp, b.mp);
}

}  // namespace btl
