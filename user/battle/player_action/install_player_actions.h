// The party's action performers as one object the battle keeps for its run, and the step
// that hands them to the action playback's services (before the playback is made from them).
#pragma once

#include "user/battle/player_action/form_release.h"
#include "user/battle/player_action/player_holder.h"

namespace btl {

class FighterRoster;
struct PlaybackServices;

struct PlayerActions {
    PlayerActions(PlayerActionWorld& world, FighterRoster* roster, SummonStage* summon, BGMControl* bgm)
        : holder(world, summon, bgm), formRelease(world, roster)
    {
    }
    BattlePlayerBehavior holder;
    FormReleasePerformance formRelease;
};

// The playback's party holder and form release become these.
void installPlayerActions(PlayerActions& actions, PlaybackServices* services);

}  // namespace btl
