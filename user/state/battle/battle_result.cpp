/*
 * Holds the outcome of the last battle as a global that outlives the battle.
 */
#include "user/state/battle/battle_result.h"

#include "platform/base/panic.h"

s16 BattleEncounterId = 0;
// Reads as won until a first result is set.
u32 LastBattleResult = kBattleResultWon;

u32 btlSetLastBattleResult(bool won, bool lost, bool escaped)
{
    // Tested first, so escaped and won together give 2.
    if (escaped) {
        LastBattleResult = kBattleResultEscaped;
    } else if (won) {
        LastBattleResult = kBattleResultWon;
    } else if (lost) {
        LastBattleResult = kBattleResultLost;
    } else {
        ORV_PANIC("user/battle/battle_result", "Failed assertion battle has no result");
    }
    return LastBattleResult;
}
