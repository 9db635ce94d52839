// One 512-frame block: every source resampled, panned and added, then converted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sound/mixer/core_source.h"
#include "sound/mixer/core_system.h"

using namespace KOVA;

namespace {

// Keeps each source fed with the same looping buffer.
struct Loop : ICoreSourceCallback {
    CoreSource* source = nullptr;
    const std::vector<s16>* data = nullptr;
    void OnBufferEnd() override { source->SubmitBuffer(data->data(), static_cast<u32>(data->size() * 2)); }
};

}  // namespace

static void BM_RenderBlock(benchmark::State& state)
{
    CoreSystem::Initialize(2, CORE_OUTPUT_NONE);
    const int count = static_cast<int>(state.range(0));
    std::vector<s16> data(4096);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<s16>((i * 97) % 30000 - 15000);
    std::vector<Loop> loops(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CoreSource* s = nullptr;
        // Mixed rates and layouts, as the game's sounds are.
        CoreSystem::CreateSource(&s, i % 2 ? 22050 : 32000, 1 + i % 2, &loops[static_cast<std::size_t>(i)]);
        loops[static_cast<std::size_t>(i)].source = s;
        loops[static_cast<std::size_t>(i)].data = &data;
        s->SubmitBuffer(data.data(), 8192);
        s->SubmitBuffer(data.data(), 8192);
        s->SetPan(0.3f);
        s->Start();
    }
    for (auto _ : state) CoreSystem::Render();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 512 * count);
    CoreSystem::ClearSources();
    Audio::Release();
}
BENCHMARK(BM_RenderBlock)->Arg(1)->Arg(8)->Arg(32);

namespace {

// The yardstick for the library's mix: the least a mixer of 32 mono sources can do (linear
// interpolation at a 32.32 fixed-point position, one gain per side, clamp, 16-bit out),
// over one looping block of samples.
constexpr u32 kLoopFrames = 4096;  // a power of two: the baseline wraps with a mask
constexpr int kVoices = 32;

struct BaselineVoice {
    u64 position = 0;  // 32.32 frames into the loop
    u64 step = 0;
    f32 left = 0.0f;
    f32 right = 0.0f;
};

void BaselineBlock(std::vector<BaselineVoice>& voices, const std::vector<s16>& data, f32* acc, s16* out)
{
    constexpr u32 kFrames = CoreSystem::kBlockFrames;
    std::fill(acc, acc + kFrames * 2, 0.0f);
    for (BaselineVoice& v : voices) {
        u64 p = v.position;
        for (u32 f = 0; f < kFrames; ++f) {
            const u32 i = static_cast<u32>(p >> 32);
            const f32 h0 = data[i & (kLoopFrames - 1)];
            const f32 h1 = data[(i + 1) & (kLoopFrames - 1)];
            const f32 s = h0 + (h1 - h0) * (static_cast<f32>(static_cast<u32>(p)) * 0x1p-32f);
            acc[2 * f] += s * v.left;
            acc[2 * f + 1] += s * v.right;
            p += v.step;
        }
        v.position = p & ((static_cast<u64>(kLoopFrames) << 32) - 1);
    }
    for (u32 i = 0; i < kFrames * 2; ++i) out[i] = static_cast<s16>(std::clamp(acc[i], -32767.0f, 32767.0f));
}

}  // namespace

// 32 mono sources at pitches 0.5-2.0 through the library's mixer and through the baseline
// above, timed block by block in the same run; "ratio" is library time over baseline time.
// The first blocks of the two must be identical ("max_lsb", the largest difference, is 0).
static void BM_Mix32AgainstBaseline(benchmark::State& state)
{
    CoreSystem::Initialize(2, CORE_OUTPUT_NONE);
    std::vector<s16> data(kLoopFrames);
    for (u32 i = 0; i < kLoopFrames; ++i) data[i] = static_cast<s16>(std::lround(900.0 * std::sin(i * 0.0567) + 300.0 * std::sin(i * 0.31)));
    std::vector<Loop> loops(kVoices);
    std::vector<BaselineVoice> voices(kVoices);
    for (int i = 0; i < kVoices; ++i) {
        CoreSource* s = nullptr;
        CoreSystem::CreateSource(&s, CoreSystem::kSampleRate, 1, &loops[static_cast<std::size_t>(i)]);
        loops[static_cast<std::size_t>(i)].source = s;
        loops[static_cast<std::size_t>(i)].data = &data;
        s->SubmitBuffer(data.data(), kLoopFrames * 2);
        s->SubmitBuffer(data.data(), kLoopFrames * 2);
        const f32 pitch = 0.5f + 1.5f * static_cast<f32>(i) / (kVoices - 1);
        s->SetFrequencyRatio(pitch);
        s->SetPan(-1.0f + 2.0f * static_cast<f32>(i) / (kVoices - 1));
        s->Start();
        BaselineVoice& v = voices[static_cast<std::size_t>(i)];
        v.step = static_cast<u64>(static_cast<double>(pitch) * 4294967296.0);
        v.left = s->Gain(0);
        v.right = s->Gain(1);
    }
    std::vector<f32> acc(CoreSystem::kBlockFrames * 2);
    std::vector<s16> base(CoreSystem::kBlockFrames * 2);

    int maxLsb = 0;
    for (int b = 0; b < 4; ++b) {
        const int index = CoreSystem::NextOutputIndex();
        CoreSystem::Render();
        BaselineBlock(voices, data, acc.data(), base.data());
        const s16* lib = CoreSystem::OutputBuffer(index);
        for (std::size_t i = 0; i < base.size(); ++i) maxLsb = std::max(maxLsb, std::abs(lib[i] - base[i]));
    }
    if (maxLsb != 0) state.SkipWithError("the library's mix and the baseline differ");

    using Clock = std::chrono::steady_clock;
    Clock::duration library{}, baseline{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CoreSystem::Render();
        const auto t1 = Clock::now();
        BaselineBlock(voices, data, acc.data(), base.data());
        const auto t2 = Clock::now();
        library += t1 - t0;
        baseline += t2 - t1;
        benchmark::DoNotOptimize(base.data());
    }
    const double n = static_cast<double>(state.iterations());
    const double libraryUs = std::chrono::duration<double, std::micro>(library).count() / n;
    const double baselineUs = std::chrono::duration<double, std::micro>(baseline).count() / n;
    state.counters["library_us"] = libraryUs;
    state.counters["baseline_us"] = baselineUs;
    state.counters["ratio"] = libraryUs / baselineUs;
    state.counters["max_lsb"] = maxLsb;
    CoreSystem::ClearSources();
    Audio::Release();
}
BENCHMARK(BM_Mix32AgainstBaseline)->MinTime(1.0);
