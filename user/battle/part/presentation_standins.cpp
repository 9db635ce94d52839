// STAND-IN: see presentation_standins.h.
#include "user/battle/part/presentation_standins.h"

#include "user/battle/playback/battle_behavior.h"

namespace btl {

void StandinEscapeBehavior::babStart(BattleBehavior& playback) { playback.requestBattleEnd(); }

}  // namespace btl
