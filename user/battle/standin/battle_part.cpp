// STAND-IN: see battle_part.h.
#include "user/battle/standin/battle_part.h"

#include "user/battle/battle_part.h"

#include "user/state/battle/battle_result.h"
#include "user/framework/part/part_api.h"

namespace btl {

void BattlePart::update()
{
    TracePart::update();
    if (frames() != kBattleFrames) return;
    ++m_battles;
    btlSetLastBattleResult(true, false, false);
    // A battle started from the debug lobby goes back to it.
    gmRequestPart(gmGetPreviousPartId() == kDebugLobbyPartId ? kDebugLobbyPartId : kFieldPartId);
    setFinished(true);
}

sys::MorvoGamePart& battlePart() { return BattlePart::instance(); }

}  // namespace btl
