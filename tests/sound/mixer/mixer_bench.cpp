// One 512-frame block: every source resampled, panned and added, then converted.
#include <benchmark/benchmark.h>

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
