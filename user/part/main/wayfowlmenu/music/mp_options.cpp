/*
 * Keeps the two option bits in a settings byte whose other bits survive a save.
 */
#include "user/part/main/wayfowlmenu/music/mp_options.h"

#include "user/state/param/game_parameter.h"
#include "user/part/main/wayfowlmenu/music/mp_playback.h"

namespace music {

u8 mpLoadOptions()
{
    return static_cast<u8>(gpGetGameParameter()->getSetting(kMusicSettingIndex) & (kMPOptionAll | kMPOptionRepeat));
}

void mpSaveOptions(u8 options)
{
    GameParameter* gp = gpGetGameParameter();
    // Example: a stored 0x15 saved with options 0x02 keeps 0x14 and becomes 0x16.
    const u8 kept = static_cast<u8>(gp->getSetting(kMusicSettingIndex) & ~(kMPOptionAll | kMPOptionRepeat));
    gp->setSetting(kMusicSettingIndex, static_cast<u8>(kept | (options & (kMPOptionAll | kMPOptionRepeat))));
}

}  // namespace music
