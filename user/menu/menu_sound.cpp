#include "user/menu/menu_sound.h"

#include "system/ds/sound/ds_sound.h"

namespace {
MenuSoundHook g_hook = nullptr;
}

void menuPlaySE(u32 archive, u32 index)
{
    if (g_hook) g_hook(archive, index);
    ds::snd::SeHandle handle;
    ds::snd::dssndPlaySE(&handle, archive, index, static_cast<s32>(kMenuSeVolume));
    // A start requested since the last sound update still happens: the sound plays to its end.
    ds::snd::dssndStopNowSe(&handle);
}

void menuSetSoundHook(MenuSoundHook hook) { g_hook = hook; }
