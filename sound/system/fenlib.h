// The sound library's C entry points. All are called on the main thread; results are 0 for
// success and -1 for failure unless stated. Creation and the status query act at once; every
// playback command is queued and runs at the next fenlibUpdate.
#pragma once

#include "platform/base/types.h"

extern "C" {

s8 fenlibInitialize();
s8 fenlibRelease();
// Creates a sound over a loaded AKB image of `imageSize` bytes, which must stay alive and
// unmoved until the library has destroyed the sound. The image is checked against its size
// here; a bad image is refused. Writes the new id (0 on failure).
s8 fenlibCreateSound(u32* outSoundId, const void* akbImage, u32 imageSize);
void fenlibUpdate();
s8 fenlibPlay(u32 soundId, u32 fadeMs, u32 startMs);
s8 fenlibStop(u32 soundId, u32 fadeMs);
s8 fenlibPause(u32 soundId, u32 fadeMs);
s8 fenlibResume(u32 soundId, u32 fadeMs);
s8 fenlibSetVolume(u32 soundId, f32 volume, u32 fadeMs);
// 0 none, 2 ready, 3 playing, 4 paused, 5 finished.
u8 fenlibGetStatus(u32 soundId);

}
