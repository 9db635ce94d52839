// One frame of the real main loop (clear, 3D models, 2D layers, text, the kept frame, swap)
// at 800 x 480 and 1920 x 1080 under Mesa's software renderer with two threads. Run it on a
// display large enough for the big window, for example
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./frame_bench
// Per frame it reports the mean and 99th-percentile wall time, the main thread's CPU time
// (the game step with its GL submission and the swap), the whole process's CPU time (with the
// renderer's threads), texture binds and draw calls. The variant readback:1 adds the
// full-window glReadPixels that every frame used to pay for the pause menu's frozen frame.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/draw_stats.h"
#include "platform/frame/config.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "program/main_loop.h"
#include "platform/frame/pacing.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/cell_data.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/platform/nitro/gfx3d/fixtures.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tests/program/test_game/game_main.h"

namespace {

using namespace gfx3dtool;

// The loop runs flat out: the benchmark measures the frame, not the pacing.
class NoSleepClock final : public frame::PacingClock {
public:
    // Time stands at 0 and Sleep returns at once, so a wait asked for by the pacing costs a
    // measured frame nothing.
    u64 Now() override { return 0; }
    u64 TicksPerSecond() override { return 1000000000; }
    void Sleep(u64) override {}
};

// Gives a clock's reading in milliseconds: 2 s and 500000 ns make 2000.5. The id picks wall,
// thread or process time, so subtract only readings of the same clock.
double Now(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A lit, textured terrain patch of kCells x kCells quads with the checker texture.
constexpr int kCells = 24;
// Starts from the fixture's textured quad, so whatever is not replaced here carries over, and
// swaps in a denser shape. The counts must agree with the display list: 24 x 24 cells make 576
// quads and 2304 vertices.
ModelDesc Terrain()
{
    ModelDesc m = fixture3d::TexturedQuad();
    m.name = "terrain";
    m.materials[0].polyAttr = 1 | (3u << 6) | (31u << 16);
    DisplayList dl;
    dl.colour(0x7FFF).begin(1);
    // Multiplying before dividing keeps rounding from adding up: at(1) is -4096 + 341 = -3755,
    // while at(24) is exactly 4096.
    const auto at = [](int i) { return static_cast<s16>(-4096 + i * 8192 / kCells); };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            // The heights depend on the cell alone, so every run draws the same patch, and they
            // stay within 0 to 599. Cell (1, 0) gets 37 and 13. Each height goes to two opposite
            // corners, and neighbouring cells need not meet at their shared edge.
            const s16 h0 = static_cast<s16>((x * 37 + y * 11) % 600), h1 = static_cast<s16>((x * 13 + y * 29) % 600);
            dl.normal(0, 200, 480);
            dl.texCoord(0, 8 * 16).vertex(at(x), at(y), h0);
            dl.texCoord(8 * 16, 8 * 16).vertex(at(x + 1), at(y), h1);
            dl.texCoord(8 * 16, 0).vertex(at(x + 1), at(y + 1), h0);
            dl.texCoord(0, 0).vertex(at(x), at(y + 1), h1);
        }
    dl.end();
    m.shapes[0] = {"quad_sh", dl.bytes()};
    m.vertexCount = 4 * kCells * kCells;
    m.quadCount = kCells * kCells;
    return m;
}

// Everything the game step draws, made once per run.
struct FrameScene {
    // Held by the scene and not by Load, so the bytes handed to Emu3dOpenFile stay valid until
    // Release has closed the file.
    std::vector<u8> modelBytes;
    G3dFile* file = nullptr;
    G3dModel terrain;
    G3dModel billboard;
    G3dTex texBlock;
    TexVramKey* key = nullptr;
    std::vector<u8> png;
    CellBank banks[4];
    // Growing the outer vector moves the inner ones but leaves their bytes in place, so the spans
    // parsed for earlier layers still point at valid memory.
    std::vector<std::vector<u8>> bankBytes;
    bool readBackEveryFrame = false;
    std::vector<u8> readBack;

    void Load()
    {
        const TexDesc tex = fixture3d::QuadTexture();
        modelBytes = WriteResFile({Terrain(), fixture3d::TexturedQuad()}, &tex);
        file = Emu3dOpenFile(modelBytes.data(), modelBytes.size(), "frame.bmd");
        terrain = Emu3dGetMdlByIdx(file, 0);
        billboard = Emu3dGetMdlByIdx(file, 1);
        texBlock = NNS_G3dGetTex(file);
        // The texture block gets its memory key before either model is bound to it.
        key = NNS_GfdAllocLnkTexVram(Emu3dTexGetRequiredSize(texBlock), false, 0);
        Emu3dTexSetTexKey(texBlock, key, nullptr);
        NNS_G3dBindMdlTex(terrain, texBlock);
        NNS_G3dBindMdlTex(billboard, texBlock);

        // Four BG layers, each a screen of 24 quads over a 128 x 96 image of colour blocks.
        std::vector<u8> rgba(128 * 96 * 4);
        // Blocks are 16 pixels wide and high, so x runs 0 to 7 and y 0 to 5, and no channel leaves
        // the byte range. Pixel 2100 is column 52 of row 16, block (3, 1), with colour 110, 70,
        // 175.
        for (u32 i = 0; i < 128 * 96; ++i) {
            const u32 x = i % 128 / 16, y = i / 128 / 16;
            rgba[i * 4] = static_cast<u8>(20 + 30 * x);
            rgba[i * 4 + 1] = static_cast<u8>(30 + 40 * y);
            rgba[i * 4 + 2] = static_cast<u8>(250 - 25 * x);
            rgba[i * 4 + 3] = static_cast<u8>(y == 0 ? 128 : 255);
        }
        png = gfx2dtool::WritePng(128, 96, rgba);
        GX_SetMainVisiblePlanes(static_cast<PlaneMask>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 |
                                                       GX_PLANEMASK_BG3));
        for (int layer = 0; layer < 4; ++layer) {
            std::vector<Quad2d> quads;
            for (int q = 0; q < 24; ++q) {
                // Six columns and four rows, both 80 apart: quad 7 of layer 0 stands at (-160,
                // -80), and each further layer adds 8 to y.
                quads.push_back(Quad2d{static_cast<s16>(-240 + q % 6 * 80), static_cast<s16>(-160 + q / 6 * 80 + layer * 8),
                                       64, 48, static_cast<s16>(q % 2 * 64), static_cast<s16>(q % 3 * 16), 0});
            }
            bankBytes.push_back(gfx2dtool::WriteCellBank({quads}));
            Emu2dParseCellBank(ByteSpan(bankBytes.back().data(), bankBytes.back().size()), &banks[layer]);
            Emu2dLoadBgScreenEx(layer, &banks[layer], static_cast<u32>(layer), 240, 160);
            Emu2dLoadBgCharacter(layer, ByteSpan(png.data(), png.size()));
        }
    }

    // Undoes Load from the users down to what they use: bindings go before the key, the key leaves
    // the block before its memory is freed, and the file is closed last.
    void Release()
    {
        Emu2dReleaseAllBgScreens();
        Emu3dReleaseMdlTex(terrain);
        Emu3dReleaseMdlTex(billboard);
        Emu3dTexReleaseTexKey(texBlock, &key, nullptr);
        NNS_GfdFreeTexVram(key);
        Emu3dCloseFile(file);
    }

    void Draw()
    {
        glClear(GL_DEPTH_BUFFER_BIT);
        Set3dDrawEnabled(true);
        // Fixed point with 4096 as 1: 2896 is about 0.707, the sine and cosine of 45 degrees, 6144
        // is the 3:2 aspect, and the depth range runs from 1 to 400.
        Emu3dGlobalPerspective(2896, 2896, 6144, 4096, 400 * 4096);
        const FixedVec3 eye{0, 0, 15 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
        Emu3dGlobalLookAt(&eye, &up, &target);
        Emu3dGlobalLightColor(0, 0x7FFF);
        Emu3dGlobalLightVector(0, 0, -2896, -2896);
        // Comes after the camera and light setters and before the first model, so that the models
        // are drawn with these values.
        Emu3dGlobalFlush();
        // A wall of eight terrain patches filling most of the view, twenty billboards before it.
        for (int i = 0; i < 8; ++i) {
            Geo3dPushMatrix();
            // Translating before scaling keeps the offset itself unscaled. Centres lie two patch
            // half-widths apart, so patches meet edge to edge: patch 5 goes to (-14746, 14746).
            Geo3dTranslate((i % 4 * 2 - 3) * 14746, (i / 4 * 2 - 1) * 14746, 0);
            Geo3dScale(14746, 14746, 14746);
            Emu3dDrawModel(nullptr, terrain);
            Geo3dPopMatrix(1);
        }
        for (int i = 0; i < 20; ++i) {
            Geo3dPushMatrix();
            // Ten columns 1.5 units apart, centred from -6.75 to 6.75, in two rows at -2 and 2. At
            // z = 2 they stand between the wall and the eye at z = 15.
            Geo3dTranslate((i % 10 - 5) * 6144 + 3072, (i / 10 * 2 - 1) * 8192, 2 * 4096);
            Geo3dScale(2048, 2048, 2048);
            Emu3dDrawModel(nullptr, billboard);
            Geo3dPopMatrix(1);
        }
        Emu2dSetupProjection(false);
        // The counter must be signed: an unsigned one would never fall below 0 and the loop would
        // not end.
        for (s32 priority = 3; priority >= 0; --priority) Emu2dDrawBgLayers(static_cast<u32>(priority));
        static const char* const kLines[] = {"The party rests at the edge of the forest.",
                                             "HP 128/140   MP 42/60   Lv 17",
                                             "Items  Magic  Equip  Status  Save",
                                             "Gold 12,480", "A cold wind comes down from the pass."};
        // The strings never change, so the warm-up frames already need every glyph that the
        // measured ones use.
        for (int i = 0; i < 5; ++i) OS_DrawText(kLines[i], 16, 200 + i * 22, 0xFFFFFFFF, 14);
        if (readBackEveryFrame) {
            // What every frame used to do for the frozen frame.
            const frame::FrameState& s = frame::State();
            int w = 0, h = 0;
            SDL_GetWindowSize(s.window, &w, &h);
            // The size stays the same from frame to frame, so only the first resize allocates.
            // Four bytes per pixel also leave no row padding at GL's default pack alignment.
            readBack.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
        }
    }
};

// Global because the frame hook is a plain function without arguments and has no other way to
// reach the scene.
FrameScene g_scene;
void DrawScene() { g_scene.Draw(); }

// The stream is closed on return, so the whole file is on disk before StartFrame runs.
void WriteIni(const std::filesystem::path& home, int width, int height)
{
    std::filesystem::create_directories(home / "orvane");
    std::ofstream ini(home / "orvane" / "ORV.ini");
    ini << "[Video]\nWidth = " << width << "\nHeight = " << height << "\nFullscreen = 0\nPause = 0\n";
}

// Arguments are width, height and whether to read back. Each run sets up the whole program afresh,
// steps it once to start the game, loads the scene, warms up, measures, and takes everything down
// again for the next run in the same process.
void BM_WholeFrame(benchmark::State& st)
{
    const int width = static_cast<int>(st.range(0)), height = static_cast<int>(st.range(1));
    // Set before SDL and GL start, since they look at the environment then. A last argument of 1
    // overrides the caller's value, and 0 keeps one already set.
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("orv-frame-bench-" + std::to_string(getpid()));
    WriteIni(home, width, height);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Only a probe for a display; it is shut down again so that StartFrame brings up video itself.
    if (SDL_VideoInit(nullptr) != 0) {
        st.SkipWithError("no display");
        return;
    }
    SDL_VideoQuit();

    frame::OS_Config() = frame::Config();
    frame::State() = frame::FrameState();
    frame::ResetInput();
    standinResetGame();
    ds::CSystem::instance().reset();
    ds::CClock::instance() = ds::CClock();
    frame::StartFrame();
    NoSleepClock noSleep;
    // The clock lives on this function's stack, so the loop must not run again after return; both
    // ways out from here call StopFrame first.
    frame::State().pacingClock = &noSleep;
    frame::RunLoopIteration();  // the game's start-up step
    int w = 0, h = 0;
    SDL_GetWindowSize(frame::State().window, &w, &h);
    if (w != width || h != height) {
        frame::StopFrame();
        st.SkipWithError("the display is too small for the window");
        return;
    }
    frame::MakeGameContextCurrent();
    GxResetAllState();
    Main2dResetBgAffine();
    g_scene.Load();
    g_scene.readBackEveryFrame = st.range(2) != 0;
    // Installed only once Load is done and removed before Release, so no frame draws from a scene
    // that is not there.
    standinSetFrameHook(DrawScene);
    for (int i = 0; i < 5; ++i) frame::RunLoopIteration();  // textures and glyphs made

    std::vector<double> wall;
    double threadCpu = 0, processCpu = 0;
    const DrawStats before = ReadDrawStats();
    for (auto _ : st) {
        // The wall clock is read first here and first again after the step, which keeps the
        // closing CPU clock reads out of the wall time.
        const double w0 = Now(CLOCK_MONOTONIC), t0 = Now(CLOCK_THREAD_CPUTIME_ID), p0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        frame::RunLoopIteration();
        const double w1 = Now(CLOCK_MONOTONIC);
        threadCpu += Now(CLOCK_THREAD_CPUTIME_ID) - t0;
        processCpu += Now(CLOCK_PROCESS_CPUTIME_ID) - p0;
        wall.push_back(w1 - w0);
        // The library wants seconds, and UseManualTime makes it report this value instead of its
        // own timing.
        st.SetIterationTime((w1 - w0) / 1e3);
    }
    const DrawStats after = ReadDrawStats();
    const double n = static_cast<double>(wall.size());
    double sum = 0;
    for (double v : wall) sum += v;
    std::sort(wall.begin(), wall.end());
    st.counters["mean_ms"] = sum / n;
    // Needs the sorted order. With 300 frames the index is 297, which leaves two entries above it.
    st.counters["p99_ms"] = wall[std::min(wall.size() - 1, static_cast<std::size_t>(n * 0.99))];
    st.counters["cpu_step_ms"] = threadCpu / n;
    st.counters["cpu_process_ms"] = processCpu / n;
    st.counters["binds"] = static_cast<double>(after.textureBinds - before.textureBinds) / n;
    st.counters["draws"] = static_cast<double>(after.drawCalls - before.drawCalls) / n;

    standinSetFrameHook(nullptr);
    frame::MakeGameContextCurrent();
    g_scene.Release();
    g_scene = FrameScene{};
    frame::StopFrame();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"w", "h", "readback"})
    ->Args({800, 480, 0})
    ->Args({800, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
