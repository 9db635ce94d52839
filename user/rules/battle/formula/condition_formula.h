// Whether a status condition may be added to a fighter, and adding it: a condition added
// goes into the fighter's action conditions, which the action's playback applies.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;

// False when the target is immune (unless the sure-condition state is on) or one of its
// conditions blocks c.
bool canInflictCondition(s32 c, BaseBattleCharacter& target);
// Adds c to the action conditions when it may be added; otherwise sets battle flag 60.
bool inflictCondition(s32 c, BaseBattleCharacter& target);
// inflictCondition for every condition 0-38 set in the mask, in order; true when any was
// added.
bool inflictConditionMask(BaseBattleCharacter& target, u64 mask);

}  // namespace btl
