/*
 * Hands the playback services pointers into `actions`, which must therefore outlive their use;
 * null services change nothing.
 */
#include "user/battle/player_action/install_player_actions.h"

#include "user/battle/playback/playback_services.h"

namespace btl {

void installPlayerActions(PlayerActions& actions, PlaybackServices* services)
{
    if (!services) return;
    services->playerHolder = &actions.holder;
    services->formRelease = &actions.formRelease;
}

}  // namespace btl
