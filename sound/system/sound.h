// The handle the C entry points wrap around a sound id: every method posts one action record
// (or, for the status, asks the sound manager at once).
#pragma once

#include "platform/base/types.h"

namespace KOVA {

// Status seen by callers of Sound::GetStatus.
enum SoundStatus : u8 {
    SOUND_STATUS_NONE = 0,
    SOUND_STATUS_READY = 2,
    SOUND_STATUS_PLAYING = 3,
    SOUND_STATUS_PAUSED = 4,
    SOUND_STATUS_FINISHED = 5,
};

class Sound {
public:
    explicit Sound(u32 id) : m_id(id) {}

    s8 Play(u32 fadeMs, u32 startMs);
    s8 Stop(u32 fadeMs);
    s8 Pause(u32 fadeMs);
    s8 Resume(u32 fadeMs);
    s8 SetVolume(f32 volume, u32 fadeMs);
    u8 GetStatus() const;

    u32 id() const { return m_id; }

private:
    u32 m_id;
};

}  // namespace KOVA
