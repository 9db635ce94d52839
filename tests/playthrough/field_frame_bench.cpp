// Frames of the field on the sample tree: the party walks the field f01 (RIGHT held, the
// field wrapping under it, no battles) in the play-through session's 480 x 320 window under
// Mesa's software renderer. Per frame: mean wall time, the main thread's CPU time (the game
// step with its GL submission and the swap), the whole process's CPU time (with the
// renderer's threads), texture binds and draw calls.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

#include "platform/base/draw_stats.h"
#include "tests/support/playthrough/pad_script.h"
#include "tests/support/playthrough/play_session.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"

namespace {

using part::WorldPart;

constexpr s32 kLogoPart = 1;
constexpr u64 kWalkFrom = 300;

double Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_FieldFrame(benchmark::State& st)
{
    playthrough::PadScript script;
    std::string error;
    if (!script.parse("0\n" + std::to_string(kWalkFrom) + " RIGHT\n", &error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    playthrough::PlaySession session;
    if (!session.start(script)) {
        st.SkipWithError(session.error().c_str());
        return;
    }
    if (!session.stepUntilPart(kLogoPart, 300)) {
        st.SkipWithError("no logo");
        return;
    }
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    if (!session.stepUntilPart(WorldPart::kPartId, 10) || session.frame() >= kWalkFrom) {
        st.SkipWithError("the field did not start");
        return;
    }
    session.step(kWalkFrom + 10 - session.frame());  // walking, the camera behind

    double wall = 0, threadCpu = 0, processCpu = 0;
    u64 frames = 0;
    const DrawStats before = ReadDrawStats();
    for (auto _ : st) {
        const double w0 = Now(CLOCK_MONOTONIC), t0 = Now(CLOCK_THREAD_CPUTIME_ID), p0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        session.step(1);
        const double w1 = Now(CLOCK_MONOTONIC);
        threadCpu += Now(CLOCK_THREAD_CPUTIME_ID) - t0;
        processCpu += Now(CLOCK_PROCESS_CPUTIME_ID) - p0;
        wall += w1 - w0;
        ++frames;
        st.SetIterationTime((w1 - w0) / 1e3);
    }
    const DrawStats after = ReadDrawStats();
    const double n = static_cast<double>(frames);
    st.counters["mean_ms"] = wall / n;
    st.counters["cpu_step_ms"] = threadCpu / n;
    st.counters["cpu_process_ms"] = processCpu / n;
    st.counters["binds"] = static_cast<double>(after.textureBinds - before.textureBinds) / n;
    st.counters["draws"] = static_cast<double>(after.drawCalls - before.drawCalls) / n;

    gmRequestPart(kLogoPart);
    WorldPart::instance().setFinished(true);
    session.stepUntilPart(kLogoPart, 5);
}
BENCHMARK(BM_FieldFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
