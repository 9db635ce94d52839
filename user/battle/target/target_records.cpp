/*
 * Works out which ability id an action stands for and gathers the records and target flags the
 * rules read for it. recordsForAction resolves the id, looks up its records, then puts the
 * action's real command back and, for an item command, lets a weapon's flag word replace the
 * ability's. An id without records leaves null pointers, flags 0 and type -1.
 */
#include "user/battle/target/target_records.h"

#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/action/battle_action.h"

namespace btl {

namespace {

// The magic record's kind byte (byte 20) and the consumable's kind word: 1 marks a
// condition effect.
constexpr u32 kMagicKindByte = 14;  // in battle6, byte 20 of the record
constexpr u32 kConditionEffectKind = 1;

bool isMagicCommand(u32 c) { return c == 5 || c == 6 || c == 9 || c == 13 || c == 17 || c == 18 || c == 83; }

}  // namespace

// On false the output set is left as it was, so callers must test the result before using it.
bool TargetRecords::conditionEffect(common::ConditionSet* out) const
{
    if (magic) {
        if (magic->battle6[kMagicKindByte] != kConditionEffectKind) return false;
        *out = magic->conditions();
        return true;
    }
    if (consumable && consumable->consumableFlags == kConditionEffectKind) {
        *out = consumable->conditions();
        return true;
    }
    return false;
}

s32 recordAbilityId(const BattleAction& action, bool interactive)
{
    const u32 c = action.command;
    if (c == target::kCommandItem || (c == target::kCommandAutoItem && !interactive)) {
        const EquipRecord* equipment = ItemManager::instance().findEquipment(static_cast<s16>(action.item));
        return equipment ? equipment->spellId : static_cast<s32>(action.item);
    }
    if (isMagicCommand(c)) return static_cast<s32>(action.ability);
    return static_cast<s32>(c);
}

TargetRecords recordsForAbility(s32 abilityId)
{
    TargetRecords r;
    r.abilityId = abilityId;
    r.command = static_cast<u32>(abilityId);
    if (abilityId <= 0) return r;
    r.ability = common::AbilityData::instance().findAbility(static_cast<u32>(abilityId));
    r.magic = common::AbilityData::instance().findMagic(abilityId);
    // Without this guard an id such as 40000 would wrap to -25536 in the 16-bit cast and look up a
    // different item.
    if (abilityId <= 0x7FFF) r.consumable = ItemManager::instance().findConsumable(static_cast<s16>(abilityId));
    if (r.ability) {
        // The low byte comes first: bytes 0x04 and 0x01 give 0x0104, which is kOtherAll with
        // kAnyFighter.
        r.flags = static_cast<u16>(r.ability->battle38[0] | (r.ability->battle38[1] << 8));
        r.manualType = static_cast<s8>(r.ability->battle38[2]);
    }
    return r;
}

TargetRecords recordsForAction(const BattleAction& action, bool interactive)
{
    TargetRecords r = recordsForAbility(recordAbilityId(action, interactive));
    r.command = action.command;
    if (action.command == target::kCommandItem || action.command == target::kCommandAutoItem) {
        if (const WeaponRecord* weapon = ItemManager::instance().findWeapon(static_cast<s16>(action.item))) {
            r.flags = weapon->flags;
        }
    }
    return r;
}

}  // namespace btl
