// MS-ADPCM decoding against blocks worked out by hand and against ffmpeg, an independent
// encoder and decoder: ffmpeg encodes a WAV file at test time, its own decode is the
// reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/codec/adpcm_decoder.h"
#include "tests/support/temp_dir.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {

using Bytes = std::vector<u8>;

// Hand-computed mono blocks: header (predictor, delta, sample 1, sample 2), then codes.
// Output starts with sample 2, then sample 1, then one sample per code (high nibble first).
struct HandBlock {
    const char* what;
    Bytes block;
    std::vector<s16> expect;
};

Bytes MonoHeader(u8 predictor, s16 delta, s16 s1, s16 s2)
{
    auto le = [](s16 v) { return std::vector<u8>{static_cast<u8>(v & 0xFF), static_cast<u8>((v >> 8) & 0xFF)}; };
    Bytes b{predictor};
    for (s16 v : {delta, s1, s2}) {
        const auto w = le(v);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Worked by hand with prediction = (s1 * c1 + s2 * c2) >> 8, the step table
// 230 230 230 230 307 409 512 614 768 614 512 409 307 230 230 230 and a step floor of 16.
const HandBlock kHandBlocks[] = {
    // Pair 1 (512, -256), delta 16: 150+48=198 (step 14 -> floor 16); 296-64=232 (step 19);
    // 266-19=247 (step 17); 262+119=381.
    {"second pair, step floor", Concat(MonoHeader(1, 16, 100, 50), {0x3C, 0xF7}), {50, 100, 198, 232, 247, 381}},
    // Pair 5 (460, -208), negative sums round toward minus infinity: -1380>>8 = -6 (not -5),
    // -2136>>8 = -9, then -145, -65452>>8 = -256 +51 = -205, -64140>>8 = -251 -315 = -566.
    {"negative prediction floors", Concat(MonoHeader(5, 20, -3, 0), {0x08, 0x19}), {0, -3, -6, -145, -205, -566}},
    // Pair 0 (256, 0): 32700 + 7000 clamps to 32767; step 2398; 32767 - 19184 = 13583.
    {"clamp at the top", Concat(MonoHeader(0, 1000, 32700, 0), {0x78}), {0, 32700, 32767, 13583}},
};

TEST(AdpcmReference, HandComputedMonoBlocks)
{
    for (const HandBlock& c : kHandBlocks) {
        std::vector<s16> out(c.expect.size() + 4, 0x5555);
        EXPECT_EQ(AdpcmDecodeBlock(c.block.data(), static_cast<u32>(c.block.size()), 1, out.data(),
                                   static_cast<u32>(out.size())),
                  c.expect.size())
            << c.what;
        out.resize(c.expect.size());
        EXPECT_EQ(out, c.expect) << c.what;
    }
}

TEST(AdpcmReference, HandComputedStereoBlockInterleavesTheChannels)
{
    // Left is the first hand block, right the second: headers field by field, L before R;
    // each code byte carries left in the high nibble, right in the low one.
    const Bytes block = {1, 5, 16, 0, 20, 0, 100, 0, 0xFD, 0xFF, 50, 0, 0, 0, 0x30, 0xC8, 0xF1, 0x79};
    const std::vector<s16> expect = {50, 0, 100, -3, 198, -6, 232, -145, 247, -205, 381, -566};
    std::vector<s16> out(expect.size());
    ASSERT_EQ(AdpcmDecodeBlock(block.data(), static_cast<u32>(block.size()), 2, out.data(), 6), 6u);
    EXPECT_EQ(out, expect);
}

// --- ffmpeg ---------------------------------------------------------------------------

bool HaveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

u32 Le32(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24; }
u16 Le16(const Bytes& b, std::size_t at) { return static_cast<u16>(b[at] | b[at + 1] << 8); }

struct Wav {
    u16 format = 0;
    u16 channels = 0;
    u16 blockAlign = 0;
    Bytes data;
};

// Reads the "fmt " and "data" chunks of a RIFF WAVE file.
bool ReadWav(const std::string& path, Wav* wav)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const u32 size = Le32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wav->format = Le16(b, body);
            wav->channels = Le16(b, body + 2);
            wav->blockAlign = Le16(b, body + 12);
            haveFmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            wav->data.assign(b.begin() + static_cast<long>(body), b.begin() + static_cast<long>(body + size));
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    return haveFmt && haveData;
}

void WritePcmWav(const std::string& path, const std::vector<s16>& samples, u16 channels, u32 rate)
{
    Bytes b;
    auto u32le = [&](u32 v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i))); };
    auto u16le = [&](u16 v) { b.push_back(static_cast<u8>(v)); b.push_back(static_cast<u8>(v >> 8)); };
    const u32 dataBytes = static_cast<u32>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32le(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32le(16);
    u16le(1);
    u16le(channels);
    u32le(rate);
    u32le(rate * channels * 2);
    u16le(static_cast<u16>(channels * 2));
    u16le(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32le(dataBytes);
    for (s16 s : samples) u16le(static_cast<u16>(s));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// An MS-ADPCM WAVE file around blocks made elsewhere (the standard seven coefficient pairs).
void WriteAdpcmWav(const std::string& path, const Bytes& blocks, u16 channels, u32 rate, u16 blockAlign)
{
    Bytes b;
    auto u32le = [&](u32 v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i))); };
    auto u16le = [&](u32 v) { b.push_back(static_cast<u8>(v)); b.push_back(static_cast<u8>(v >> 8)); };
    const u16 samplesPerBlock = static_cast<u16>((blockAlign - 7 * channels) * 2 / channels + 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32le(4 + 8 + 50 + 8 + static_cast<u32>(blocks.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32le(50);
    u16le(2);
    u16le(channels);
    u32le(rate);
    u32le(rate * blockAlign / samplesPerBlock);
    u16le(blockAlign);
    u16le(4);
    u16le(32);
    u16le(samplesPerBlock);
    u16le(7);
    const int coef1[7] = {256, 512, 0, 192, 240, 460, 392}, coef2[7] = {0, -256, 0, 64, 0, -208, -232};
    for (int i = 0; i < 7; ++i) {
        u16le(static_cast<u16>(coef1[i]));
        u16le(static_cast<u16>(coef2[i]));
    }
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32le(static_cast<u32>(blocks.size()));
    b.insert(b.end(), blocks.begin(), blocks.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// A tone with a sweep and a loud burst, so that steps grow, shrink and clamp.
std::vector<s16> Signal(u32 frames, u16 channels)
{
    std::vector<s16> s(static_cast<std::size_t>(frames) * channels);
    u32 noise = 12345;
    for (u32 f = 0; f < frames; ++f) {
        const double t = f / 32000.0;
        for (u16 c = 0; c < channels; ++c) {
            noise = noise * 1103515245u + 12345u;
            double v = 9000 * std::sin(2 * 3.14159265358979 * (300 + 2000 * t + 150 * c) * t);
            v += static_cast<double>(static_cast<s32>(noise >> 16) % 2000 - 1000);
            if (f > frames / 2 && f < frames / 2 + 800) v *= 4;  // clips at the top
            s[static_cast<std::size_t>(f) * channels + c] = static_cast<s16>(std::fmax(-32768, std::fmin(32767, v)));
        }
    }
    return s;
}

std::vector<s16> ReadAll(AdpcmDecoder* d, std::size_t maxSamples)
{
    std::vector<s16> out, buf(1536);
    while (out.size() < maxSamples) {
        const u32 n = AdpcmDecoderRead(d, buf.data(), static_cast<u32>(buf.size() * 2));
        out.insert(out.end(), buf.begin(), buf.begin() + n / 2);
        if (n == 0) break;
    }
    if (out.size() > maxSamples) out.resize(maxSamples);
    return out;
}

struct FfmpegCase {
    u16 channels;
    int blockSize;
    u32 frames;
};

class AdpcmFfmpeg : public testing::TestWithParam<FfmpegCase> {};

// Encodes with ffmpeg and decodes with ffmpeg: our decoder must give the same samples. The
// encoder only uses the first coefficient pair (256, 0), whose prediction is the previous
// sample itself, so the standard arithmetic leaves no rounding difference: exact agreement.
TEST_P(AdpcmFfmpeg, DecodesFfmpegStreamsLikeFfmpeg)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const FfmpegCase c = GetParam();
    TempDir dir;
    const std::string in = dir / "in.wav", adpcm = dir / "adpcm.wav", back = dir / "back.wav";
    WritePcmWav(in, Signal(c.frames, c.channels), c.channels, 32000);
    const std::string quiet = "ffmpeg -nostdin -hide_banner -loglevel error -y -i ";
    ASSERT_EQ(std::system((quiet + in + " -c:a adpcm_ms -block_size " + std::to_string(c.blockSize) + " " + adpcm).c_str()), 0);
    ASSERT_EQ(std::system((quiet + adpcm + " -c:a pcm_s16le " + back).c_str()), 0);

    Wav encoded, decoded;
    ASSERT_TRUE(ReadWav(adpcm, &encoded));
    ASSERT_TRUE(ReadWav(back, &decoded));
    ASSERT_EQ(encoded.format, 2);
    ASSERT_EQ(encoded.channels, c.channels);
    ASSERT_EQ(encoded.blockAlign, c.blockSize);
    std::vector<s16> reference(decoded.data.size() / 2);
    std::memcpy(reference.data(), decoded.data.data(), reference.size() * 2);
    ASSERT_GE(reference.size(), static_cast<std::size_t>(c.frames) * c.channels);

    AdpcmDecoder* d = AdpcmDecoderCreate(encoded.data.data(), static_cast<u32>(encoded.data.size()),
                                         static_cast<u8>(c.channels), encoded.blockAlign, 0, 0, 0, false);
    ASSERT_NE(d, nullptr);
    const std::vector<s16> ours = ReadAll(d, reference.size() + 4096);
    AdpcmDecoderRelease(d);
    ASSERT_EQ(ours.size(), reference.size());
    std::size_t firstDiff = ours.size();
    for (std::size_t i = 0; i < ours.size() && firstDiff == ours.size(); ++i)
        if (ours[i] != reference[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, ours.size()) << "first differing sample " << firstDiff;

    // A loop inside blocks repeats the reference's stretch seamlessly.
    const u32 frames = static_cast<u32>(reference.size() / c.channels);
    const u32 loopStart = frames / 3 + 7, loopEnd = frames - frames / 5 + 3;
    d = AdpcmDecoderCreate(encoded.data.data(), static_cast<u32>(encoded.data.size()), static_cast<u8>(c.channels),
                           encoded.blockAlign, loopStart, loopEnd, 0, false);
    ASSERT_NE(d, nullptr);
    std::vector<s16> expect(reference.begin(), reference.begin() + static_cast<long>(loopEnd) * c.channels);
    for (int pass = 0; pass < 2; ++pass)
        expect.insert(expect.end(), reference.begin() + static_cast<long>(loopStart) * c.channels,
                      reference.begin() + static_cast<long>(loopEnd) * c.channels);
    EXPECT_EQ(ReadAll(d, expect.size()), expect);
    AdpcmDecoderRelease(d);
}

// Blocks that use every coefficient pair, decoded by ffmpeg: the standard's prediction
// (s1 * c1 + s2 * c2) >> 8 rounds toward minus infinity where ffmpeg's division truncates
// toward zero, so a negative prediction may differ by one; the difference then passes
// through the predictor of later samples within the block (each block starts afresh).
TEST(AdpcmFfmpegDecoder, EveryCoefficientPairAgreesWithinTheRoundingDifference)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    const u16 channels = 2, blockAlign = 512;
    const std::vector<s16> pcm = Signal(12000, channels);
    std::vector<s16> encoderView;
    const Bytes blocks = akbtool::EncodeMsAdpcm(pcm, static_cast<u8>(channels), blockAlign, &encoderView);
    bool pairUsed[7] = {};
    for (std::size_t at = 0; at < blocks.size(); at += blockAlign)
        for (u16 c = 0; c < channels; ++c) pairUsed[blocks[at + c] % 7] = true;
    int pairs = 0;
    for (bool used : pairUsed) pairs += used;
    EXPECT_GE(pairs, 4) << "the signal should make the encoder use several pairs";

    const std::string adpcm = dir / "ours.wav", back = dir / "back.wav";
    WriteAdpcmWav(adpcm, blocks, channels, 32000, blockAlign);
    ASSERT_EQ(std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -i " + adpcm + " -c:a pcm_s16le " + back).c_str()), 0);
    Wav decoded;
    ASSERT_TRUE(ReadWav(back, &decoded));
    std::vector<s16> reference(decoded.data.size() / 2);
    std::memcpy(reference.data(), decoded.data.data(), reference.size() * 2);

    AdpcmDecoder* d = AdpcmDecoderCreate(blocks.data(), static_cast<u32>(blocks.size()), static_cast<u8>(channels),
                                         blockAlign, 0, 0, 0, false);
    ASSERT_NE(d, nullptr);
    const std::vector<s16> ours = ReadAll(d, encoderView.size() + 4096);
    AdpcmDecoderRelease(d);
    ASSERT_EQ(ours, encoderView) << "our decoder follows the standard's arithmetic";
    ASSERT_EQ(reference.size(), ours.size());
    // Each block starts from its header samples, which agree exactly; from there the one-unit
    // differences accumulate, most through the pair (512, -256), which doubles the last step.
    // Bound: under 1% of full scale anywhere, and small against the signal itself.
    const std::size_t perBlock = static_cast<std::size_t>((blockAlign - 7 * channels) * 2 / channels + 2) * channels;
    int worst = 0;
    std::size_t differing = 0;
    double diffEnergy = 0, signalEnergy = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int diff = std::abs(ours[i] - reference[i]);
        if (i % perBlock < 2u * channels) {
            ASSERT_EQ(diff, 0) << "header sample " << i;
        }
        worst = std::max(worst, diff);
        differing += diff != 0;
        diffEnergy += double(diff) * diff;
        signalEnergy += double(reference[i]) * reference[i];
    }
    std::printf("ffmpeg vs ours: %zu of %zu samples differ, by %d at most\n", differing, ours.size(), worst);
    EXPECT_LE(worst, 327);
    EXPECT_LT(std::sqrt(diffEnergy / signalEnergy), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Blocks, AdpcmFfmpeg,
                         testing::Values(FfmpegCase{1, 1024, 20000}, FfmpegCase{2, 2048, 15000},
                                         FfmpegCase{1, 256, 5001}, FfmpegCase{2, 512, 7777}),
                         [](const testing::TestParamInfo<FfmpegCase>& info) {
                             return (info.param.channels == 1 ? std::string("Mono") : std::string("Stereo")) +
                                    std::to_string(info.param.blockSize);
                         });

}  // namespace
