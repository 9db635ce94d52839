// The music player on the engine sound layer: its port (one BGM handle, the BGM heap) and the
// rearranging of the sound memory while the player runs (all of it for music, no effects).
#pragma once

#include "system/ds/sound/ds_sound.h"
#include "user/part/main/wayfowlmenu/music/mp_bgm_player.h"

namespace music {

class MPDsSoundPort : public MPSoundPort {
public:
    // The layer's "load idle" test answers true while its loader is busy.
    bool isLoading() override { return ds::snd::dssndIsLoadIdleBgm(); }
    void play(s32 bgm) override;
    void stop(u32 fadeFrames) override { ds::snd::dssndStopBgm(&handle_, fadeFrames); }
    void stopNow() override { ds::snd::dssndStopNow(&handle_); }
    bool isPlaying() override { return ds::snd::dssndIsPlayingBgm(&handle_); }
    void pushHeap() override { ds::snd::dssndBgmHeap().pushState(); }
    void popHeap() override;
    u32 nowSeconds() override;
    ds::snd::BgmHandle& handle() { return handle_; }

private:
    ds::snd::BgmHandle handle_;
};

// The game's sound memory (kSoundMemorySize bytes) and its two archives.
struct MPSoundMemory {
    u8* memory;
    const char* bgmArchive;
    const char* seArchive;
};
// Both heaps cleared and destroyed, the layer started again with the whole memory as BGM heap.
s32 mpSoundForMusic(const MPSoundMemory& m);
// The normal split again (effects in the first kSeHeapSize bytes, music after) and effect set 0.
s32 mpSoundNormal(const MPSoundMemory& m);

}  // namespace music
