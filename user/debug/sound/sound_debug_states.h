// The states of the sound debug part, registered in its scheduler under their names.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_context.h"

namespace world {
class WorldStateScheduler;
}

namespace part {

// The test chosen on the main state (0-4), kept across visits of the part.
s32& soundDebugTestType();
inline constexpr s32 kSoundDebugTestTypes = 5;

// The two blocks the part gives the sound heaps (effect heap first). A restart of the sound
// layer puts the heaps on a new pair.
struct SoundDebugBlocks {
    void* se = nullptr;
    void* bgm = nullptr;
    u32 seSize = 0;
    u32 bgmSize = 0;

    // Destroys both heaps, frees the old pair, makes the new one and starts the sound layer on
    // it. False when a block cannot be had.
    bool restart(u32 newSeSize, u32 newBgmSize, const char* bgmArchive, const char* seArchive);
    // Puts the sound layer back on the game's own memory, then frees the pair.
    void release();
};

// What every state is handed: the scheduler the states schedule their followers in.
class SoundDebugContext : public world::WorldStateContext {
public:
    world::WorldStateScheduler* scheduler = nullptr;
    SoundDebugBlocks* blocks = nullptr;
};

// The states, in the order they are registered (the last, a sound-effect state, is never
// registered and only finishes).
struct SoundDebugStates;
SoundDebugStates* sdCreateStates();
void sdDeleteStates(SoundDebugStates* states);
void sdRegisterStates(SoundDebugStates* states, world::WorldStateScheduler& scheduler);
inline constexpr u32 kSoundDebugRegisteredStates = 18;
extern const char* const kSoundDebugStateNames[kSoundDebugRegisteredStates];

// The music handles 1 and 2 and the effect handle the states play on.
ds::snd::BgmHandle& sdMusicHandle(s32 which);
ds::snd::SeHandle& sdEffectHandle();

}  // namespace part
