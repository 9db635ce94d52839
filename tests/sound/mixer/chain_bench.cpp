// One 512-frame output block with 32 looping sounds through the whole library (voices,
// transfers decoding PCM, MS-ADPCM and Vorbis, sources, mixer), as a fraction of the 16 ms
// of sound that the block holds: "realtime" below 1 keeps up.
#include <benchmark/benchmark.h>

#include <vector>

#include "sound/mixer/core_system.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound_system.h"
#include "tests/sound/codec/vorbis_material.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;
using akbtool::Bytes;

namespace {

Bytes Pcm()
{
    akbtool::AkbSound s;
    s.material.format = 1;
    s.material.channels = 2;
    s.material.sampleRate = 22050;
    s.material.sampleCount = 20000;
    s.material.loopStart = 100;
    s.material.loopEnd = 19000;
    s.material.payload = akbtool::PcmBytes(akbtool::ToneSamples(20000, 2, 22050, 500.0));
    return akbtool::WriteAkb(s);
}

Bytes MsAdpcm()
{
    akbtool::AkbSound s;
    s.version = 3;
    s.material.format = 2;
    s.material.channels = 2;
    s.material.sampleRate = 32000;
    s.material.sampleCount = 20000;
    s.material.loopStart = 1234;
    s.material.loopEnd = 19000;
    s.material.scrambled = true;
    s.material.codec = akbtool::MsAdpcmCodecBlock(1024, 20000, 1234, 19000);
    s.material.payload = akbtool::EncodeMsAdpcm(akbtool::ToneSamples(20000, 2, 32000, 440.0), 2, 1024, nullptr);
    return akbtool::WriteAkb(s);
}


void BM_RenderBlock32Sounds(benchmark::State& state)
{
    SoundSystem::SetOutput(SoundOutput::None);  // the benchmark drives the mixer itself
    if (fenlibInitialize() != 0) {
        state.SkipWithError("sound library did not start");
        return;
    }
    const std::vector<Bytes> images = {Pcm(), MsAdpcm(), soundtest::MonoVorbisImage(0, 39000, false)};
    if (images[2].size() < 200) {
        fenlibRelease();
        state.SkipWithError("Vorbis fixture missing");
        return;
    }
    std::vector<u32> ids;
    for (int i = 0; i < 32; ++i) {
        u32 id = 0;
        const Bytes& image = images[static_cast<std::size_t>(i % 3)];
        fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size()));
        fenlibPlay(id, 0, static_cast<u32>(i * 37 % 500));  // spread over the material
        ids.push_back(id);
    }
    fenlibUpdate();
    int playing = 0;
    for (u32 id : ids) playing += fenlibGetStatus(id) == 3;
    for (auto _ : state) CoreSystem::Render();
    // Seconds of CPU per second of sound.
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * 512.0 / 32000.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["playing"] = playing;
    fenlibRelease();
    SoundSystem::SetOutput(SoundOutput::Device);
}
BENCHMARK(BM_RenderBlock32Sounds)->Unit(benchmark::kMicrosecond);

}  // namespace
