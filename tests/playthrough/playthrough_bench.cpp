// Stepping the game headless on the fixed clock: 1,000 frames from start-up through the
// backup check (which formats a fresh SAVE.BIN), with the soft-reset chord every 40 frames
// taking the game back to the backup check. At 30 frames per second those frames would take
// 33.3 seconds; the counters show the frames per second reached and the share of that real
// time the stepping took ("s" is the counter's unit, the value is a plain ratio; it should
// stay well under 0.1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/support/playthrough/play_session.h"

namespace {

constexpr u64 kFrames = 1000;
constexpr double kRealTimeSeconds = kFrames / 30.0;

void BM_StepBackupCheck(benchmark::State& state)
{
    playthrough::PadScript script;
    std::string error;
    if (!script.load(std::string(PLAYTHROUGH_SCRIPTS) + "/backup_check_loop.pad", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One session per process: the game keeps process-wide state.
    playthrough::PlaySession session;
    if (!session.start(script)) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!session.step(kFrames)) state.SkipWithError("the loop asked to quit");
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsRate);
    state.counters["share_of_real_time"] =
        benchmark::Counter(kRealTimeSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_StepBackupCheck)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
