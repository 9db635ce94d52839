#include "user/backup/flow/loaded_game.h"

#include "platform/frame/view.h"
#include "sound/bridge/snd_bridge.h"
#include "user/state/param/game_parameter.h"

void gpApplyLoadedData()
{
    GameParameter* gp = gpGetGameParameter();
    gp->applyLoadedData();
    for (u32 player = 0; player < GameParameter::kSoundPlayerCount; ++player)
        EmuSndPlayerSetPlayerVolume(player, gp->getSetting(GameParameter::kVolumeSetting + player));
    OS_SetScreenFlip((gp->getSetting(1) & GameParameter::kScreenFlipOffBit) == 0);
    // The frame's own 3:2, as the title and a new game show the field: the wide proportions
    // squeezed a loaded game's field into a shorter picture than the one it was saved from.
    OS_SetupViewport(false);
}
