// The sample tree's music and sound effects (sample_tree_music.cpp): short tunes for the
// title, the town, the field and battles, and the menu and footstep sounds, written as AKB
// files under files/SOUND/ by the AKB writer, at the names the program asks for.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/akb/tune.h"
#include "tools/evscript/script_writer.h"

namespace orvtool {

// The music numbers of the maps (a map's script starts its music, AddMapMusic) and of
// battles (a monster party's music id).
inline constexpr u16 kSampleTownMusic = 2, kSampleFieldMusic = 4, kSampleBattleMusic = 5;
// Appends the script command that starts music number `music` on the field's main music
// handle, faded in the usual way.
void AddMapMusic(ScriptAssembler& script, u16 music);

// The opening movie's tune (the movie writer mixes it into the movie).
akbtool::Tune OpeningTune();

// One generated sound file: its resource name (files/SOUND/BGM/<name>.akb for music,
// files/SOUND/SE/<name>.akb for effects) and whether it loops.
struct SampleSound {
    const char* name;
    const char* what;
    bool music;
};
inline constexpr u32 kSampleSoundRate = 22050;
const std::vector<SampleSound>& SampleSounds();
// The mono samples of a sound of SampleSounds().
std::vector<s16> SampleSoundSamples(const SampleSound& sound);

}  // namespace orvtool
