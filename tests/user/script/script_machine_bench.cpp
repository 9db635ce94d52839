// One frame of the script machine with all 16 threads busy: each runs a loop of flag,
// counter and jump commands, then waits for the next frame.
#include <benchmark/benchmark.h>

#include "tests/user/script/script_rig.h"
#include "user/script/flow_commands.h"

namespace {

using orvtool::ScriptAssembler;

void BM_FrameOfSixteenThreads(benchmark::State& state)
{
    const u16 rounds = static_cast<u16>(state.range(0));
    evtest::ScriptRig rig;
    ScriptAssembler a(3, 16);
    const u32 code = a.here();
    for (u16 i = 0; i < rounds; ++i) {
        a.op(evt::kOpSetFlag).u16v(10).u16v(i);
        a.op(evt::kOpIncCounter).u16v(0).u16v(7);
        a.op(evt::kOpCompareCounterJump).u16v(0).u16v(7).u32v(evt::kRelLess).u32v(0).u32v(code);
    }
    a.op(evt::kOpWaitFrame).u16v(1);
    a.op(evt::kOpJump).u32v(code);
    for (u16 e = 0; e < 16; ++e) a.setEntry(e, e, evtest::kNone, code, evtest::kNone);
    rig.setup(a.build());
    for (u32 e = 0; e < 16; ++e) rig.start(e);
    for (auto _ : state) rig.frame();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 16 * (3 * rounds + 2));
}
BENCHMARK(BM_FrameOfSixteenThreads)->Arg(1)->Arg(16);

}  // namespace
