// MS-ADPCM encoding for test and data payloads. Each block and channel tries the seven
// predictors and keeps the one with the smallest squared error.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "tools/akb/akb_writer.h"

namespace akbtool {
namespace {

// Step scale per 4-bit code in 1/256ths, indexed by the code's low four bits, so entries 8 to 15
// belong to -8 to -1. Codes near zero shrink the step to about 0.9 of itself, while -8 triples it.
const int kAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
const int kCoef1[7] = {256, 512, 0, 192, 240, 460, 392};
const int kCoef2[7] = {0, -256, 0, 64, 0, -208, -232};

struct ChannelCode {
    int predictor = 0;
    int delta = 16;
    int s1 = 0;  // the later of the two header samples
    int s2 = 0;
    std::vector<u8> nibbles;
    std::vector<s16> out;  // reconstruction of the frames after the header
    long long error = 0;
};

// Codes one channel of a block with one predictor. Each prediction uses the last two reconstructed
// values, not the input, because a decoder has only those; this keeps rounding errors from piling
// up. `x` must hold at least two samples, which go into the header unchanged.
ChannelCode EncodeChannel(const std::vector<int>& x, int predictor)
{
    ChannelCode c;
    c.predictor = predictor;
    c.s2 = x[0];
    c.s1 = x[1];
    // A quarter of the first jump after the header sets the opening step: from 100 to 900 it is
    // 200. The limits keep it positive for the divisions below and within a signed 16-bit header
    // field.
    int d = std::abs(x[2 < x.size() ? 2 : 1] - x[1]) / 4;
    c.delta = std::max(16, std::min(d, 0x7FFF));
    int s1 = c.s1, s2 = c.s2, delta = c.delta;
    for (std::size_t i = 2; i < x.size(); ++i) {
        const int pred = (s1 * kCoef1[predictor] + s2 * kCoef2[predictor]) >> 8;
        int err = x[i] - pred;
        // Rounds to the nearest step on both sides of zero, since integer division truncates: with
        // a step of 16, an error of -25 gives -(33 / 16) = -2.
        int n = err >= 0 ? (err + delta / 2) / delta : -((-err + delta / 2) / delta);
        n = std::clamp(n, -8, 7);
        int v = std::clamp(pred + n * delta, -32768, 32767);
        c.nibbles.push_back(static_cast<u8>(n & 0xF));
        c.out.push_back(static_cast<s16>(v));
        c.error += static_cast<long long>(x[i] - v) * (x[i] - v);
        s2 = s1;
        s1 = v;
        delta = (kAdapt[n & 0xF] * delta) >> 8;
        if (delta < 16) delta = 16;
    }
    return c;
}

}  // namespace

// A channel's header takes 7 bytes and holds two frames, and the rest gives two codes per byte:
// 512 bytes mono make (512 - 7) * 2 + 2 = 1012 frames, stereo 500.
u32 MsAdpcmSamplesPerBlock(u16 blockSize, u8 channels) { return blockSize * 2u / channels - 12u; }

Bytes EncodeMsAdpcm(const std::vector<s16>& samples, u8 channels, u16 blockSize, std::vector<s16>* reconstructed)
{
    const u32 spb = MsAdpcmSamplesPerBlock(blockSize, channels);
    const std::size_t frames = samples.size() / channels;
    const std::size_t blocks = (frames + spb - 1) / spb;
    Bytes out;
    if (reconstructed) reconstructed->clear();
    for (std::size_t blk = 0; blk < blocks; ++blk) {
        std::vector<ChannelCode> codes(channels);
        for (u8 ch = 0; ch < channels; ++ch) {
            std::vector<int> x(spb, 0);
            for (u32 i = 0; i < spb; ++i) {
                const std::size_t f = blk * spb + i;
                if (f < frames) x[i] = samples[f * channels + ch];
            }
            ChannelCode best;
            // Starts at the largest error so that predictor 0 is taken first; on a tie the lower
            // predictor number stays.
            best.error = std::numeric_limits<long long>::max();
            for (int p = 0; p < 7; ++p) {
                ChannelCode c = EncodeChannel(x, p);
                if (c.error < best.error) best = std::move(c);
            }
            codes[ch] = std::move(best);
        }
        Bytes b(blockSize, 0);
        u32 o = 0;
        // Header fields are grouped by kind, not by channel, and the later sample goes before the
        // earlier one.
        for (u8 ch = 0; ch < channels; ++ch) b[o++] = static_cast<u8>(codes[ch].predictor);
        auto put16 = [&](int v) {
            b[o++] = static_cast<u8>(v & 0xFF);
            b[o++] = static_cast<u8>((v >> 8) & 0xFF);
        };
        for (u8 ch = 0; ch < channels; ++ch) put16(codes[ch].delta);
        for (u8 ch = 0; ch < channels; ++ch) put16(codes[ch].s1);
        for (u8 ch = 0; ch < channels; ++ch) put16(codes[ch].s2);
        // Codes: channels interleaved, two per byte, high nibble first.
        std::vector<u8> stream;
        for (u32 i = 0; i < spb - 2; ++i) {
            for (u8 ch = 0; ch < channels; ++ch) stream.push_back(codes[ch].nibbles[i]);
        }
        for (std::size_t i = 0; i < stream.size(); i += 2) {
            const u8 hi = stream[i];
            const u8 lo = i + 1 < stream.size() ? stream[i + 1] : 0;
            b[o++] = static_cast<u8>((hi << 4) | lo);
        }
        out.insert(out.end(), b.begin(), b.end());
        if (reconstructed) {
            // s2 is the earlier frame, so it comes first here, unlike in the block header.
            for (u8 ch = 0; ch < channels; ++ch) reconstructed->push_back(static_cast<s16>(codes[ch].s2));
            for (u8 ch = 0; ch < channels; ++ch) reconstructed->push_back(static_cast<s16>(codes[ch].s1));
            for (u32 i = 0; i < spb - 2; ++i)
                for (u8 ch = 0; ch < channels; ++ch) reconstructed->push_back(codes[ch].out[i]);
        }
    }
    return out;
}

}  // namespace akbtool
