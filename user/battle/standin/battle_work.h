// STAND-IN for the battle's program-wide records until the battle is built
// (orv_standin_battle_work): the battle-entry record and the battle work area.
#pragma once

#include "platform/base/types.h"

namespace btl {

// What the field or an event fills before it requests the battle part.
class BattleOutsideData {
public:
    static BattleOutsideData& instance();
    // Back to the defaults.
    static void reset();

    s32 battleKind = 0;   // 0 normal, 1 initiative, 2 back, 3 surprise attack
    u32 word = 0;
    u32 situation = 0;    // bit 0: the battle situation flag of the field
    s32 battleMap = 0;    // 0-30
    s16 monsterPartyId = 0;
    u32 resetCount = 0;
};

}  // namespace btl

// The battle code's 200-byte work area: zeroed, then one 32-bit field set to -1.
inline constexpr u32 kBattleWorkAreaSize = 200;
void btlResetWorkArea();
const u8* btlGetWorkArea();
