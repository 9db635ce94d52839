// The sound-instance operations the library's managers use, in one narrow set of free
// functions, so the queue, the sound list and the categories depend on this header only.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

class SoundImpl;

// Creation and lifetime.
SoundImpl* SoundCreateOnMemory();  // null when memory runs out
// Binds the sound to its id and the image's sound header (state 1). Negative on refusal.
s8 SoundSetup(SoundImpl& s, u32 id, const void* image, u32 imageSize);
s8 SoundDestroyVoice(SoundImpl& s);  // SoundImpl::Destroy: -1 unless ready or finished
void SoundDelete(SoundImpl* s);

// State.
u32 SoundId(const SoundImpl& s);
s32 SoundState(const SoundImpl& s);       // 0-5
s32 SoundPauseState(const SoundImpl& s);  // 0-2
void SoundSetFinished(SoundImpl& s);
u32 SoundKind(const SoundImpl& s);
u8 SoundPriority(const SoundImpl& s);
f32 SoundEffectiveVolume(const SoundImpl& s);
f32 SoundCategoryVolume(const SoundImpl& s);
void SoundUpdate(SoundImpl& s, u32 elapsedMs);

// Operations of the action records.
s8 SoundPlay(SoundImpl& s, u32 fadeMs, u32 startMs);
s8 SoundStop(SoundImpl& s, u32 fadeMs);
s8 SoundPause(SoundImpl& s, u32 fadeMs);
s8 SoundResume(SoundImpl& s, u32 fadeMs);
s8 SoundSetVolume(SoundImpl& s, u32 fadeMs, f32 volume);
s8 SoundSetPitch(SoundImpl& s, u32 fadeMs, f32 ratio);
s8 SoundSetPan(SoundImpl& s, u32 fadeMs, f32 pan);
s8 SoundSetRandomVolume(SoundImpl& s, u32 fadeMs, f32 a, f32 b);
s8 SoundSetRandomPitch(SoundImpl& s, u32 fadeMs, f32 a, f32 b);
// Stores the category volume factor; when it changed and a voice exists, the voice gets the
// effective volume at once.
void SoundSetCategoryVolume(SoundImpl& s, f32 factor);
void SoundSetPosition(SoundImpl& s, f32 x, f32 y, f32 z);
void ListenerSetLookAt(const f32 v[9]);
void ListenerSetRotation(const f32 v[6]);

}  // namespace KOVA
