// The request the behaviour manager hands to the behaviour player when an action starts:
// which kind of behaviour to play, the command, the actor, the party member a cover steps in
// for, and the actor's kind taken when the action started.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;

struct BehaviorRequest {
    s32 actionId = -1;
    u32 commandId = 0;
    BaseBattleCharacter* actor = nullptr;
    BaseBattleCharacter* coveredPlayer = nullptr;
    s32 actorKind = 0;

    void clearCover()
    {
        coveredPlayer = nullptr;
        actorKind = 0;
    }
    // A fighter that is not a party member is fatal "argument[ player ] is not player.";
    // null is accepted.
    void setCoveredPlayer(BaseBattleCharacter* player);
};

}  // namespace btl
