// Party, item, money, level and magic commands: members join and leave, the leader and the
// formation change, items and money are given and taken, equipment is forced, levels are
// raised or copied, spells are taught and forgotten, and scripts branch on the party.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace pl {
class Player;
}

namespace evt {

enum PartyItemOpcode : u16 {
    kOpSetFormation = 55,
    kOpSetPartyOrder = 56,
    kOpAddItem = 68,
    kOpUnequipItem = 89,
    kOpAddPartyPC = 104,
    kOpSubPartyPC = 105,
    kOpCopyLevelIf = 109,
    kOpSubItem = 115,
    kOpUseItemFlagOnJump = 116,
    kOpUseItemFlagOffJump = 117,
    kOpCheckUseItemId = 118,
    kOpCheckItemNum = 119,
    kOpAddMoney = 140,
    kOpCheckGameCounterJump = 158,
    kOpSetPartyPCEquipItem = 172,
    kOpSetLeader = 195,
    kOpSetPlayerLevel = 258,
    kOpCheckTopPlayer = 279,
    kOpLearnMagic = 380,
    kOpForgetMagic = 381,
    kOpCheckCharacterRecordJump = 452,
    kOpCopyLearnedMagic = 465,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kPartyItemOpcodes[] = {kOpSetFormation,
                                            kOpSetPartyOrder,
                                            kOpAddItem,
                                            kOpUnequipItem,
                                            kOpAddPartyPC,
                                            kOpSubPartyPC,
                                            kOpCopyLevelIf,
                                            kOpSubItem,
                                            kOpUseItemFlagOnJump,
                                            kOpUseItemFlagOffJump,
                                            kOpCheckUseItemId,
                                            kOpCheckItemNum,
                                            kOpAddMoney,
                                            kOpCheckGameCounterJump,
                                            kOpSetPartyPCEquipItem,
                                            kOpSetLeader,
                                            kOpSetPlayerLevel,
                                            kOpCheckTopPlayer,
                                            kOpLearnMagic,
                                            kOpForgetMagic,
                                            kOpCheckCharacterRecordJump,
                                            kOpCopyLearnedMagic};

// The relations of the item-count and level tests: 0 >, 1 >=, 2 <, 3 <=, 4 =; any other
// relation never holds.
bool morvoRelationHolds(u32 relation, s64 a, s64 b);

inline constexpr u32 kMaxMoney = 9999999;
// money + amount, kept within 0..9,999,999 (the sum is taken in 64 bits).
u32 morvoAddMoney(u32 money, s64 amount);

// Items a forced equipment change gives back to the bag (one each); all others are lost.
inline constexpr u16 kKeptEquipment[] = {6020, 8013, 8121, 8321, 8228, 8227};
// Where the forced equipment's five operands go: i1 to slot 1, i0 to slot 0, then 2, 3, 4.
inline constexpr u32 kForcedEquipSlots[] = {1, 0, 2, 3, 4};

// The item-use window's choice (-1 while none, or when the window is missing).
s32 morvoChosenUseItem();
// The member's field model: "p%02d_00" with the motion file "f%02d", hidden, motion 1000.
void morvoCreateMemberModel(pl::Player& member);
// The player object takes the model (nothing for a player without one; a missing player
// object is fatal).
void morvoPlayerUsesModel(s32 modelIndex);

void registerPartyItemCommands(CommandTable& table);

}  // namespace evt
