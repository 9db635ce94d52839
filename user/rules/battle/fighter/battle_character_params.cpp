// A fighter's parameters after its conditions, set abilities and stance: recomputed from the
// derived class's base values on every call.
#include "user/state/battle/battle_debug_switches.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
// Builds a fighter's working stats, HP maximum and attack, defence and magic blocks in its own
// members, then applies conditions, set abilities and charge in a fixed order. The getters return
// pointers to those members, so a later call of the same getter overwrites what an earlier pointer
// shows. Low HP feeds back into defence and magic defence, which both ask isLowHp() and so refresh
// HP through getHp(). The remaining methods cap damage, track the charge level and decide from
// magic and item records whether a fallen fighter may be targeted.
constexpr u8 kStatLimit = 99;
constexpr s32 kParameterLimit = 9999;
constexpr u32 kSetAbilityLastStand = 55;  // defence and magic defence doubled at low HP
constexpr u32 kSetAbilityBreakLimit = 72;
constexpr u32 kAbilityBreakLimit = 4526;
// Indexed by charge level 0 to 3, with 4096 as 1.0: 1.0, 2.0, about 3.3 and 4.5. kMaxChargeLevel
// must stay the last valid index.
constexpr Fixed32 kChargeMultipliers[] = {4096, 8192, 13517, 18432};
constexpr u8 kMaxChargeLevel = 3;
// Fallen-target tests: the magic record's kind byte, element word and condition mask, the
// consumable's flag byte.
constexpr u32 kMagicKindOffset = 20;
constexpr u32 kConsumableFlagOffset = 44;

// The shift drops the fraction, so 50 with factor 4915 (about 1.2) gives 245750 >> 12 = 59, not
// 60. The cap comes before the narrowing to u8; without it 200 doubled to 400 would wrap to 144.
u8 scaleStat(u8 value, s32 factor)
{
    const s32 v = (value * factor) >> 12;
    return static_cast<u8>(v > kStatLimit ? kStatLimit : v);
}

s32 clampParameter(s64 v) { return static_cast<s32>(v < 0 ? 0 : (v > kParameterLimit ? kParameterLimit : v)); }

// Magic defence stays within 16 bits: a doubling or a x1.5 saturates instead of wrapping
// to a negative value.
s16 clampMagicDefence(s32 v) { return static_cast<s16>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

const u8* bytesOf(const void* record) { return static_cast<const u8*>(record); }

// The defaults stand for a missing record: counts stays false, so a null magic passes none of the
// target tests.
struct MagicTraits {
    bool counts = false;  // kind bit 0
    bool element0 = false;
    common::ConditionSet conditions;
};

MagicTraits magicTraits(const MagicRecord* magic)
{
    MagicTraits t;
    if (!magic) return t;
    t.counts = (bytesOf(magic)[kMagicKindOffset] & 1u) != 0;
    t.element0 = (magic->fieldBits & 1u) != 0;
    t.conditions = magic->conditions();
    return t;
}

struct ItemTraits {
    bool counts = false;  // flag byte bit 0
    bool restoresHp = false;
    common::ConditionSet conditions;
};

ItemTraits itemTraits(const ConsumableRecord* item)
{
    ItemTraits t;
    if (!item) return t;
    t.counts = (bytesOf(item)[kConsumableFlagOffset] & 1u) != 0;
    t.restoresHp = item->getHpRecovery() > 0;
    t.conditions = item->conditions();
    return t;
}

// Ids below 1 mean "no magic" and skip the lookup; magicTraits() accepts the null that results.
const MagicRecord* magicById(s32 id) { return id >= 1 ? common::AbilityData::instance().findMagic(id) : nullptr; }
const ConsumableRecord* itemById(s32 id)
{
    return id >= 1 ? ItemManager::instance().findConsumable(static_cast<s16>(id)) : nullptr;
}
}  // namespace

// Each scaling truncates and caps at 99 before the next, so the order shapes the result: 90 under
// kStatsUp becomes 99, which kWeakened then halves to 49. Without base stats the work starts from
// a value-initialised FighterStats.
const FighterStats* BaseBattleCharacter::getStats()
{
    const FighterStats* base = getBaseStats();
    stats = base ? *base : FighterStats{};
    u8* bytes[] = {&stats.strength, &stats.vitality, &stats.agility, &stats.intellect, &stats.spirit};
    if (hasCondition(cond::kStatsUp)) {
        for (u8* b : bytes) *b = scaleStat(*b, 4506);
    }
    if (hasCondition(cond::kStrengthUp)) stats.strength = scaleStat(stats.strength, 4915);
    if (hasCondition(cond::kIntellectUp)) stats.intellect = scaleStat(stats.intellect, 4915);
    if (hasCondition(cond::kWeakened)) {
        for (u8* b : bytes) *b = scaleStat(*b, 2048);
    }
    if (intellectBoost) stats.intellect = scaleStat(stats.intellect, 8192);
    // Comes last so that no boost above can lift strength or vitality off 1; the other three stats
    // keep their scaled values.
    if (hasCondition(cond::kFrog) || hasCondition(cond::kMini)) {
        stats.strength = 1;
        stats.vitality = 1;
    }
    return &stats;
}

// Recomputes the maximum and pulls the current value into 0..maximum, so the call can change HP.
// When kHpDoubled ends, 2500 of 3000 becomes 1500 of 1500. An inactive fighter's HP is returned
// untouched.
CurMaxValue* BaseBattleCharacter::getHp()
{
    if (!active) return &hp;
    s64 max = baseMaxHp;
    if (hasCondition(cond::kHpDoubled)) max *= 2;
    // Takes 90 percent after the doubling and before the limits: a base of 1500 doubles to 3000
    // and drops to 2700.
    if (hasCondition(cond::kWeakened)) max = static_cast<u32>(static_cast<u32>(max) * 90u) / 100u;
    if (isPartyMember() && max > kPartyHpLimit) max = kPartyHpLimit;
    hp.maximum = static_cast<s32>(max < 0 ? 0 : (max > kHpLimit ? kHpLimit : max));
    if (hp.current < 0) hp.current = 0;
    else if (hp.current > hp.maximum) hp.current = hp.maximum;
    return &hp;
}

// Asks getHp() rather than reading hp, so the comparison uses a maximum that matches the present
// conditions.
bool BaseBattleCharacter::isLowHp()
{
    const CurMaxValue* value = getHp();
    return lowHpOf(*value);
}

const AttackBlock* BaseBattleCharacter::getAttackBlock()
{
    const AttackBlock* base = getBaseAttackBlock();
    attackBlock = base ? *base : AttackBlock{};
    const bool frog = hasCondition(cond::kFrog);
    if (frog || hasCondition(cond::kMini)) attackBlock.attack = 1;
    // -1 means no override. Otherwise the ordinary elements are replaced, while the bits in
    // kSpecialElementSet survive from the base block.
    if (attackElementOverride != -1) {
        attackBlock.elements = static_cast<u16>((attackBlock.elements & AttackBlock::kSpecialElementSet) |
                                                static_cast<u16>(attackElementOverride));
    }
    // Must follow the override, or a frog or pig would regain elements from it. Mini lowers the
    // attack to 1 but keeps elements and added effects.
    if (frog || hasCondition(cond::kPig)) {
        attackBlock.elements = 0;
        attackBlock.addedEffects[0].chance = 0;
        attackBlock.addedEffects[1].chance = 0;
    }
    return &attackBlock;
}

// The value is clamped to 0..9999 after each scaling. A base of 6000 at low HP with
// kSetAbilityLastStand saturates at 9999, kArmourBreak makes it 4999 and kDefenceUp 7498.
const DefenceBlock* BaseBattleCharacter::getDefenceBlock()
{
    const DefenceBlock* base = getBaseDefenceBlock();
    defenceBlock = base ? *base : DefenceBlock{};
    if (hasSetAbility(kSetAbilityLastStand) && isLowHp()) defenceBlock.defence = clampParameter(defenceBlock.defence * 2LL);
    if (hasCondition(cond::kArmourBreak)) defenceBlock.defence = clampParameter(defenceBlock.defence >> 1);
    if (hasCondition(cond::kDefenceUp)) defenceBlock.defence = clampParameter(defenceBlock.defence * 6144LL / 4096);
    if (hasCondition(cond::kFrog) || hasCondition(cond::kMini)) defenceBlock.defence = 1;
    // A charging fighter pays with its defence: a non-zero level overrides whatever the steps
    // above produced.
    if (chargeLevel != 0) defenceBlock.defence = 1;
    return &defenceBlock;
}

// Follows the defence steps but has no rule for frog, mini or charge. A base of 20000 doubled at
// low HP saturates at 32767, kArmourBreak halves it to 16383 and kMagicDefenceUp gives 24574.
const MagicBlock* BaseBattleCharacter::getMagicBlock()
{
    const MagicBlock* base = getBaseMagicBlock();
    magicBlock = base ? *base : MagicBlock{};
    if (hasSetAbility(kSetAbilityLastStand) && isLowHp()) magicBlock.magicDefence = clampMagicDefence(magicBlock.magicDefence * 2);
    if (hasCondition(cond::kArmourBreak)) magicBlock.magicDefence = static_cast<s16>(magicBlock.magicDefence >> 1);
    if (hasCondition(cond::kMagicDefenceUp)) magicBlock.magicDefence = clampMagicDefence(magicBlock.magicDefence * 6144 / 4096);
    return &magicBlock;
}

u8 BaseBattleCharacter::getLevel() const { return active ? recordLevel() : 0; }

// One of three conditions is enough for the higher limit: the current action's ability, the
// battle-wide switch or the set ability. The result can therefore change with the chosen action.
s32 BaseBattleCharacter::getDamageLimit() const
{
    if (currentAction.ability == kAbilityBreakLimit || FlagBits32::instance().isOn(FlagBits32::kDamageOverLimit) ||
        hasSetAbility(kSetAbilityBreakLimit)) {
        return kDamageLimitBroken;
    }
    return kDamageLimit;
}

// The comparison is unsigned, so a negative amount counts as huge and comes back as the limit.
s32 BaseBattleCharacter::capDamage(s32 amount) const
{
    const u32 limit = static_cast<u32>(getDamageLimit());
    return static_cast<u32>(amount) < limit ? amount : static_cast<s32>(limit);
}

Fixed32 BaseBattleCharacter::getChargeMultiplier() const
{
    return kChargeMultipliers[chargeLevel > kMaxChargeLevel ? kMaxChargeLevel : chargeLevel];
}

void BaseBattleCharacter::raiseChargeLevel()
{
    if (chargeLevel < kMaxChargeLevel) ++chargeLevel;
}

// The magic is tried first, then the item, and targetsFallenAlways decides when neither qualifies.
// Bit 0 of the magic's element word or an HP-restoring item qualifies without a stone or death
// condition.
bool BaseBattleCharacter::canTargetFallen(const MagicRecord* magic, const ConsumableRecord* item) const
{
    const MagicTraits m = magicTraits(magic);
    if (m.counts && (m.conditions.test(cond::kStone) || m.conditions.test(cond::kDeath) || m.element0)) return true;
    const ItemTraits i = itemTraits(item);
    if (i.counts && (i.conditions.test(cond::kStone) || i.conditions.test(cond::kDeath) || i.restoresHp)) return true;
    return targetsFallenAlways != 0;
}

// The ids come item first, while the record overload takes the magic first; the call swaps them.
bool BaseBattleCharacter::canTargetFallen(s32 itemId, s32 magicId) const
{
    return canTargetFallen(magicById(magicId), itemById(itemId));
}

// Narrower than canTargetFallen(): a magic or item whose sole merit is the stone condition does
// not qualify here.
bool BaseBattleCharacter::canTargetDead(s32 itemId, s32 magicId) const
{
    const MagicTraits m = magicTraits(magicById(magicId));
    if (m.counts && (m.element0 || m.conditions.test(cond::kDeath))) return true;
    const ItemTraits i = itemTraits(itemById(itemId));
    if (i.counts && (i.conditions.test(cond::kDeath) || i.restoresHp)) return true;
    return targetsFallenAlways != 0;
}

bool BaseBattleCharacter::canTargetStone(const BattleAction& action) const
{
    const s32 itemId = static_cast<s32>(action.item);
    const s32 magicId = static_cast<s32>(action.ability);
    // With neither item nor ability the answer is no, even when targetsFallenAlways is set;
    // canTargetDead() has no such early exit.
    if (itemId < 1 && magicId < 1) return false;
    const MagicTraits m = magicTraits(magicById(magicId));
    if (m.counts && (m.element0 || m.conditions.test(cond::kStone))) return true;
    const ItemTraits i = itemTraits(itemById(itemId));
    if (i.counts && (i.conditions.test(cond::kStone) || i.restoresHp)) return true;
    return targetsFallenAlways != 0;
}

}  // namespace btl
