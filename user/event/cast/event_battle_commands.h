// Story battles from field events: filling the battle-entry record, the two world states
// that carry the field into the battle, the branch on the result and the entry flags.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum EventBattleOpcode : u16 {
    kOpBattleResultJump = 48,
    kOpBootEventBattle = 66,
    kOpSetRestartAfterBattle = 281,
    kOpSetBattleSoundFlags = 430,
};

// Event flag (0, 915): the next battle is fought in the magnetic situation.
inline constexpr u32 kMagneticFlagBank = 0;
inline constexpr s32 kMagneticFlagIndex = 915;

// The entry-kind operand as the record's opening kind; false for kinds that leave it.
bool morvoOpeningKindOf(u32 entryKind, u32* openingKind);

void registerEventBattleCommands(CommandTable& table);

}  // namespace evt
