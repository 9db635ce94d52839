// The music and sound-effect handles the parts share: the field's sound node works on them,
// the title plays its music on the first, and cut-scenes keep a piece running across the
// field and the scene on the same handles.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"

namespace sys {

struct SoundContext {
    static constexpr u32 kHandleCount = 4;
    ds::snd::BgmHandle bgm[kHandleCount];
    ds::snd::SeHandle se[kHandleCount];
};

// The one context, for the whole run of the program.
SoundContext& gmSoundContext();

}  // namespace sys
