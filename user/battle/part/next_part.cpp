/*
 * Settles the map a battle uses and the part that follows it, with the decision itself made in
 * chooseNextPart on plain values and chooseNextPartNow only fetching those values from the running
 * game.
 */
#include "user/battle/part/next_part.h"

#include "user/framework/part/part_api.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/flags/flag_manager.h"

namespace btl {

namespace {
constexpr s32 kResultLost = 1;
}  // namespace

u32 validateBattleMap(BattleOutsideData& entry)
{
    // An invalid id is no error: the battle uses background 1.
    if (entry.battleMap > kLastBattleMapId || entry.battleMap == kUnusedBattleMapId) {
        entry.battleMap = kFallbackBattleMapId;
    }
    // Set after the correction, so id 35 becomes 1 and marks flag 616, not 650.
    evt::FlagManager::set(kSeenMapFlagBank, kSeenMapFlagFirst + static_cast<s32>(entry.battleMap));
    return entry.battleMap;
}

s32 chooseNextPart(s32 result, bool restartFlag, bool debugRestart, s32 previousPart, s32 returnPart)
{
    if (previousPart == kDebugLobbyPartId) return kDebugLobbyPartId;
    // Only result 1 is sent to the title here; -1 or another result falls through to the return
    // part.
    if (result == kResultLost && !restartFlag && !debugRestart) return kTitlePartId;
    return returnPart;
}

s32 chooseNextPartNow(s32 result)
{
    const BattleOutsideData& entry = BattleOutsideData::instance();
    return chooseNextPart(result, entry.isFlag(BattleOutsideData::kFlagRestart),
                          FlagBits32::instance().isOn(FlagBits32::kRestart), gmGetPreviousPartId(),
                          static_cast<s32>(entry.returnPart));
}

}  // namespace btl
