// Short generated music and sound effects for data making: a few voices of notes with
// simple instruments, mixed into mono samples. The same tune gives the same samples.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace akbtool {

enum class Instrument {
    kLead,   // bright: a few odd harmonics, quick attack, gentle decay
    kBell,   // soft sine with a long decay
    kBass,   // triangle-like, full length
    kPad,    // slow attack, held
    kDrum,   // a low thump (pitch falls), the note's pitch ignored
    kHat,    // a short noise tick
};

struct Voice {
    Instrument instrument = Instrument::kLead;
    double volume = 0.3;  // of full scale
    // Notes in the form "C4 D4/2 E4*2 - G3+": a note name (C..B, # or b, octave 4 = the one of
    // A 440 Hz) or "-" for a rest, lasting one beat, "/2" half of one, "*2" two; a rest or
    // note may also be written "." for an eighth of silence. Whitespace separates notes.
    std::string notes;
};

struct Tune {
    double beatsPerMinute = 100;
    std::vector<Voice> voices;
};

// The tune's length in sample frames at `sampleRate` (the longest voice).
u32 TuneFrames(const Tune& tune, u32 sampleRate);
// Mono samples of the whole tune; a note it cannot read counts as a rest.
std::vector<s16> RenderTune(const Tune& tune, u32 sampleRate);

// A short effect: a tone sliding from `fromHz` to `toHz` over `seconds` with a quick decay.
std::vector<s16> RenderBlip(u32 sampleRate, double fromHz, double toHz, double seconds, double volume);
// A soft filtered-noise step of `seconds` (a footstep on grass or earth); `seed` varies it.
std::vector<s16> RenderStep(u32 sampleRate, double seconds, double volume, u32 seed);

}  // namespace akbtool
