// The movie part (2): follows the logo sequence. The opening movie itself is played by the
// platform's movie player before this part runs; the part tears the sound heaps down around
// the handheld movie codec (an empty shell here), fades both screens out to white, rebuilds
// the sound system and requests the part the logo sequence named.
#pragma once

#include "platform/base/types.h"
#include "system/ds/movie/ds_vx_ds.h"
#include "system/ds/sound/ds_sound.h"
#include "user/framework/part/game_part.h"

namespace movie {

class MoviePart : public sys::MorvoGamePart, public ds::MHDSNotifier {
public:
    static constexpr s32 kPartId = 2;
    static constexpr u32 kOverlaySlot = 4;
    static constexpr u32 kFadeFrames = 15;
    // The rebuilt sound memory: sound effects at the start, music after them.
    static constexpr u32 kSoundBufferSize = 0x81000;
    static constexpr u32 kSeHeapSize = 165888;
    static constexpr u32 kBgmHeapSize = 362496;
    static_assert(kSeHeapSize + kBgmHeapSize == kSoundBufferSize);
    static constexpr const char* kBgmArchive = "/SOUND/BGM/sound_data.sdat";
    static constexpr const char* kSeArchive = "/SOUND/SE/sound_data.sdat";
    static constexpr const char* kUpperMovie = "/OPN_upper_stereo.vx";
    static constexpr const char* kLowerMovie = "/OPN_lower.vx";

    static MoviePart& instance();
    ~MoviePart() override;

    void setNextPart(u32 partId) { m_nextPart = partId; }
    u32 nextPart() const { return m_nextPart; }

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override {}
    void update() override;
    // The handheld player's per-frame callback: fades, pad and touch; a new press stops it.
    void notify() override;

    u32 entryCount() const { return m_entries; }
    bool isEnding() const { return m_ending != 0; }
    // The sound set-up of the last rebuild (tests check its layout).
    const ds::snd::SoundConfig& lastSoundConfig() const { return m_soundConfig; }
    const void* soundBuffer() const { return m_soundBuffer; }
    // The handheld player's context while the part runs (tests stand in for the player).
    ds::vx::MovieContext* player() { return m_player; }
    // The registration clears one word of the part.
    void clearWord() { m_word = 0; }

private:
    u32 m_word = 0;
    u32 m_nextPart = 0;
    ds::vx::MovieContext* m_player = nullptr;
    u32 m_ending = 0;
    u32 m_entries = 0;
    bool m_started = false;
    u32 m_appFreeAtStart = 0;
    u32 m_sysFreeAtStart = 0;
    void* m_soundBuffer = nullptr;
    ds::snd::SoundConfig m_soundConfig{};
};

}  // namespace movie
