// CPU time of one effect frame (update pass, then command pass) with 32 live looping
// particle effects holding the given number of particles in all (512 by default).
#include <benchmark/benchmark.h>

#include "efcfords/eld_manager.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

// Packs one looping particle record, registers it and creates 32 effects from it, then times the
// two passes of a frame over them. Setting up, creating and the first 30 frames stay outside the
// timed loop, so it measures effects that are already running.
void BM_EffectFrame(benchmark::State& state)
{
    eldtest::InitHeapOnce();
    const u32 total = static_cast<u32>(state.range(0));
    constexpr u32 kEffects = 32;
    const u32 perEffect = total / kEffects;
    eld::DSGL gl;
    eld::DSAllocator alloc;
    eld::DSVramManager vram;
    ds::sys3d::Scene scene;
    eld::ServerQX3 server;
    server.setup(&gl, &alloc, &vram, &scene);
    efptool::ParticleParams p;
    p.flags = 1 | 2 | 4;  // loop, trails, ramp
    p.groups = 4;
    p.trail = 3;
    // Each head needs 4 groups times 4 places (itself and 3 trail followers), so 512 / 32 = 16
    // particles an effect give one head and 32 * 512 give 32. A total under 512 would round down
    // to none.
    p.heads = static_cast<u16>(perEffect / (4 * 4));
    p.duration = 8;
    p.life = 12;
    p.interval = 2;
    p.direction[1] = 4096;
    p.speedBase = 2048;
    p.speedRange = 1024;
    p.spread[0] = p.spread[2] = 8192;
    p.angleSpread[0] = p.angleSpread[2] = 4096;
    p.accelDirection[1] = -4096;
    p.accelBase = 64;
    p.rampDuration = 10;
    p.rampEnd[3] = -20;
    p.swirlRadius = 2048;
    p.swirlAngleStep = 900;
    efptool::GroupAnim a = eldtest::SolidAnim(31, 20, 10, 31);
    a.sizeFlags = a.colourFlags = 3u << 30;
    a.size.push_back({6, 8192, 8192});
    a.colour.push_back({6, {10, 20, 31, 16}});
    const std::vector<u8> bytes = efptool::WritePackage({eldtest::ParticleRecord(0, p, a)});
    eldtest::HeapPackage pkg = eldtest::ToHeap(bytes);
    server.registerEfp(pkg.data, pkg.size);
    for (u32 i = 0; i < kEffects; ++i) server.createObject(0, 0);
    for (int i = 0; i < 30; ++i) {  // into the steady state
        server.update();
        server.processCommands();
    }
    for (auto _ : state) {
        server.update();
        server.processCommands();
    }
    // Worked out from the rounded head number, so it shows what the effects hold rather than what
    // was asked for.
    state.counters["particles"] = static_cast<double>(kEffects * p.groups * p.heads * (p.trail + 1));
    server.cleanup();
    ds::CHeap::free_app(pkg.data);
}
BENCHMARK(BM_EffectFrame)->Arg(512)->Arg(32 * 512);

}  // namespace
