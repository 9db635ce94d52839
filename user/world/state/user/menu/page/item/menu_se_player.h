// A page's player of menu sound effects (the items and equipment pages own one): the sound
// archives it loaded, at most 20, and one handle.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"

namespace world {

class MenuSePlayer {
public:
    static constexpr u32 kMaxArchives = 20;
    static constexpr s32 kVolume = 100;

    // Loads the archive once (a 21st archive is fatal).
    void load(u16 archive);
    // Sequence index of a loaded archive; nothing for an archive not loaded.
    void play(u16 archive, u32 index);
    // The sound heap back to its level before the first load; the list empties.
    void unloadAll();
    void stop();
    bool isLoaded(u16 archive) const;

private:
    u16 m_archives[kMaxArchives] = {};
    u32 m_count = 0;
    s32 m_baseLevel = 0;
    ds::snd::SeHandle m_handle{};
};

}  // namespace world
