// Whole frames of every scene a player meets on the sample tree, in the program's real main
// loop under Mesa's software renderer with two threads, at 800 x 480 and 1920 x 1080: the
// title, the town, the field menu, the field, a cut-scene, the debug menu over the field and
// a battle (a scene is a way in and a frame budget, listed in kScenes).
// The battle is the biggest the sample tree holds: five party members against the boss party's
// three monsters (no monster party of the sample has more; a battle has room for six), in auto
// mode, the members' blows playing their effects.
// Run it on a display large enough for the big window, for example
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./scene_frame_bench
// Per frame: the mean and 99th-percentile wall time, the main thread's CPU time (the game
// step with its GL submission and the swap), the whole process's CPU time (with the
// renderer's threads), texture binds and draw calls; and the whole-window copies and
// read-backs the kept frame made (none is wanted); in the battle also the effects playing
// per frame, the share of frames with any, and the party members and monsters standing after
// the last frame. The "copy" runs copy the kept frame every frame, as where the window's back
// buffer does not keep its content.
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
#include "tools/orv-mkdata/sample_tree_special.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_presentation.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/world_part.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_part.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kCutScenePart = 7;
constexpr s32 kBattlePart = 8;
// The field f01's battle background.
constexpr u32 kFieldBattleMap = 5;
// A battle whose member or monster has this HP or less is near its end: the next run starts
// a new one.
constexpr s32 kBattleHpLeft = 3;
// The monsters' HP: each bare-handed blow takes 1, and every run sees only a few dozen.
constexpr s32 kSturdyMonsterHp = 999;
constexpr u8 kBattleModeAuto = 1;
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

// Steps until the world part lets the party walk.
bool WaitForWalking()
{
    for (int i = 0; i < 300 && WorldState() != "world move"; ++i) {
        if (!g_session->step(1)) return false;
    }
    return WorldState() == "world move";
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
    if (!g_session->stepUntilPart(WorldPart::kPartId, 60) || !WaitForWalking()) return false;
    return std::string(WorldPart::instance().root().mapName) == map;
}

// Plays a cut-scene still running to its end: it sends the world part back to its own map
// when it ends, over any map asked for while it runs.
void FinishCutScene()
{
    for (int i = 0; i < 2000 && gmGetCurrentPartId() == kCutScenePart; ++i) g_session->step(1);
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
    FinishCutScene();  // each run sees the scene from its start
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
    FinishCutScene();
    if (gmGetCurrentPartId() == WorldPart::kPartId && !WaitForWalking()) return false;
    if (!EnterMap("f01")) return false;
    Hold("DOWN SELECT");
    g_session->step(2);
    Hold("");
    g_session->step(1);
    return dgIsOpen();
}

btl::BattleRun* Battle() { return gmGetCurrentPartId() == kBattlePart ? btl::BattlePart::instance().run() : nullptr; }

// The battle's effects playing after a frame.
u32 BattleEffects()
{
    btl::BattleRun* run = Battle();
    return run && run->presentation ? run->presentation->effects().liveCount() : 0;
}

// A battle still in its active-time loop with every fighter well above 0 HP: the next run
// goes on in it.
bool BattleGoesOn()
{
    btl::BattleRun* run = Battle();
    if (!run || run->system.isHalted() || run->system.currentPhase() != btl::BattleSystem::kMain) return false;
    for (s32 slot = 0; slot < static_cast<s32>(btl::PlayerPartySide::kSlotCount); ++slot) {
        const btl::BaseBattleCharacter* m = run->characters.partySlot(slot);
        if (m && m->active && m->hp.current <= kBattleHpLeft) return false;
    }
    for (u32 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
        const btl::BaseBattleCharacter* m = run->monsters.monster(slot);
        if (m && m->active && m->hp.current <= kBattleHpLeft) return false;
    }
    return true;
}

// Ends a running battle as a script does (no fade) and waits for the field it returns to.
bool LeaveBattle()
{
    if (gmGetCurrentPartId() != kBattlePart) return true;
    if (btl::BattleRun* run = Battle()) run->system.haltWithoutFade();
    return g_session->stepUntilPart(WorldPart::kPartId, 600);
}

// The biggest battle the sample tree holds: five party members against the boss party's three
// monsters, started from the walking field as an event's encounter starts one, with the
// battle mode on auto (as a player leaves it): nobody presses a key, the members fight as
// their gauges fill and their blows play their effects, and the monsters strike back. The
// monsters are made sturdy so that the battle outlasts every run; one near its end is left
// and a new one started.
bool EnterBattle()
{
    Hold("");
    if (BattleGoesOn()) return true;
    if (!LeaveBattle()) return false;
    if (dgIsOpen()) {  // the debug menu's run leaves it open: its chord closes it
        g_session->step(2);
        Hold("DOWN SELECT");
        g_session->step(2);
        Hold("");
        g_session->step(2);
        if (dgIsOpen()) return false;
    }
    if (gmGetCurrentPartId() != WorldPart::kPartId && !EnterTitle()) return false;  // the first run
    if (WorldState() != "world move" && !EnterMap("f01")) return false;
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 c = 0; c < pl::kCharacterCount && !party.isFull(); ++c) party.join(c, -1);
    gpGetGameParameter()->setBattleModeFlag(kBattleModeAuto);
    btl::BattleOutsideData::reset();
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    entry.battleMap = kFieldBattleMap;
    entry.encounterId = static_cast<u16>(orvtool::kSampleBossParty);
    entry.setFlag(btl::BattleOutsideData::kFlagRestart);  // a lost battle goes back to the field too
    gmRequestPart(kBattlePart);
    WorldPart::instance().setFinished(true);
    if (!g_session->stepUntilPart(kBattlePart, 120) || !Battle()) return false;
    for (u32 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
        if (btl::BaseBattleCharacter* m = Battle()->monsters.monster(slot); m && m->active) {
            m->setHpAll(kSturdyMonsterHp);
        }
    }
    // Past the opening, into active time, until the first blow plays its effect.
    for (int i = 0; i < 600 && !BattleGoesOn(); ++i) g_session->step(1);
    for (int i = 0; i < 1200 && BattleGoesOn() && BattleEffects() == 0; ++i) g_session->step(1);
    return BattleGoesOn() && BattleEffects() != 0;
}

// The fighters standing in the battle: party members and monsters.
void CountFighters(u32* members, u32* monsters)
{
    *members = *monsters = 0;
    btl::BattleRun* run = Battle();
    if (!run) return;
    for (s32 slot = 0; slot < static_cast<s32>(btl::PlayerPartySide::kSlotCount); ++slot) {
        const btl::BaseBattleCharacter* m = run->characters.partySlot(slot);
        *members += m && m->active && m->hp.current > 0 ? 1 : 0;
    }
    for (u32 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
        const btl::BaseBattleCharacter* m = run->monsters.monster(slot);
        *monsters += m && m->active && m->hp.current > 0 ? 1 : 0;
    }
}

struct Scene {
    const char* name;
    bool (*enter)();
    s32 part;                    // the part that must run in every frame measured
    int frames;                  // frames measured (the cut-scene lasts a little over two seconds)
    u32 (*effects)() = nullptr;  // the effects playing after a frame, where the scene has them
};
// The battle comes last: it starts from the field the debug menu's runs leave (the menu closed
// with its chord first), and the program ends in it.
const Scene kScenes[] = {
    {"title", EnterTitle, part::TitlePart::kPartId, kFrames},
    {"town", EnterTown, WorldPart::kPartId, kFrames},
    {"field_menu", EnterFieldMenu, WorldPart::kPartId, kFrames},
    {"field", EnterField, WorldPart::kPartId, kFrames},
    {"cut_scene", EnterCutScene, kCutScenePart, 40},
    {"debug_menu", EnterDebugMenu, WorldPart::kPartId, kFrames},
    {"battle", EnterBattle, kBattlePart, kFrames, BattleEffects},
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
    u32 effects = 0, effectFrames = 0;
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
        if (scene.effects) {
            const u32 live = scene.effects();
            effects += live;
            effectFrames += live != 0 ? 1 : 0;
        }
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
    if (scene.effects) {
        st.counters["effects"] = effects / n;
        st.counters["effect_frames"] = effectFrames / n;
    }
    if (scene.part == kBattlePart) {
        u32 members = 0, monsters = 0;
        CountFighters(&members, &monsters);
        st.counters["members"] = members;
        st.counters["monsters"] = monsters;
    }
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
    // The program ends in the battle, as when a player closes the window there.
    g_session.reset();  // the loop ends before the game's static objects go
    return 0;
}
