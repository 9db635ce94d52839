// The sprite manager's per-frame work with a full list: registering 511 sprites in priority
// order, re-sorting by priority changes, and the animation update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"

namespace {

// The loading and release functions are empty, so no file work enters the measured times.
class BenchSprite : public sys2d::Sprite {
public:
    void loadMass(u32, const sys2d::SpriteMassDesc*) override {}
    void loadFiles(u32, const char*, const char*, const char*, const char*) override {}
    void loadByName(u32, const char*) override {}
    void release() override {}
};

std::vector<std::unique_ptr<BenchSprite>> MakeSprites()
{
    std::vector<std::unique_ptr<BenchSprite>> sprites;
    for (u32 i = 0; i < 511; ++i) {
        auto s = std::make_unique<BenchSprite>();
        s->plane = static_cast<u8>(1 + i % 2);
        // Multiplying by 7919 scatters the priorities over 0 to 999, for example 0, 919, 838, so
        // insertions land all over the list.
        s->priority = static_cast<s32>((i * 7919u) % 1000u);
        sprites.push_back(std::move(s));
    }
    return sprites;
}

void BM_AddFullList(benchmark::State& state)
{
    auto sprites = MakeSprites();
    sys2d::Manager& m = sys2d::Manager::instance();
    for (auto _ : state) {
        // Each round needs an empty list, since it fills all 511 places. Clearing is therefore
        // part of the measured time.
        m.clearSprites();
        for (auto& s : sprites) m.addSprite(s.get());
        benchmark::DoNotOptimize(m.spriteCount());
    }
    // The manager is a single shared instance and outlives these sprites, so it must let go of
    // them before they are destroyed.
    m.clearSprites();
    state.SetItemsProcessed(state.iterations() * 511);
}
BENCHMARK(BM_AddFullList);

void BM_ReprioritiseAndUpdate(benchmark::State& state)
{
    auto sprites = MakeSprites();
    sys2d::Manager& m = sys2d::Manager::instance();
    m.clearSprites();
    for (auto& s : sprites) m.addSprite(s.get());
    u32 n = 0;
    for (auto _ : state) {
        // 31 and 511 have no common factor, so the index visits all 511 sprites before one comes
        // up again.
        for (int i = 0; i < 16; ++i, ++n) sprites[(n * 31) % 511]->setPriority(static_cast<s32>(n % 1000));
        m.update();
    }
    m.clearSprites();
}
BENCHMARK(BM_ReprioritiseAndUpdate);

}  // namespace

BENCHMARK_MAIN();
