// Stepping the game headless on the fixed clock: 1,000 frames from start-up through the
// backup check (which formats a fresh SAVE.BIN), then the soft-reset chord every few frames
// taking the game back to the backup check again and again. At 30 frames per second those
// frames would take 33.3 seconds; the counters show the frames per second reached and the
// share of that real time the stepping took ("s" is the counter's unit, the value is a plain
// ratio; it should stay well under 0.1). With ORV_BENCH_COPY_FRAMES=1 in the environment every
// frame copies the kept frame into a texture, as where the window's back buffer does not keep
// its content, for comparing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/frame/frame_state.h"
#include "platform/overlay/pause_menu.h"

#include "tests/support/playthrough/pad_script.h"
#include "tests/support/playthrough/play_session.h"

namespace {

constexpr u64 kFrames = 1000;
constexpr s32 kBackupCheckPart = 23;
constexpr u64 kFirstReset = 24;
constexpr u64 kResetPeriod = 4;
constexpr double kRealTimeSeconds = kFrames / 30.0;

// Start-up and the format (frames 0-22), then the soft-reset chord pressed for one frame in
// every kResetPeriod: each press takes the game back to the backup check.
std::string BackupCheckLoop()
{
    std::string text = "0\n";
    for (u64 frame = kFirstReset; frame < kFrames; frame += kResetPeriod)
        text += std::to_string(frame) + " L R START SELECT\n" + std::to_string(frame + 1) + "\n";
    return text;
}

void BM_StepBackupCheck(benchmark::State& state)
{
    playthrough::PadScript script;
    std::string error;
    if (!script.parse(BackupCheckLoop(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One session per process: the game keeps process-wide state.
    playthrough::PlaySession session;
    if (!session.start(script)) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    const char* copyEnv = std::getenv("ORV_BENCH_COPY_FRAMES");
    const bool copy = copyEnv && std::string(copyEnv) == "1";
    const u32 copiesBefore = OS_ShownFrameCopies();
    // Frames that ended in the backup check (23), and how often it came back.
    u64 checkFrames = 0;
    u64 checkEntries = 0;
    s32 previousPart = -1;
    session.setFrameObserver([&](const playthrough::PlaySession& s) {
        if (copy && s.frame() == 1) {
            // After the first frame's probe: forgotten, every later frame copies.
            frame::MakeGameContextCurrent();
            OS_ForgetShownFrame();
        }
        if (s.partId() == kBackupCheckPart) {
            ++checkFrames;
            if (previousPart != kBackupCheckPart) ++checkEntries;
        }
        previousPart = s.partId();
    });
    for (auto _ : state) {
        if (!session.step(kFrames)) state.SkipWithError("the loop asked to quit");
    }
    state.counters["copies"] = static_cast<double>(OS_ShownFrameCopies() - copiesBefore);
    state.counters["backup_check_frames"] = static_cast<double>(checkFrames);
    state.counters["backup_checks"] = static_cast<double>(checkEntries);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsRate);
    state.counters["share_of_real_time"] =
        benchmark::Counter(kRealTimeSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_StepBackupCheck)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
