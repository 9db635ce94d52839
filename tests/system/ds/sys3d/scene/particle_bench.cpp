// Drawing a batch of 2,000 particles through the geometry engine (run under a display).
#include <benchmark/benchmark.h>

#include <vector>

#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"

namespace {

void BM_ParticleBatch(benchmark::State& state)
{
    GlTestContext context;
    if (!context.ok()) {
        state.SkipWithError("no display");
        return;
    }
    context.BeginFrame();
    ortho_view::Load({0, 4096, 10 * 4096}, {0, 0, 0}, {0, 4096, 0});
    std::vector<ds::sys3d::ParticleRecord> records(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < records.size(); ++i) {
        ds::sys3d::ParticleRecord& r = records[i];
        r = {};
        r.x = static_cast<Fixed32>((i % 40) * 3000) - 60000;
        r.y = static_cast<Fixed32>((i / 40) * 2000) - 50000;
        r.halfWidth = r.halfHeight = 2048;
        r.red = static_cast<u16>(i & 31);
        r.green = 16;
        r.alpha = 31;
        r.cullMode = 3;
    }
    ds::sys3d::ParticleElement element;
    element.particles = records.data();
    element.count = static_cast<u32>(records.size());
    for (auto _ : state) element.draw(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleBatch)->Arg(2000);

}  // namespace
