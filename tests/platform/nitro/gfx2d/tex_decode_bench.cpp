// Decoding speed of the texture formats at 256 x 256, and the quad emitter.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/tex_decode.h"

namespace {

// Times one format per run, taken from the benchmark argument. Sources and output are set up
// before the loop, so only decoding is measured.
void BM_Decode(benchmark::State& state)
{
    const u32 format = static_cast<u32>(state.range(0));
    const TexImageParam param = TexMakeParam(format, 5, 5, true);
    // Enough for the largest needs: two bytes per texel for direct colour, one 16-bit word for
    // each of the 64 x 64 blocks, and a palette reaching past entry 2 * 0x0FFF + 3, the highest a
    // block word can address.
    std::vector<u8> texels(256 * 256 * 2), blocks(64 * 64 * 2), palette(2 * 0x1000 * 2 + 8);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<u8>(i * 131 + 7);
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<u8>(i * 17);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i * 29);
    const TexSources src{ByteSpan(texels.data(), texels.size()), ByteSpan(blocks.data(), blocks.size()),
                         ByteSpan(palette.data(), palette.size())};
    std::vector<u8> out(TexDecodedBytes(param));
    for (auto _ : state) {
        TexDecodeRgba(param, src, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Items are texels: the report reads texels per second for each format.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    static const char* const kNames[] = {"none", "A3I5", "4-colour", "16-colour", "256-colour", "4x4", "A5I3", "direct"};
    state.SetLabel(kNames[format & 7]);
}
// Format 0 has no texels to decode and is left out.
BENCHMARK(BM_Decode)->DenseRange(1, 7);

void BM_EmitQuad(benchmark::State& state)
{
    OS_SetSkipDraw(0);
    float v[kEmu2dVerticesPerQuad * 2], t[kEmu2dVerticesPerQuad * 2];
    for (auto _ : state) {
        // The returned value and the clobber below keep the compiler from dropping the writes to
        // both arrays.
        benchmark::DoNotOptimize(Emu2dEmitQuad(v, t, 10, 20, 32, 16, 8, 8, 64, 32, 1 / 256.0f, 1 / 256.0f));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmitQuad);

}  // namespace
