// CPU time of one model draw: a lit grid of 3,200 triangles in one shape, and the same model
// through the matrix-only pass and the height probe. Run under a display (xvfb-run).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "tests/support/gl_test_context.h"
#include "tools/gfx3d/gfx3d_writer.h"

namespace {

using namespace gfx3dtool;

// Builds a grid model in memory, opens it under a fixed camera and light, and times two ways
// through it. GridFile makes the resource bytes, and Scene keeps them together with the opened
// file and render object. Both benchmarks construct their Scene before the timed loop, so building
// and opening stay out of the figures.
constexpr int kCells = 40;  // 40 x 40 quads = 3,200 triangles

std::vector<u8> GridFile()
{
    ModelDesc m;
    m.name = "grid";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat{"grid_mat"};
    mat.polyAttr = 1 | (2u << 6) | (31u << 16);
    m.materials.push_back(mat);
    DisplayList dl;
    dl.begin(1);
    // Maps corner index 0..kCells onto -16384..16384: c(0) = -16384, c(20) = 0, c(40) = 16384,
    // which still fits s16.
    const auto c = [](int i) { return static_cast<s16>(-16384 + i * 32768 / kCells); };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            dl.normal(0, 0, 511).colour(static_cast<u16>(x * 31 / kCells | (y * 31 / kCells) << 5));
            // Corners run counter-clockwise seen from +z, where the eye is, so back-face culling
            // keeps the quads.
            dl.vertex(c(x), c(y), 0).vertex(c(x + 1), c(y), 0).vertex(c(x + 1), c(y + 1), 0).vertex(c(x), c(y + 1), 0);
        }
    dl.end();
    m.shapes.push_back({"grid_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 4 * kCells * kCells;
    m.quadCount = kCells * kCells;
    return WriteResFile({m}, nullptr);
}

struct Scene {
    Scene() : bytes(GridFile())
    {
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "grid.bmd");
        Emu3dRenderObjInit(&obj, Emu3dGetMdlByIdx(file, 0));
        GxResetAllState();
        Main2dResetBgAffine();
        Set3dDrawEnabled(true);
        Emu3dGlobalPerspective(2896, 2896, 6144, 4096, 400 * 4096);
        const FixedVec3 eye{0, 0, 10 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
        Emu3dGlobalLookAt(&eye, &up, &target);
        Emu3dGlobalLightColor(0, 0x7FFF);
        Emu3dGlobalLightVector(0, 0, 0, -4096);
    }
    // The destructor body runs before members are destroyed, so the file closes while bytes still
    // exists.
    ~Scene() { Emu3dCloseFile(file); }
    std::vector<u8> bytes;
    G3dFile* file;
    RenderObj obj;
};

void BM_DrawGrid(benchmark::State& state)
{
    // Static, so repeated runs of this function share one context.
    static GlTestContext ctx;
    if (!ctx.ok()) {
        state.SkipWithError("no display");
        return;
    }
    Scene scene;
    for (auto _ : state) {
        Emu3dGlobalFlush();
        Emu3dDrawRenderObj(&scene.obj);
    }
    // Outside the timed loop: waits for queued GL work without counting it.
    glFinish();
    state.SetItemsProcessed(state.iterations() * 2 * kCells * kCells);
}
BENCHMARK(BM_DrawGrid)->Unit(benchmark::kMicrosecond);

void BM_CalcAndProbeGrid(benchmark::State& state)
{
    Scene scene;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    for (auto _ : state) {
        Geo3dIdentity();
        Emu3dCalcRenderObj(&scene.obj);
        // Reset every iteration so no earlier height carries over.
        s32 h = -0x7FFFFFFF;
        Emu3dProbeModelHeight(&scene.obj, &h);
        // Keeps the compiler from discarding the unused result.
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kCells * kCells);
}
BENCHMARK(BM_CalcAndProbeGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
