/*
 * Stores the member being covered, testing its side first so that a wrong fighter halts before it
 * can be recorded.
 */
#include "user/rules/battle/behavior/behavior_request.h"

#include "platform/base/panic.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

void BehaviorRequest::setCoveredPlayer(BaseBattleCharacter* player)
{
    if (player && !player->isPartyMember()) {
        OS_PanicHalt("user/battle/battle_behavior", __LINE__, "argument[ player ] is not player.");
    }
    coveredPlayer = player;
}

}  // namespace btl
