// The sample tree's music and sound effects, all generated: four looping tunes of eight bars
// (title, town, field, battle), a short jingle, the victory fanfare and the effects the menus,
// the field and the save screens play.
#include "tools/orv-mkdata/sample_tree_music.h"

#include <string>

#include "tools/akb/akb_writer.h"
#include "tools/evscript/script_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

namespace {

using akbtool::Instrument;
using akbtool::Tune;

// "X" repeated n times, separated by spaces.
std::string Times(const std::string& notes, int n)
{
    // The space after each copy keeps the last note of one apart from the first note of the next.
    // A count of zero gives an empty string.
    std::string out;
    for (int i = 0; i < n; ++i) out += notes + " ";
    return out;
}

// A bass line of one note per bar root, played as `pattern` (with R for the root, F for the
// fifth above it, written for each root in `roots` as note names "A2" and their fifths).
std::string Bass(const std::vector<std::pair<std::string, std::string>>& roots, const std::string& pattern)
{
    // Each pattern character is half a beat, so a bar of four beats needs eight. The pair C3, G3
    // with "R-F-R-F-" becomes "C3/2 -/2 G3/2 -/2 C3/2 -/2 G3/2 -/2".
    std::string out;
    for (const auto& [root, fifth] : roots) {
        for (char c : pattern) {
            // Characters other than R, F and - add nothing, not even a rest, so a stray one would
            // leave its bar half a beat short.
            if (c == 'R') out += root + "/2 ";
            else if (c == 'F') out += fifth + "/2 ";
            else if (c == '-') out += "-/2 ";
        }
    }
    return out;
}

// A plain note lasts one beat, *n stretches it to n beats, /n cuts it to a fraction, and - is a
// rest. All four voices add up to 32 beats, eight bars of four; keep the sums equal when editing,
// or the voices no longer meet where the tune loops.
Tune TitleTune()
{
    return {92,
            {{Instrument::kLead, 0.28,
              "E5 G5 C6*2 B5 A5 G5*2 A5 F5 D5 E5 G5*4 E5 G5 C6*2 D6 C6 B5 A5 G5 E5 D5 F5 C5*4"},
             {Instrument::kPad, 0.12, "C4*4 A3*4 F3*4 G3*4 C4*4 F3*4 G3*4 C4*4"},
             {Instrument::kPad, 0.10, "E4*4 E4*4 A3*4 B3*4 E4*4 A3*4 B3*4 E4*4"},
             {Instrument::kBass, 0.22,
              Bass({{"C3", "G3"}, {"A2", "E3"}, {"F2", "C3"}, {"G2", "D3"}, {"C3", "G3"}, {"F2", "C3"}, {"G2", "D3"},
                    {"C3", "G3"}},
                   "R-F-R-F-")}}};
}

// The melody is two adjacent literals joined by the compiler, so the space that ends the first one
// is needed to separate the rest from the next note. Each half holds 16 beats.
Tune TownTune()
{
    return {104,
            {{Instrument::kBell, 0.32,
              "F5/2 A5/2 C6 A5 F5 G5/2 Bb5/2 C6 Bb5 G5 A5 C6 F5 A5 G5*3 - "
              "F5/2 A5/2 C6 A5 F5 D6 C6 Bb5 A5 G5 A5 G5 E5 F5*3 -"},
             {Instrument::kPad, 0.10, "A3*4 Bb3*4 A3*4 G3*4 A3*4 Bb3*4 Bb3*4 A3*4"},
             {Instrument::kBass, 0.22,
              Bass({{"F2", "C3"}, {"Bb2", "F3"}, {"F2", "C3"}, {"C3", "G3"}, {"F2", "C3"}, {"Bb2", "F3"}, {"C3", "G3"},
                    {"F2", "C3"}},
                   "R---F---")}}};
}

// The drum figure is one bar of four beats and so is repeated 8 times; the hat is a single
// half-beat note and needs 64 copies to fill the same 32 beats.
Tune FieldTune()
{
    return {126,
            {{Instrument::kLead, 0.26,
              "D5 - A4/2 D5/2 F#5 E5 D5 C#5 A4 B4 D5 G5 F#5 E5*4 D5 - A4/2 D5/2 F#5 G5 F#5 E5 D5 C#5 E5 A5 G5 "
              "F#5*2 D5*2"},
             {Instrument::kPad, 0.09, "F#4*4 E4*4 D4*4 E4*4 F#4*4 D4*4 E4*4 F#4*4"},
             {Instrument::kBass, 0.22,
              Bass({{"D3", "A3"}, {"A2", "E3"}, {"G2", "D3"}, {"A2", "E3"}, {"D3", "A3"}, {"G2", "D3"}, {"A2", "E3"},
                    {"D3", "A3"}},
                   "RRFRRRFR")},
             {Instrument::kDrum, 0.30, Times("C2 - C2 -", 8)},
             {Instrument::kHat, 0.10, Times("C6/2", 64)}}};
}

// Here the drum strikes on each beat, 32 copies of a one-beat note, where the field tune rests on
// every second beat.
Tune BattleTune()
{
    return {152,
            {{Instrument::kLead, 0.25,
              "A5/2 A5/2 E5/2 A5/2 C6 B5 A5/2 G5/2 E5/2 G5/2 A5*2 F5/2 F5/2 C5/2 F5/2 A5 G5 E5/2 F5/2 G5/2 B5/2 E6*2 "
              "A5/2 A5/2 E5/2 A5/2 C6 D6 E6/2 D6/2 C6/2 B5/2 A5*2 F5/2 A5/2 C6/2 F6/2 E6 D6 B5/2 G#5/2 E5/2 G#5/2 A5*2"},
             {Instrument::kBass, 0.24,
              Bass({{"A2", "E3"}, {"A2", "E3"}, {"F2", "C3"}, {"E2", "B2"}, {"A2", "E3"}, {"A2", "E3"}, {"F2", "C3"},
                    {"E2", "B2"}},
                   "RRRRRRFR")},
             {Instrument::kDrum, 0.32, Times("C2", 32)},
             {Instrument::kHat, 0.12, Times("C6/2", 64)}}};
}

// Both voices last 3.5 beats: three halves and a two-beat note over one held note. The jingle is
// not looped, so it need not fill whole bars.
Tune JingleTune() { return {120, {{Instrument::kBell, 0.4, "C5/2 E5/2 G5/2 C6*2"}, {Instrument::kPad, 0.12, "C4*3.5"}}}; }

// The three /3 notes are a triplet that together takes one beat.
Tune FanfareTune()
{
    return {132,
            {{Instrument::kLead, 0.3, "C5/3 C5/3 C5/3 C5 G4 A4 C5/2 A4/2 C5*3"},
             {Instrument::kPad, 0.12, "E4*2 F4 F4 E4*3"},
             {Instrument::kBass, 0.22, "C3*2 F2 F2 C3*3"}}};
}

// The one effect in kSounds that is written as notes; the others come from RenderBlip or
// RenderStep.
Tune SaveChime() { return {160, {{Instrument::kBell, 0.45, "G5/2 C6/2 E6*2"}}}; }

// The program's sound names: "BGM<nn>" for music number nn, "SE<archive>_<index>" for sound
// effects.
const std::vector<SampleSound> kSounds = {
    {"BGM01", "title (also the cut-scene e10_00)", true},
    {"BGM02", "the town t00_00", true},
    {"BGM03", "a jingle: the town question's yes", false},
    {"BGM04", "the field f01", true},
    {"BGM05", "battles", true},
    {"BGM09", "the victory fanfare", false},
    {"SE000_00", "refused", false},
    {"SE000_01", "decide", false},
    {"SE000_02", "cancel", false},
    {"SE000_03", "cursor", false},
    {"SE000_04", "the field menu opens", false},
    {"SE000_05", "a footstep", false},
    {"SE000_06", "a window opens", false},
    {"SE000_08", "the save is ready", false},
    {"SE000_10", "a battle begins", false},
    {"SE000_11", "a treasure box opens", false},
    {"SE000_18", "a damage floor", false},
    {"SE105_00", "a weapon strikes in battle", false},
};

// Renders the sound and wraps it as a single-channel AKB file. The samples and the header use the
// same kSampleSoundRate; if they differed, pitch and length would change on playback.
std::vector<u8> Akb(const SampleSound& sound)
{
    const std::vector<s16> pcm = SampleSoundSamples(sound);
    // With one channel a sample is a whole frame, so the vector's size serves as the frame count;
    // a second channel would need it halved.
    const u32 frames = static_cast<u32>(pcm.size());
    akbtool::AkbSound s;
    s.version = 3;
    s.material.format = 1;  // 16-bit PCM: quick to write (an encoder search would dominate the tree's making)
    s.material.channels = 1;
    s.material.sampleRate = static_cast<u16>(kSampleSoundRate);
    s.material.sampleCount = frames;
    // Decided by the table's flag and not by the name: BGM03 and BGM09 are filed as music but play
    // once, so their loop end is left unset.
    if (sound.music) s.material.loopEnd = frames;  // from the start to the end
    s.material.payload = akbtool::PcmBytes(pcm);
    return akbtool::WriteAkb(s);
}

}  // namespace

// Each voice is a one-beat rest and five beats of sound. Six beats at 90 a minute last four
// seconds, the length of kOpeningMovie (60 pictures at 15 a second), so a change of tempo or notes
// must keep that match.
Tune OpeningTune()
{
    return {90,
            {{Instrument::kBell, 0.35, "- C5 E5 G5 C6*2"},
             {Instrument::kPad, 0.12, "- C4*5"},
             {Instrument::kBass, 0.2, "- C3*5"}}};
}

// The reference stays valid for the whole run, but the table is filled during static
// initialisation, so another file's static initialiser must not rely on it.
const std::vector<SampleSound>& SampleSounds() { return kSounds; }

// Chooses the recipe by name alone, so a new row in kSounds also needs a line here. Among the
// blips, the two figures after the rate rise for decide (880 to 1320), fall for cancel (660 to
// 420) and stay level for the cursor (1200).
std::vector<s16> SampleSoundSamples(const SampleSound& sound)
{
    const std::string name = sound.name;
    const u32 rate = kSampleSoundRate;
    if (name == "BGM01") return akbtool::RenderTune(TitleTune(), rate);
    if (name == "BGM02") return akbtool::RenderTune(TownTune(), rate);
    if (name == "BGM03") return akbtool::RenderTune(JingleTune(), rate);
    if (name == "BGM04") return akbtool::RenderTune(FieldTune(), rate);
    if (name == "BGM05") return akbtool::RenderTune(BattleTune(), rate);
    if (name == "BGM09") return akbtool::RenderTune(FanfareTune(), rate);
    if (name == "SE000_00") return akbtool::RenderBlip(rate, 220, 170, 0.16, 0.5);
    if (name == "SE000_01") return akbtool::RenderBlip(rate, 880, 1320, 0.12, 0.5);
    if (name == "SE000_02") return akbtool::RenderBlip(rate, 660, 420, 0.10, 0.5);
    if (name == "SE000_03") return akbtool::RenderBlip(rate, 1200, 1200, 0.04, 0.4);
    if (name == "SE000_04") return akbtool::RenderBlip(rate, 500, 1000, 0.15, 0.5);
    if (name == "SE000_05") return akbtool::RenderStep(rate, 0.09, 0.5, 5);
    if (name == "SE000_06") return akbtool::RenderBlip(rate, 700, 900, 0.08, 0.4);
    if (name == "SE000_08") return akbtool::RenderTune(SaveChime(), rate);
    if (name == "SE000_10") return akbtool::RenderBlip(rate, 200, 1400, 0.5, 0.55);
    if (name == "SE000_11") return akbtool::RenderBlip(rate, 300, 620, 0.2, 0.5);
    if (name == "SE000_18") return akbtool::RenderBlip(rate, 150, 80, 0.22, 0.6);
    if (name == "SE105_00") return akbtool::RenderStep(rate, 0.08, 0.6, 11);
    // An unknown name gives no samples and no error; Akb would then write a sound of zero frames.
    return {};
}

// The first letter of the name picks the folder: BGM04 goes to SOUND/BGM/BGM04.akb and SE105_00 to
// SOUND/SE/SE105_00.akb.
void AddMusicSample(SampleTree& tree)
{
    for (const SampleSound& sound : kSounds)
        tree.putFile(std::string("SOUND/") + (sound.name[0] == 'B' ? "BGM/" : "SE/") + sound.name + ".akb", Akb(sound));
}

// Appends one instruction to the script being assembled. The music number is the nn of BGM<nn>, so
// 4 asks for the field tune; it is not checked against kSounds.
void AddMapMusic(ScriptAssembler& script, u16 music)
{
    constexpr u16 kOpStartBGM = 91;
    constexpr u8 kVolume = 100;
    constexpr u16 kUsualFade = 65535, kMainSlot = 0;
    // Operand order and widths are part of the instruction: the volume is one byte and the other
    // four values are two bytes each. A wrong width would shift whatever the script holds after
    // it.
    script.op(kOpStartBGM).u16v(music).u8v(kVolume).u16v(kUsualFade).u16v(kMainSlot).u16v(0);
}

}  // namespace orvtool
