// Ray and sphere queries over a field-sized mesh: a 64 x 64 height grid (8,192 triangles)
// in a 16 x 4 x 16 block grid, queried the way a frame of the field does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/system/dgs/mcl/mcl_fixture.h"

namespace {

// bytes is declared before data, so it is destroyed after it and the file image outlives the
// collision data loaded from it.
struct Terrain {
    std::vector<u8> bytes;
    MapCollisionData data;

    Terrain()
    {
        orvtool::MclSet set;
        constexpr int kN = 64;
        for (int z = 0; z <= kN; ++z)
            for (int x = 0; x <= kN; ++x)
                set.vertices.push_back(mcltest::V(x, 0.5 * std::sin(x * 0.3) * std::cos(z * 0.2), z));
        for (int z = 0; z < kN; ++z)
            for (int x = 0; x < kN; ++x) {
                // Vertices lie row by row, kN + 1 = 65 to a row, so i + 65 is the neighbour one
                // step along z. The largest index used is 63 * 65 + 63 + 66 = 4224, the last of
                // 4,225 vertices, and fits u16.
                const u16 i = static_cast<u16>(z * (kN + 1) + x);
                set.triangles.push_back({i, static_cast<u16>(i + kN + 1), static_cast<u16>(i + 1), static_cast<u16>((x + z) & 1), {}});
                set.triangles.push_back(
                    {static_cast<u16>(i + 1), static_cast<u16>(i + kN + 1), static_cast<u16>(i + kN + 2), 0, {}});
            }
        set.materials = {{1, 0}, {3, 0}};
        orvtool::MclComputeNormals(set);
        // The box spans 64 x 8 x 64, so a block measures 4 x 2 x 4. Heights stay within 0.5 of
        // zero, well inside the y range.
        orvtool::MclBuildGrid(set, mcltest::V(0, -4, 0), mcltest::V(kN, 4, kN), 16, 4, 16, mcltest::F(0.25));
        bytes = orvtool::MclWrite({set});
        data.load(bytes.data(), bytes.size(), "terrain");
    }
};

Terrain& World()
{
    // Built on the first call and shared by both benchmarks. Each calls World() before its loop,
    // which keeps the build out of the timing.
    static Terrain terrain;
    return terrain;
}

void BM_RayDown(benchmark::State& state)
{
    const MapCollisionSet* set = World().data.getSet(0);
    const FixedVec3 down{0, -4096, 0};
    int i = 0;
    for (auto _ : state) {
        // The remainders run from 0 to 61, so x and z stay within 1 to 62, inside the mesh.
        // Neither 7 nor 13 shares a factor with 62, so the origins repeat only after 62
        // iterations.
        const FixedVec3 origin = mcltest::V(1 + (i * 7) % 62, 3, 1 + (i * 13) % 62);
        MapCollisionResult r;
        benchmark::DoNotOptimize(World().data.rayTest(set, &origin, &down, mcltest::F(6), -1, &r));
        ++i;
    }
}
BENCHMARK(BM_RayDown);

void BM_SphereWalk(benchmark::State& state)
{
    const MapCollisionSet* set = World().data.getSet(0);
    // Diagonal, with a length of about 4095.6, nearly the 4096 of the ray's direction.
    const FixedVec3 move{2896, -2896, 0};
    int i = 0;
    for (auto _ : state) {
        const FixedVec3 center = mcltest::V(1 + (i * 7) % 62, 0.4, 1 + (i * 13) % 62);
        MapCollisionResult r;
        benchmark::DoNotOptimize(World().data.sphereTest(set, &center, &move, mcltest::F(0.6), 0, &r));
        ++i;
    }
}
BENCHMARK(BM_SphereWalk);

}  // namespace
