// What the target rules read of an action: the ability id it stands for and the ability,
// magic and consumable records of that id, with the target flags in force (a weapon used as
// the record's item brings its own flag word).
#pragma once

#include "platform/base/types.h"
#include "user/common/ability/ability_record.h"
#include "user/common/condition/condition_set.h"

struct ConsumableRecord;

namespace btl {

struct BattleAction;

// Target flags of an ability record.
namespace target {
inline constexpr u16 kOtherOne = 0x0002;      // the other side; an all choice may be narrowed
inline constexpr u16 kOtherAll = 0x0004;      // the other side; all together
inline constexpr u16 kSelf = 0x0010;          // the user itself
inline constexpr u16 kOwnOne = 0x0020;        // the own side; an all choice may be narrowed
inline constexpr u16 kOwnAll = 0x0040;        // the own side; all together
inline constexpr u16 kAnyFighter = 0x0100;    // either side
inline constexpr u16 kStoppedToo = 0x0200;    // fighters under condition 25 stay targetable
inline constexpr u16 kAllWithAbility = 0x0400;  // all together when the user has ability 71 set

// Commands and abilities the rules single out.
inline constexpr u32 kCommandItem = 4;
inline constexpr u32 kCommandAutoItem = 21;
inline constexpr u32 kCommandReviveAny = 63;  // may reach fighters under condition 9
inline constexpr u32 kAbilityAllTogether = 71;
}  // namespace target

struct TargetRecords {
    s32 abilityId = 0;
    u32 command = 0;
    const AbilityRecord* ability = nullptr;
    const MagicRecord* magic = nullptr;
    const ConsumableRecord* consumable = nullptr;
    u16 flags = 0;      // the target flags in force
    s32 manualType = -1;  // -1 without an ability record

    // The effect's condition set when the effect is a condition effect (a magic record of
    // kind 1, or without a magic record a consumable of kind 1); false otherwise.
    bool conditionEffect(common::ConditionSet* out) const;
};

// The ability id of a record: the item (or the equipment's ability) for command 4 and for
// command 21 unless `interactive`, the ability for the magic commands, else the command.
s32 recordAbilityId(const BattleAction& action, bool interactive);

// The records of an ability id (from the ability, magic and item tables).
TargetRecords recordsForAbility(s32 abilityId);
// The records of an action: its ability id's, with a weapon item's own flag word.
TargetRecords recordsForAction(const BattleAction& action, bool interactive);

}  // namespace btl
