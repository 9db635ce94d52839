// Condition, HP, MP and recovery commands: events heal the party, set and clear conditions,
// set HP and MP directly, revive fallen members and branch on a member's condition.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum ConditionOpcode : u16 {
    kOpReviveParty = 74,
    kOpClearCharacterConditions = 88,
    kOpCheckCharacterStatusJump = 146,
    kOpSetRecovery2 = 208,
    kOpSetConditionRecovery = 209,
    kOpSetCharacterCondition = 383,
    kOpSetCharacterHp = 471,
    kOpSetCharacterMp = 472,
    kOpSetEquipmentCondition = 481,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kConditionOpcodes[] = {kOpReviveParty,    kOpClearCharacterConditions, kOpCheckCharacterStatusJump,
                                            kOpSetRecovery2,   kOpSetConditionRecovery,     kOpSetCharacterCondition,
                                            kOpSetCharacterHp, kOpSetCharacterMp,           kOpSetEquipmentCondition};

inline constexpr s32 kConditionFallen = 9;
inline constexpr s32 kConditionStone = 3;
inline constexpr u32 kLastConditionNumber = 38;
// The recovery amount that fills HP to the maximum.
inline constexpr u32 kRecoverFull = 9999;
// The character operand that names every member.
inline constexpr u32 kEveryMember = 15;

// The recovery rule: 9999 fills; otherwise min(amount, maximum) is added, never above the
// maximum.
s32 morvoRecoveredValue(s32 current, s32 maximum, u32 amount);

void registerConditionCommands(CommandTable& table);

}  // namespace evt
