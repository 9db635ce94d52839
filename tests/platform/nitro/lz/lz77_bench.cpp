// LZ77 expansion speed on four shapes of data (text, a program binary, an image with runs,
// random bytes), each measured against a plain byte-at-a-time decoder in the same run: the
// "speedup" counter is the plain decoder's time over the library decoder's. Also the
// archiver's 16 KB pieces and the encoder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/nitro/lz/lz77.h"
#include "tests/platform/nitro/lz/lz77_plain_decoder.h"
#include "tools/lz/lz_writer.h"

namespace {

constexpr std::size_t kInputSize = 1 << 20;

enum Input { kText, kBinary, kImage, kRandom };

// Words of varied length with a skewed frequency, spaces, punctuation and line ends.
std::vector<u8> TextInput()
{
    static const char* const kWords[] = {
        "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on", "are",
        "as", "with", "his", "they", "at", "be", "this", "have", "from", "or", "one", "had", "by",
        "word", "but", "not", "what", "all", "were", "we", "when", "your", "can", "said", "there",
        "sword", "village", "monster", "journey", "crystal", "ancient", "castle", "shield", "dragon",
        "forest", "treasure", "warrior", "kingdom", "mountain", "darkness", "remember", "companion"};
    constexpr std::size_t kCount = std::size(kWords);
    std::mt19937 rng(11);
    std::vector<u8> out;
    out.reserve(kInputSize + 16);
    int inLine = 0;
    while (out.size() < kInputSize) {
        // Squaring a uniform draw favours the short, common words at the front.
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        const char* w = kWords[static_cast<std::size_t>(u * u * kCount) % kCount];
        out.insert(out.end(), w, w + std::strlen(w));
        inLine += static_cast<int>(std::strlen(w));
        const unsigned r = rng() % 16;
        if (r == 0) out.push_back('.');
        if (r == 1) out.push_back(',');
        if (inLine > 60) {
            out.push_back('\n');
            inLine = 0;
        } else {
            out.push_back(' ');
        }
    }
    out.resize(kInputSize);
    return out;
}

// This program's own machine code and tables, repeated to the input size.
std::vector<u8> BinaryInput()
{
    std::ifstream f("/proc/self/exe", std::ios::binary);
    std::vector<u8> exe((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (exe.empty()) std::abort();
    std::vector<u8> out(kInputSize);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = exe[i % exe.size()];
    return out;
}

// A 512 x 1024 picture of 16-bit colours: horizontal runs of one colour, some rows repeating
// the row above, a little noise.
std::vector<u8> ImageInput()
{
    constexpr int kWidth = 512;
    std::mt19937 rng(5);
    std::vector<u16> px(kInputSize / 2);
    for (std::size_t row = 0; row * kWidth < px.size(); ++row) {
        u16* line = px.data() + row * kWidth;
        if (row > 0 && rng() % 3 == 0) {
            std::copy(line - kWidth, line, line);
            continue;
        }
        int x = 0;
        while (x < kWidth) {
            const int run = 1 + static_cast<int>(rng() % 48);
            const u16 colour = static_cast<u16>(rng() % 24 * 0x0421);
            for (int i = 0; i < run && x < kWidth; ++i, ++x) line[x] = colour;
            if (rng() % 8 == 0 && x < kWidth) line[x++] = static_cast<u16>(rng());
        }
    }
    std::vector<u8> out(kInputSize);
    std::memcpy(out.data(), px.data(), out.size());
    return out;
}

std::vector<u8> RandomInput()
{
    std::mt19937 rng(3);
    std::vector<u8> out(kInputSize);
    for (u8& b : out) b = static_cast<u8>(rng());
    return out;
}

std::vector<u8> MakeInput(int kind)
{
    switch (kind) {
    case kText: return TextInput();
    case kBinary: return BinaryInput();
    case kImage: return ImageInput();
    default: return RandomInput();
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration expands the same stream with the plain decoder and with the library's;
// the iteration's time is the library's.
void BM_Lz77Expand(benchmark::State& st)
{
    const std::vector<u8> data = MakeInput(static_cast<int>(st.range(0)));
    const std::vector<u8> packed = orvtool::LzCompress(data);
    std::vector<u8> plainOut(data.size()), out(data.size());
    if (lztest::PlainUncompress(packed.data(), packed.size(), plainOut.data(), plainOut.size()) != 0 ||
        plainOut != data) {
        st.SkipWithError("the plain decoder does not reproduce the input");
        return;
    }
    double plainTotal = 0, libTotal = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lztest::PlainUncompress(packed.data(), packed.size(), plainOut.data(), plainOut.size()));
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Lz77Uncompress(packed.data(), packed.size(), out.data(), out.size()));
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        plainTotal += Seconds(t1 - t0);
        libTotal += Seconds(t2 - t1);
        st.SetIterationTime(Seconds(t2 - t1));
    }
    if (out != data) {
        st.SkipWithError("the library decoder does not reproduce the input");
        return;
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["plain_ms"] = plainTotal / n * 1e3;
    st.counters["lib_ms"] = libTotal / n * 1e3;
    st.counters["speedup"] = plainTotal / libTotal;
    st.counters["ratio_packed"] = static_cast<double>(packed.size()) / static_cast<double>(data.size());
    st.SetBytesProcessed(static_cast<s64>(st.iterations()) * static_cast<s64>(data.size()));
}
BENCHMARK(BM_Lz77Expand)
    ->ArgName("input")  // 0 text, 1 binary, 2 image with runs, 3 random bytes
    ->Arg(kText)
    ->Arg(kBinary)
    ->Arg(kImage)
    ->Arg(kRandom)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Lz77StreamFeed16K(benchmark::State& st)
{
    const std::vector<u8> data = MakeInput(kText);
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
    const std::vector<u8> data = MakeInput(kText);
    std::vector<u8> out(Lz77CompressBound(16384));
    for (auto _ : st) benchmark::DoNotOptimize(Lz77Compress(data.data(), 16384, out.data(), out.size()));
    st.SetBytesProcessed(static_cast<s64>(st.iterations()) * 16384);
}
BENCHMARK(BM_Lz77Compress);

}  // namespace
