// Whole frames of every scene a player meets on the sample tree, in the program's real main
// loop under Mesa's software renderer with two threads, at 800 x 480 and 1920 x 1080: the
// title, the town, the field menu, the field, a cut-scene and the debug menu over the field.
// (The battle joins the list in kScenes as its part lands: a scene is a way in and a frame
// budget.)
// Run it on a display large enough for the big window, for example
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./scene_frame_bench
// Per frame: the mean and 99th-percentile wall time, the main thread's CPU time (the game
// step with its GL submission and the swap), the whole process's CPU time (with the
// renderer's threads), texture binds and draw calls; and the whole-window copies and
// read-backs the kept frame made (none is wanted). The "copy" runs copy the kept frame every
// frame, as where the window's back buffer does not keep its content.
//
// The game keeps process-wide state, so one session plays every scene in turn: the
// benchmarks run in the order they are listed and each enters its scene from where the one
// before left the game.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/draw_stats.h"
#include "platform/frame/config.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/view.h"
#include "platform/overlay/pause_menu.h"
#include "system/debug/dg_menu_system.h"
#include "tests/support/playthrough/pad_script.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_cutscene.h"
#include "user/state/flags/flag_manager.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/title/title_part.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kCutScenePart = 7;
constexpr int kFrames = 120;

std::unique_ptr<PlaySession> g_session;
std::string g_error;

double Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string WorldState()
{
    if (gmGetCurrentPartId() != WorldPart::kPartId) return "";
    world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
}

// Holds `buttons` from the next frame on (nothing: release all).
void Hold(const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    script.parse("0\n" + std::to_string(g_session->frame()) + " " + buttons + "\n", &error);
    g_session->setScript(script);
}

PlaySession* Session()
{
    if (g_session || !g_error.empty()) return g_session.get();
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    playthrough::SetWorldStateNameSource(WorldState);
    auto session = std::make_unique<PlaySession>();
    playthrough::PadScript idle;
    std::string error;
    idle.parse("0\n", &error);
    playthrough::SessionOptions options;
    options.windowWidth = 800;
    options.windowHeight = 480;
    if (!session->start(idle, options)) {
        g_error = session->error();
        return nullptr;
    }
    g_session = std::move(session);
    return g_session.get();
}

// The window at width x height, as a window-mode switch sets it.
bool Resize(s32 width, s32 height)
{
    frame::FrameState& s = frame::State();
    frame::OS_Config().width = width;
    frame::OS_Config().height = height;
    frame::SetWindowSize(width, height);
    SDL_SetWindowPosition(s.window, 0, 0);
    SDL_SetWindowSize(s.window, width, height);
    frame::MakeGameContextCurrent();
    const ViewportRect r = frame::UpdateWindowLetterbox();
    glViewport(r.x, r.y, r.width, r.height);
    if (!g_session->step(2)) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    return w == width && h == height;
}

// Sends the world part to `map` at the origin (no battles) and waits for walking.
bool EnterMap(const char* map)
{
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    const s32 from = gmGetCurrentPartId();
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>(map), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);
    gmRequestPart(WorldPart::kPartId);
    if (from == part::TitlePart::kPartId) part::TitlePart::instance().setFinished(true);
    else if (from == WorldPart::kPartId) WorldPart::instance().setFinished(true);
    if (!g_session->stepUntilPart(WorldPart::kPartId, 60)) return false;
    for (int i = 0; i < 300 && WorldState() != "world move"; ++i) {
        if (!g_session->step(1)) return false;
    }
    return WorldState() == "world move";
}

// Ways into the scenes; each is called once per resolution and leaves the scene running.
bool EnterTitle() { return g_session->stepUntilPart(part::TitlePart::kPartId, 3000); }
bool EnterTown()
{
    Hold("");
    return EnterMap("t00_00");
}
bool EnterFieldMenu()
{
    if (WorldState() == "world menu") return true;
    if (WorldState() != "world move" && !EnterMap("t00_00")) return false;
    Hold("X");
    g_session->step(1);
    Hold("");
    for (int i = 0; i < 60; ++i) g_session->step(1);  // the pages come up
    return WorldState() == "world menu";
}
bool EnterField()
{
    Hold("");
    if (!EnterMap("f01")) return false;
    Hold("RIGHT");  // walking, the field wrapping under the party
    return g_session->step(10);
}
bool EnterCutScene()
{
    Hold("");
    // Each run sees the scene from its start: one still running is played to its end.
    for (int i = 0; i < 2000 && gmGetCurrentPartId() == kCutScenePart; ++i) g_session->step(1);
    evt::FlagManager::set(orvtool::kSampleCutsceneFlagBank, static_cast<s32>(orvtool::kSampleCutsceneFlag));
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("t00_00"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmRequestPart(WorldPart::kPartId);
    if (gmGetCurrentPartId() == WorldPart::kPartId) WorldPart::instance().setFinished(true);
    return g_session->stepUntilPart(kCutScenePart, 400);
}

// The debug menu opened over the walking field with DOWN+SELECT (the field runs on under it);
// it stays open for the runs after the first.
bool EnterDebugMenu()
{
    if (dgIsOpen() && gmGetCurrentPartId() == WorldPart::kPartId) return true;
    Hold("");
    if (!EnterMap("f01")) return false;
    Hold("DOWN SELECT");
    g_session->step(2);
    Hold("");
    g_session->step(1);
    return dgIsOpen();
}

struct Scene {
    const char* name;
    bool (*enter)();
    s32 part;    // the part that must run in every frame measured
    int frames;  // frames measured (the cut-scene lasts a little over two seconds)
};
// The battle (five party members, six monsters, effects) comes here.
const Scene kScenes[] = {
    {"title", EnterTitle, part::TitlePart::kPartId, kFrames},
    {"town", EnterTown, WorldPart::kPartId, kFrames},
    {"field_menu", EnterFieldMenu, WorldPart::kPartId, kFrames},
    {"field", EnterField, WorldPart::kPartId, kFrames},
    {"cut_scene", EnterCutScene, kCutScenePart, 40},
    {"debug_menu", EnterDebugMenu, WorldPart::kPartId, kFrames},
};

// copy: the kept frame copied into a texture every frame, as where the back buffer does not
// keep its content (and as every frame did before the back buffer was probed), for comparing.
void SceneFrame(benchmark::State& st, const Scene& scene, s32 width, s32 height, bool copy)
{
    if (!Session()) {
        st.SkipWithError(g_error.c_str());
        return;
    }
    if (!Resize(width, height)) {
        st.SkipWithError("the display is too small for the window");
        return;
    }
    if (!scene.enter()) {
        st.SkipWithError((std::string("the scene did not start: ") + scene.name).c_str());
        return;
    }
    frame::MakeGameContextCurrent();
    if (copy) OS_ForgetShownFrame();  // forgets what the probe found: every frame copies
    else OS_ProbeShownFrameKept();
    g_session->step(3);
    std::vector<double> wall;
    double threadCpu = 0, processCpu = 0;
    const DrawStats before = ReadDrawStats();
    const u32 copies = OS_ShownFrameCopies(), readBacks = OS_ShownFrameReadBacks();
    for (auto _ : st) {
        const double w0 = Now(CLOCK_MONOTONIC), t0 = Now(CLOCK_THREAD_CPUTIME_ID), p0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        g_session->step(1);
        const double w1 = Now(CLOCK_MONOTONIC);
        threadCpu += Now(CLOCK_THREAD_CPUTIME_ID) - t0;
        processCpu += Now(CLOCK_PROCESS_CPUTIME_ID) - p0;
        wall.push_back(w1 - w0);
        st.SetIterationTime((w1 - w0) / 1e3);
        if (gmGetCurrentPartId() != scene.part) {
            st.SkipWithError((std::string("the scene ended: ") + scene.name).c_str());
            break;
        }
    }
    if (wall.empty()) return;
    const DrawStats after = ReadDrawStats();
    const double n = static_cast<double>(wall.size());
    double sum = 0;
    for (double v : wall) sum += v;
    std::sort(wall.begin(), wall.end());
    st.counters["mean_ms"] = sum / n;
    st.counters["p99_ms"] = wall[std::min(wall.size() - 1, static_cast<std::size_t>(n * 0.99))];
    st.counters["cpu_main_ms"] = threadCpu / n;
    st.counters["cpu_process_ms"] = processCpu / n;
    st.counters["binds"] = static_cast<double>(after.textureBinds - before.textureBinds) / n;
    st.counters["draws"] = static_cast<double>(after.drawCalls - before.drawCalls) / n;
    st.counters["copies"] = static_cast<double>(OS_ShownFrameCopies() - copies) / n;
    st.counters["read_backs"] = static_cast<double>(OS_ShownFrameReadBacks() - readBacks) / n;
}

}  // namespace

int main(int argc, char** argv)
{
    static constexpr s32 kSizes[2][2] = {{800, 480}, {1920, 1080}};
    for (const Scene& scene : kScenes) {
        for (const auto& size : kSizes) {
            for (const bool copy : {false, true}) {
                const std::string name = std::string("BM_SceneFrame/") + scene.name + "/" + std::to_string(size[0]) +
                                         "x" + std::to_string(size[1]) + (copy ? "/copy" : "");
                benchmark::RegisterBenchmark(name.c_str(), SceneFrame, scene, size[0], size[1], copy)
                    ->Iterations(scene.frames)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();  // the loop ends before the game's static objects go
    return 0;
}
