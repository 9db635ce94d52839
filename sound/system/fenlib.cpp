/*
 * Exposes the sound library as C functions that hold no state of their own: a sound is named by
 * its id, and each playback call wraps that id in a temporary Sound.
 */
#include "sound/system/fenlib.h"

#include "sound/system/sound.h"
#include "sound/system/sound_manager.h"
#include "sound/system/sound_system.h"

extern "C" {

s8 fenlibInitialize() { return KOVA::SoundSystem::Initialize(); }

s8 fenlibRelease() { return KOVA::SoundSystem::Release(); }

s8 fenlibCreateSound(u32* outSoundId, const void* akbImage, u32 imageSize)
{
    // A local receives the id so that the caller may pass null, and a failed creation hands back 0
    // whatever the local holds.
    u32 id = 0;
    const s8 result = KOVA::SoundManager::CreateSound(&id, akbImage, imageSize);
    if (outSoundId) *outSoundId = result == 0 ? id : 0;
    return result;
}

void fenlibUpdate() { KOVA::SoundSystem::Update(); }

s8 fenlibPlay(u32 soundId, u32 fadeMs, u32 startMs) { return KOVA::Sound(soundId).Play(fadeMs, startMs); }

s8 fenlibStop(u32 soundId, u32 fadeMs) { return KOVA::Sound(soundId).Stop(fadeMs); }

s8 fenlibPause(u32 soundId, u32 fadeMs) { return KOVA::Sound(soundId).Pause(fadeMs); }

s8 fenlibResume(u32 soundId, u32 fadeMs) { return KOVA::Sound(soundId).Resume(fadeMs); }

s8 fenlibSetVolume(u32 soundId, f32 volume, u32 fadeMs) { return KOVA::Sound(soundId).SetVolume(volume, fadeMs); }

u8 fenlibGetStatus(u32 soundId) { return KOVA::Sound(soundId).GetStatus(); }

}
