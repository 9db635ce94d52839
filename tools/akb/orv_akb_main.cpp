// orv-akb: writes AKB sound files of test tones.
//   orv-akb OUT.akb [--format pcm|adpcm|vorbis] [--channels N] [--rate HZ] [--frames N]
//                   [--freq HZ] [--loop START END] [--version V] [--scrambled] [--block BYTES]
//   orv-akb OUT.akb --akb2 ...         (wrapped in an "AKB2" container)
//   orv-akb OUT.akb --bank ...         (an "AKB2" over a bank sound with one bank material)
//   orv-akb OUT.akb --random-pitch A B (random-pitch flag and bounds, versions 2-3 and banks)
//   orv-akb OUT.ogg --raw-vorbis ...   (the Vorbis stream alone)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/akb/akb_writer.h"
#include "tools/akb/vorbis_encoder.h"

namespace {

// Returns 2, so main can hand bad arguments out as an exit status distinct from the 1 for encoding
// and file errors.
int Usage()
{
    std::fprintf(stderr,
                 "usage: orv-akb OUT [--format pcm|adpcm|vorbis] [--channels N] [--rate HZ] [--frames N]\n"
                 "               [--freq HZ] [--loop START END] [--version V] [--scrambled] [--block BYTES]\n"
                 "               [--akb2] [--bank] [--raw-vorbis] [--random-pitch A B]\n");
    return 2;
}

}  // namespace

// Runs in one pass: read the options, make the tone, encode it into the material's payload, wrap
// that in the chosen container, write the file. The first argument is taken as the output path
// whatever it looks like.
int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const char* outPath = argv[1];
    std::string format = "pcm";
    unsigned channels = 1, rate = 32000, frames = 32000, version = 3, block = 512;
    unsigned loopStart = 0, loopEnd = 0;
    double freq = 440.0;
    bool scrambled = false, rawVorbis = false, akb2 = false, bank = false, randomPitch = false;
    float pitchA = 1.0f, pitchB = 1.0f;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps to the option's value, or gives null at the end of the arguments. A null fails the
        // condition in the chain below, which then falls through to its last branch, so an option
        // lacking its value ends in the usage text.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--format" && (v = next())) format = v;
        else if (a == "--channels" && (v = next())) channels = std::strtoul(v, nullptr, 10);
        else if (a == "--rate" && (v = next())) rate = std::strtoul(v, nullptr, 10);
        else if (a == "--frames" && (v = next())) frames = std::strtoul(v, nullptr, 10);
        else if (a == "--freq" && (v = next())) freq = std::strtod(v, nullptr);
        else if (a == "--version" && (v = next())) version = std::strtoul(v, nullptr, 10);
        else if (a == "--block" && (v = next())) block = std::strtoul(v, nullptr, 10);
        else if (a == "--loop" && i + 2 < argc) {
            loopStart = std::strtoul(argv[++i], nullptr, 10);
            loopEnd = std::strtoul(argv[++i], nullptr, 10);
        } else if (a == "--random-pitch" && i + 2 < argc) {
            randomPitch = true;
            pitchA = std::strtof(argv[++i], nullptr);
            pitchB = std::strtof(argv[++i], nullptr);
        } else if (a == "--scrambled") scrambled = true;
        else if (a == "--raw-vorbis") rawVorbis = true;
        else if (a == "--akb2") akb2 = true;
        else if (a == "--bank") bank = true;
        else return Usage();
    }
    // Checked before the casts below narrow channels to 8 bits and rate to 16; the rate is also a
    // divisor in ToneSamples.
    if (channels < 1 || channels > 2 || rate == 0 || rate > 65535 || version > 3) return Usage();

    const auto pcm = akbtool::ToneSamples(frames, static_cast<u8>(channels), rate, freq);
    akbtool::AkbSound s;
    s.version = static_cast<u16>(version);
    s.randomPitch = randomPitch;
    s.randomPitchA = pitchA;
    s.randomPitchB = pitchB;
    akbtool::Material& m = s.material;
    m.channels = static_cast<u8>(channels);
    m.sampleRate = static_cast<u16>(rate);
    m.sampleCount = frames;
    m.loopStart = loopStart;
    m.loopEnd = loopEnd;
    m.scrambled = scrambled;
    if (format == "pcm") {
        m.format = 1;
        m.payload = akbtool::PcmBytes(pcm);
    } else if (format == "adpcm") {
        // The last block is padded but the sample count stays as asked: 32000 mono frames in
        // 512-byte blocks fill 32 blocks of 1012, or 32384 frames, with 32000 recorded.
        m.format = 2;
        m.payload = akbtool::EncodeMsAdpcm(pcm, m.channels, static_cast<u16>(block));
        m.codec = akbtool::MsAdpcmCodecBlock(static_cast<u16>(block), frames, loopStart, loopEnd);
    } else if (format == "vorbis") {
        m.format = 5;
        m.payload = akbtool::EncodeVorbis(pcm, m.channels, rate);
        if (m.payload.empty()) {
            std::fprintf(stderr, "orv-akb: Vorbis encoding failed\n");
            return 1;
        }
    } else {
        return Usage();
    }
    akbtool::Bytes bytes;
    // The first match wins: --raw-vorbis over --bank, and --bank over --akb2. The payload is taken
    // as built above, so --raw-vorbis needs --format vorbis to yield a Vorbis stream.
    if (rawVorbis) {
        bytes = m.payload;
    } else if (bank) {
        akbtool::BankSound b;
        b.randomPitch = randomPitch;
        b.randomPitchA = pitchA;
        b.randomPitchB = pitchB;
        // Layout version 1 and weight 100. Of `s`, only the material reaches the file on this
        // path, so --version has no effect on it.
        b.materials.push_back({1, 100, m});
        bytes = akbtool::WriteAkb2Bank(b);
    } else {
        bytes = akb2 ? akbtool::WriteAkb2(akbtool::WriteAkb(s)) : akbtool::WriteAkb(s);
    }
    // Opened only once all bytes exist, so a failed encoding leaves an earlier file at this path
    // as it was.
    FILE* f = std::fopen(outPath, "wb");
    if (!f) {
        std::fprintf(stderr, "orv-akb: cannot write %s\n", outPath);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // data that could not be flushed.
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
