// The per-joint and per-vertex paths: concatenation, inversion and vector transforms.
#include <benchmark/benchmark.h>

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"

namespace {

// Builds a turn about y plus an offset, both varied by i, so the benchmarks get dense, differing
// matrices.
FixedMatrix43 Joint(int i)
{
    FixedMatrix43 m;
    Matrix43RotY(&m, AngleSin(static_cast<AngleIndex>(i * 977)), AngleCos(static_cast<AngleIndex>(i * 977)));
    Matrix43Translate(&m, &m, i * 100, -i * 50, 4096);
    return m;
}

void BM_Matrix43Concat(benchmark::State& state)
{
    FixedMatrix43 a = Joint(1), b = Joint(2);
    for (auto _ : state) {
        // The product goes back into a, so every pass depends on the one before.
        Matrix43Concat(&a, &b, &a);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Matrix43Concat);

void BM_Matrix43Inverse(benchmark::State& state)
{
    FixedMatrix43 a = Joint(3), out;
    for (auto _ : state) {
        Matrix43Inverse(&a, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Matrix43Inverse);

void BM_Matrix43MultVecBatch(benchmark::State& state)
{
    const FixedMatrix43 m = Joint(4);
    FixedVec3 verts[256];
    for (int i = 0; i < 256; ++i) verts[i] = {i * 37, -i * 11, i * 5};
    for (auto _ : state) {
        // Vertices are transformed in place, so each pass starts from the previous pass's output.
        for (FixedVec3& v : verts) Matrix43MultVec(&v, &m, &v);
        benchmark::DoNotOptimize(verts);
    }
    // Counts 256 vertices per pass, which makes the reported rate one of vertices, not batches.
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Matrix43MultVecBatch);

}  // namespace
