/*
 * Passes calls from plain functions straight to SoundImpl and SoundListener, handing return codes
 * back unchanged, so callers can work with a SoundImpl they know only by forward declaration. A
 * sound is made by SoundCreateOnMemory and must then pass SoundSetup, which gives it its id and
 * header. Nothing here takes a lock or touches the sound list; both are left to the callers.
 */
#include "sound/system/sound_impl_access.h"

#include <new>

#include "sound/file/akb.h"
#include "sound/mixer/sound_impl.h"
#include "sound/mixer/sound_listener.h"
#include "sound/system/voice_starter.h"

namespace KOVA {

// All sounds receive the address of the same starter object, so the starter must outlive them.
SoundImpl* SoundCreateOnMemory() { return new (std::nothrow) OnMemorySound(&LibraryVoiceStarter()); }

s8 SoundSetup(SoundImpl& s, u32 id, const void* image, u32 imageSize)
{
    // The image is checked once here; every later read of it relies on this.
    const void* header = image ? AkbCheckImage(image, imageSize) : nullptr;
    // Reached for a null image and for one that AkbCheckImage refuses. The sound stays allocated,
    // and the caller has to delete it.
    if (!header) return -1;
    // The downcast is unchecked: it holds because SoundCreateOnMemory makes only OnMemorySound
    // objects.
    return static_cast<OnMemorySound&>(s).Setup(id, header);
}

s8 SoundDestroyVoice(SoundImpl& s) { return s.Destroy(); }
void SoundDelete(SoundImpl* s) { delete s; }

u32 SoundId(const SoundImpl& s) { return s.Id(); }
s32 SoundState(const SoundImpl& s) { return s.State(); }
s32 SoundPauseState(const SoundImpl& s) { return s.PauseState(); }
// Sets the state without calling Stop; the manager's next tick finds the sound finished and tries
// to destroy it.
void SoundSetFinished(SoundImpl& s) { s.SetState(SOUND_FINISHED); }
u32 SoundKind(const SoundImpl& s) { return s.Kind(); }
u8 SoundPriority(const SoundImpl& s) { return s.GetPriority(); }
f32 SoundEffectiveVolume(const SoundImpl& s) { return s.GetEffectiveVolume(); }
f32 SoundCategoryVolume(const SoundImpl& s) { return s.CategoryVolumeFactor(); }
void SoundUpdate(SoundImpl& s, u32 elapsedMs) { s.Update(elapsedMs); }

s8 SoundPlay(SoundImpl& s, u32 fadeMs, u32 startMs) { return s.Play(fadeMs, startMs); }
s8 SoundStop(SoundImpl& s, u32 fadeMs) { return s.Stop(fadeMs); }
s8 SoundPause(SoundImpl& s, u32 fadeMs) { return s.Pause(fadeMs); }
s8 SoundResume(SoundImpl& s, u32 fadeMs) { return s.Resume(fadeMs); }
s8 SoundSetVolume(SoundImpl& s, u32 fadeMs, f32 volume) { return s.SetVolume(fadeMs, volume); }
s8 SoundSetPitch(SoundImpl& s, u32 fadeMs, f32 ratio) { return s.SetPitch(fadeMs, ratio); }
s8 SoundSetPan(SoundImpl& s, u32 fadeMs, f32 pan) { return s.SetPan(fadeMs, pan); }
s8 SoundSetRandomVolume(SoundImpl& s, u32 fadeMs, f32 a, f32 b) { return s.SetRandomVolume(fadeMs, a, b); }
s8 SoundSetRandomPitch(SoundImpl& s, u32 fadeMs, f32 a, f32 b) { return s.SetRandomPitch(fadeMs, a, b); }
void SoundSetCategoryVolume(SoundImpl& s, f32 factor) { s.SetCategoryVolumeFactor(factor); }
void SoundSetPosition(SoundImpl& s, f32 x, f32 y, f32 z) { s.SetPosition(x, y, z); }

// The nine floats are three consecutive triples, starting at indices 0, 3 and 6. The array bound
// is not enforced, so the caller must supply all nine.
void ListenerSetLookAt(const f32 v[9]) { SoundListener::SetLookAt(&v[0], &v[3], &v[6]); }
void ListenerSetRotation(const f32 v[6]) { SoundListener::SetRotation(v[0], v[1], v[2], &v[3]); }

}  // namespace KOVA
