#include "user/world/state/user/menu/page/item/menu_se_player.h"

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_item";
}

bool MenuSePlayer::isLoaded(u16 archive) const
{
    for (u32 i = 0; i < m_count; ++i)
        if (m_archives[i] == archive) return true;
    return false;
}

void MenuSePlayer::load(u16 archive)
{
    if (isLoaded(archive)) return;
    if (m_count >= kMaxArchives) ORV_PANIC(kSrc, "vector size over.");
    if (m_count == 0) m_baseLevel = ds::snd::dssndGetHeapLevelSe();
    m_archives[m_count++] = archive;
    ds::snd::dssndLoadSe(archive, 0);
}

void MenuSePlayer::play(u16 archive, u32 index)
{
    if (isLoaded(archive)) ds::snd::dssndPlaySE(&m_handle, archive, index, kVolume);
}

void MenuSePlayer::unloadAll()
{
    // Back to the level before the first load: a level per archive that loaded, and none
    // popped for one that did not.
    if (m_count != 0) ds::snd::dssndPopHeapSeTo(m_baseLevel);
    m_count = 0;
}

void MenuSePlayer::stop() { ds::snd::dssndStopSe(&m_handle, 0); }

}  // namespace world
