// LZ77 expansion speed on typical data shapes, whole and in the archiver's 16 KB pieces.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/nitro/lz/lz77.h"
#include "tools/lz/lz_writer.h"

namespace {

std::vector<u8> Data(int kind)
{
    std::mt19937 rng(7);
    std::vector<u8> b(1 << 20);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = kind == 0 ? static_cast<u8>(rng() % 8) : static_cast<u8>("texture rows repeat "[i % 20] + (rng() % 3 == 0));
    return b;
}

void BM_Lz77Uncompress(benchmark::State& st)
{
    const std::vector<u8> data = Data(static_cast<int>(st.range(0)));
    const std::vector<u8> packed = orvtool::LzCompress(data);
    std::vector<u8> out(data.size());
    for (auto _ : st) {
        benchmark::DoNotOptimize(Lz77Uncompress(packed.data(), packed.size(), out.data(), out.size()));
    }
    st.SetBytesProcessed(static_cast<s64>(st.iterations()) * static_cast<s64>(data.size()));
}
BENCHMARK(BM_Lz77Uncompress)->Arg(0)->Arg(1);

void BM_Lz77StreamFeed16K(benchmark::State& st)
{
    const std::vector<u8> data = Data(1);
    const std::vector<u8> packed = orvtool::LzCompress(data);
    std::vector<u8> out(data.size());
    for (auto _ : st) {
        Lz77StreamState state;
        s32 left = Lz77StreamInit(&state, out.data(), out.size(), packed.data());
        for (std::size_t at = 4; at < packed.size() && left > 0; at += 16384)
            left = Lz77StreamFeed(&state, packed.data() + at, std::min<std::size_t>(16384, packed.size() - at));
        benchmark::DoNotOptimize(left);
    }
    st.SetBytesProcessed(static_cast<s64>(st.iterations()) * static_cast<s64>(data.size()));
}
BENCHMARK(BM_Lz77StreamFeed16K);

void BM_Lz77Compress(benchmark::State& st)
{
    const std::vector<u8> data = Data(1);
    std::vector<u8> out(Lz77CompressBound(16384));
    for (auto _ : st) benchmark::DoNotOptimize(Lz77Compress(data.data(), 16384, out.data(), out.size()));
    st.SetBytesProcessed(static_cast<s64>(st.iterations()) * 16384);
}
BENCHMARK(BM_Lz77Compress);

}  // namespace
