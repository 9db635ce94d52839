/*
 * Renders note text and two kinds of sound effect into mono 16-bit samples. RenderTune parses each
 * voice into events timed in beats, sizes the mix with TuneFrames, and adds up the notes as
 * doubles; only the finished sum is limited and rounded, so voices that peak together clip at full
 * scale instead of wrapping. Noise runs from a fixed or given seed, which keeps the output
 * repeatable.
 */
#include "tools/akb/tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace akbtool {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Event {
    double start, length;  // beats
    double hz;             // 0: rest
};

// "C#4", "Bb3": the frequency, 0 when the word is no note.
double NoteHz(const std::string& word)
{
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (word.empty()) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    std::size_t at = 1;
    if (at < word.size() && word[at] == '#') ++semitone, ++at;
    else if (at < word.size() && word[at] == 'b') --semitone, ++at;
    // One octave digit is read and what follows is ignored, so "C10" sounds as C1.
    if (at >= word.size() || !std::isdigit(static_cast<unsigned char>(word[at]))) return 0;
    const int octave = word[at] - '0';
    // Semitones from A4, which is 9 above its octave's C: "C#4" gives 0 + 1 - 9 = -8, about 277.2
    // Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Lays the words end to end, each starting where the one before it ends: "C4 D4/2 E4*2" starts at
// beats 0, 1 and 1.5 and ends at 3.5. A rest keeps its place as an event with 0 Hz.
std::vector<Event> Parse(const std::string& notes)
{
    std::vector<Event> out;
    std::istringstream words(notes);
    std::string word;
    double at = 0;
    while (words >> word) {
        double length = 1;
        std::string name = word;
        const std::size_t mark = word.find_first_of("/*");
        if (mark != std::string::npos) {
            name = word.substr(0, mark);
            const double n = std::atof(word.c_str() + mark + 1);
            // A missing, zero or negative number leaves the length at one beat, which also keeps
            // zero out of the division.
            if (n > 0) length = word[mark] == '/' ? 1.0 / n : n;
        }
        if (name == ".") length = 0.125;
        out.push_back({at, length, name == "-" || name == "." ? 0.0 : NoteHz(name)});
        at += length;
    }
    return out;
}

// Deterministic noise in -1..1.
struct Noise {
    u32 state;
    double next()
    {
        // Unsigned wrap-around is part of the generator. The top 24 bits divided by 2^23 give 0 to
        // just under 2, which is then shifted down by 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

double Sample(Instrument instrument, double hz, double t, double length, Noise& noise)
{
    const double phase = hz * t;
    // Falls over the last 30 ms: for a note of 0.5 s it is 0.5 at t = 0.485.
    const double release = std::clamp((length - t) / 0.03, 0.0, 1.0);  // no clicks at the note's end
    switch (instrument) {
    case Instrument::kLead: {
        const double env = std::min(t / 0.01, 1.0) * (0.55 + 0.45 * std::exp(-t * 4.0));
        const double wave = std::sin(kTwoPi * phase) + 0.3 * std::sin(3 * kTwoPi * phase) +
                            0.12 * std::sin(5 * kTwoPi * phase);
        // 1.42 is 1 + 0.3 + 0.12, the most the three sines could add up to, so the wave stays
        // within -1..1.
        return env * release * wave / 1.42;
    }
    case Instrument::kBell: return std::min(t / 0.005, 1.0) * std::exp(-t * 3.0) * std::sin(kTwoPi * phase);
    case Instrument::kBass: {
        const double f = phase - std::floor(phase);
        const double tri = f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        return std::min(t / 0.01, 1.0) * release * (0.7 + 0.3 * std::exp(-t * 6.0)) * tri;
    }
    case Instrument::kPad: {
        const double env = std::min(t / 0.25, 1.0) * release;
        return env * (std::sin(kTwoPi * phase) + 0.5 * std::sin(kTwoPi * phase * 2.003)) / 1.5;
    }
    case Instrument::kDrum: {
        if (t > 0.25) return 0;
        const double f = 110.0 * std::exp(-t * 18.0) + 40.0;
        return std::exp(-t * 14.0) * std::sin(kTwoPi * f * t);
    }
    case Instrument::kHat: return t > 0.06 ? 0 : std::exp(-t * 70.0) * noise.next() * 0.6;
    }
    return 0;
}

s16 ToSample(double v) { return static_cast<s16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

}  // namespace

u32 TuneFrames(const Tune& tune, u32 sampleRate)
{
    double beats = 0;
    for (const Voice& v : tune.voices) {
        const std::vector<Event> events = Parse(v.notes);
        // Events are in time order, so the last one ends the voice; trailing rests count.
        if (!events.empty()) beats = std::max(beats, events.back().start + events.back().length);
    }
    return static_cast<u32>(std::lround(beats * 60.0 / tune.beatsPerMinute * sampleRate));
}

std::vector<s16> RenderTune(const Tune& tune, u32 sampleRate)
{
    const u32 frames = TuneFrames(tune, sampleRate);
    std::vector<double> mix(frames, 0.0);
    const double secondsPerBeat = 60.0 / tune.beatsPerMinute;
    Noise noise{12345};
    for (const Voice& v : tune.voices)
        for (const Event& e : Parse(v.notes)) {
            // Skips rests and unreadable names alike. Drums and hats ignore the pitch but still
            // need a valid note name to sound.
            if (e.hz <= 0) continue;
            const double length = e.length * secondsPerBeat;
            // Drums ring past a short note's end; everything else stops with it.
            const double ring = v.instrument == Instrument::kDrum ? 0.25 : length;
            const u32 first = static_cast<u32>(std::lround(e.start * secondsPerBeat * sampleRate));
            const u32 count = static_cast<u32>(ring * sampleRate);
            for (u32 i = 0; i < count && first + i < frames; ++i) {
                const double t = static_cast<double>(i) / sampleRate;
                mix[first + i] += v.volume * Sample(v.instrument, e.hz, t, ring, noise);
            }
        }
    std::vector<s16> out(frames);
    for (u32 i = 0; i < frames; ++i) out[i] = ToSample(mix[i]);
    return out;
}

std::vector<s16> RenderBlip(u32 sampleRate, double fromHz, double toHz, double seconds, double volume)
{
    const u32 frames = static_cast<u32>(seconds * sampleRate);
    std::vector<s16> out(frames);
    double phase = 0;
    for (u32 i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = fromHz + (toHz - fromHz) * t / seconds;
        // The phase is summed frame by frame because the pitch moves; hz * t with a changing hz
        // would sweep twice as far.
        phase += hz / sampleRate;
        const double env = std::min(t / 0.003, 1.0) * std::exp(-t * 5.0 / seconds) *
                           std::clamp((seconds - t) / 0.005, 0.0, 1.0);
        out[i] = ToSample(volume * env * (std::sin(kTwoPi * phase) + 0.2 * std::sin(2 * kTwoPi * phase)) / 1.2);
    }
    return out;
}

std::vector<s16> RenderStep(u32 sampleRate, double seconds, double volume, u32 seed)
{
    const u32 frames = static_cast<u32>(seconds * sampleRate);
    std::vector<s16> out(frames);
    // The multiplier spreads neighbouring seeds apart; used directly, seeds 1 and 2 would start
    // with nearly equal noise.
    Noise noise{seed * 2654435761u + 1};
    double low = 0;
    for (u32 i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        low += 0.18 * (noise.next() - low);  // a soft, dull rustle
        const double thump = std::sin(kTwoPi * 90.0 * t) * std::exp(-t * 40.0);
        const double env = std::min(t / 0.004, 1.0) * std::exp(-t * 4.0 / seconds);
        out[i] = ToSample(volume * env * (1.6 * low + 0.5 * thump));
    }
    return out;
}

}  // namespace akbtool
