// What the sound layer holds for a page's sounds: the volume of a started effect as its slot
// keeps it, read the way the mixer reads it, and the fade a page asked for to stop the music.
#pragma once

#include "sound/bridge/snd_bridge.h"
#include "system/ds/sound/ds_sound.h"

namespace menutest {

// The volume the sound layer holds for the started sound effect (archive, index); -1 when no
// slot of the layer holds it.
inline s32 soundEffectVolume(u32 archive, u32 index)
{
    const u32 request = SND_REQUEST_SE | (index & 0xFF) << 16 | (archive & 0xFFFF);
    for (int i = 0; const SndBridgeSlot* slot = SndBridgeGetSlot(i); ++i)
        if (slot->request == request) return static_cast<s32>(slot->volume);
    return -1;
}

// The sound layer started afresh with the music handles of `context` holding nothing: a
// handle left from an earlier run would share its old slot number with a new handle.
template <class Context>
inline void restartSoundLayer(Context& context)
{
    SndBridgeTerminate();
    SndBridgeInitialize();
    for (ds::snd::BgmHandle& h : context.bgm) {
        EmuSndHandleInit(&h.handle);
        h.seqNo = -1;
    }
}

// Music asked for on `handle`, as the field starts it. No sequence data is needed: the request
// waits in the handle's slot for the sound layer's frame, and a stop asked for meanwhile is
// kept in that slot the same way.
inline bool startMusic(ds::snd::BgmHandle& handle, u32 sequence)
{
    ds::snd::dssndPlayBgm(&handle, &sequence);
    return ds::snd::dssndIsPlayingBgm(&handle);
}

// The fade the sound layer runs to stop the music of `handle`: its length in frames, 0 for a
// stop at once, -1 while nobody has asked to stop it.
inline s32 musicStopFade(const ds::snd::BgmHandle& handle)
{
    const u32 id = handle.handle.id;
    const SndBridgeSlot* slot = id ? SndBridgeGetSlot(static_cast<int>(id % kSndBridgeSlotCount)) : nullptr;
    if (!slot || slot->handleId != id) return -1;
    if (slot->request == SND_REQUEST_STOP) return 0;
    return (slot->flags & SND_SLOT_STOPPING) ? static_cast<s32>(slot->fadeFrames) : -1;
}

}  // namespace menutest
