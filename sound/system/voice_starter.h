// The start of a sound: choose the material, run the play rules against the sounds already
// playing, then create, set up and start the voice.
#pragma once

#include "platform/base/types.h"
#include "sound/mixer/sound_impl.h"

namespace KOVA {

class LibraryVoiceStarterImpl : public IVoiceStarter {
public:
    // 0 started or ended cleanly (refused by the rules, empty), -1 failure (state 5 either way
    // when it does not start).
    s8 StartVoice(SoundImpl& sound) override;
};

// The one starter every sound of the library is made with.
IVoiceStarter& LibraryVoiceStarter();

// Picks the material index by the header's selection mode, updating the header's last
// chosen material. -1 when the sound has nothing to play.
s32 ChooseMaterial(SoundImpl& sound, void* header);

// The play rules of the new sound against the playing ones; false refuses the new sound.
// May stop, fade or lower other sounds and fade the new one in.
bool CheckPlayRules(SoundImpl& sound);

// The library's limit on live sounds (-1: none; nothing changes it).
constexpr s32 kSoundLimit = -1;

}  // namespace KOVA
