// A frame of 2,000 particles through the engine's particle batches and the geometry engine:
// clear, draw, finish, under Mesa's software renderer with two threads (run under a display,
// for example xvfb-run). Reports per frame the main thread's CPU time (the particle batch's
// own work and its GL submission), the whole process's CPU time (with the renderer's
// threads) and the draw calls.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <vector>

#include "platform/base/draw_stats.h"
#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"

namespace {

double CpuMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::vector<ds::sys3d::ParticleRecord> Particles(std::size_t count)
{
    std::vector<ds::sys3d::ParticleRecord> records(count);
    for (std::size_t i = 0; i < records.size(); ++i) {
        ds::sys3d::ParticleRecord& r = records[i];
        r = {};
        r.x = static_cast<Fixed32>((i % 40) * 3000) - 60000;
        r.y = static_cast<Fixed32>((i / 40) * 2000) - 50000;
        r.z = static_cast<Fixed32>(i % 7) * 1024;
        r.halfWidth = r.halfHeight = 2048;
        r.red = static_cast<u16>(i & 31);
        r.green = 16;
        r.blue = static_cast<u16>(i / 64 & 31);
        r.alpha = static_cast<s16>(i % 3 == 0 ? 16 : 31);
        r.cullMode = 3;
    }
    return records;
}

void BM_ParticleFrame(benchmark::State& state)
{
    setenv("LP_NUM_THREADS", "2", 1);
    GlTestContext context;
    if (!context.ok()) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<ds::sys3d::ParticleRecord> records = Particles(static_cast<std::size_t>(state.range(0)));
    ds::sys3d::ParticleElement element;
    element.particles = records.data();
    element.count = static_cast<u32>(records.size());
    double threadCpu = 0, processCpu = 0;
    const DrawStats before = ReadDrawStats();
    for (auto _ : state) {
        const double t0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), p0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        context.BeginFrame();
        ortho_view::Load({0, 4096, 10 * 4096}, {0, 0, 0}, {0, 4096, 0});
        element.draw(nullptr);
        glFinish();
        threadCpu += CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        processCpu += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_frame_ms"] = threadCpu / n;
    state.counters["cpu_process_ms"] = processCpu / n;
    state.counters["draws"] = static_cast<double>(ReadDrawStats().drawCalls - before.drawCalls) / n;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
