// The two values a battle leaves behind for the rest of the game.
#pragma once

#include "platform/base/types.h"

// Encounter id of the current or last battle (899 in the wireless mode).
extern s16 BattleEncounterId;

// 0 won, 1 lost, 2 escaped.
enum : u32 {
    kBattleResultWon = 0,
    kBattleResultLost = 1,
    kBattleResultEscaped = 2,
};
extern u32 LastBattleResult;

// Sets LastBattleResult from the battle's outcome: escaped wins over won, won over lost;
// a battle with none of the three is a fatal check. Returns the result.
u32 btlSetLastBattleResult(bool won, bool lost, bool escaped);
