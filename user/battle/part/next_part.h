// The battle part's choices at its edges: which battle map a battle may use, and which part
// follows the battle.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleOutsideData;

inline constexpr s32 kDebugLobbyPartId = 0;
inline constexpr s32 kTitlePartId = 3;
inline constexpr u32 kLastBattleMapId = 30;
inline constexpr u32 kUnusedBattleMapId = 4;
inline constexpr u32 kFallbackBattleMapId = 1;
// Event flags (bank 1, 615 + map id) record which battle backgrounds have been seen.
inline constexpr u32 kSeenMapFlagBank = 1;
inline constexpr s32 kSeenMapFlagFirst = 615;

// A map id above 30, or 4, becomes 1 in the record; then the seen-map flag of the id is set.
// Returns the id used.
u32 validateBattleMap(BattleOutsideData& entry);

// The part after a battle: the debug lobby when the battle started there; after a loss the
// title unless the record's or the debug switches' RESTART asks for the return part; else
// the record's return part. `result` is the battle result word (-1 when halted without one).
s32 chooseNextPart(s32 result, bool restartFlag, bool debugRestart, s32 previousPart, s32 returnPart);

// The choice from the running game's records (entry record, debug switches, part system).
s32 chooseNextPartNow(s32 result);

}  // namespace btl
