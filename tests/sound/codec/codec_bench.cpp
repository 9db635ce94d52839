// Decoding cost per fill: MS-ADPCM blocks and Vorbis packets into 16-bit PCM.
#include <benchmark/benchmark.h>

#include <string>

#include "sound/codec/adpcm_decoder.h"
#include "sound/codec/transfer_ogg_vorbis.h"
#include "tests/sound/codec/vorbis_material.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

static void BM_AdpcmDecodeStereo(benchmark::State& state)
{
    const auto pcm = akbtool::ToneSamples(32000 * 4, 2, 32000, 440.0);
    const auto payload = akbtool::EncodeMsAdpcm(pcm, 2, 1024);
    // The output buffer holds 8,192 bytes, which is 2,048 stereo frames of 4 bytes.
    std::vector<u8> out(4096 * 2);
    AdpcmDecoder* d = AdpcmDecoderCreate(payload.data(), static_cast<u32>(payload.size()), 2, 1024, 0, 32000 * 4, 0, true);
    int64_t bytes = 0;
    for (auto _ : state) {
        // The total adds up what each read returns, not the buffer size, so the reported rate
        // counts decoded PCM bytes even when a read comes back short.
        bytes += AdpcmDecoderRead(d, out.data(), static_cast<u32>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    AdpcmDecoderRelease(d);
}
BENCHMARK(BM_AdpcmDecodeStereo);

static void BM_VorbisFillMono(benchmark::State& state)
{
    // A Vorbis loop end is itself played, so 0 to 39,999 covers the full 40,000 frames and the
    // loop leaves none out.
    const auto img = soundtest::MonoVorbisImage(0, 39999, false);  // loops for ever
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    if (t.Initialize(0) != TRANSFER_OK) {
        state.SkipWithError("stream did not open");
        // Leaving here keeps Fill from being timed on a stream that did not open.
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        TransferBuffer b;
        t.Fill(&b);
        bytes += b.bytes;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_VorbisFillMono);
