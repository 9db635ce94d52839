// What the sound layer holds for a page's sound effects: the volume of a started effect as its
// slot keeps it, read the way the mixer reads it.
#pragma once

#include "sound/bridge/snd_bridge.h"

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

}  // namespace menutest
