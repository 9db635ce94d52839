/*
 * Runs the PCM and MS-ADPCM transfers over AKB images built in memory and checks where playback
 * starts, wraps and ends. A test typically builds an image, puts a transfer on it, calls
 * Initialize with a start in milliseconds and then pulls pieces with Fill. PCM positions are
 * worked out from the returned address, because those pieces point into the image, while ADPCM
 * output is compared with the samples the encoder reports. In both formats the frame at the loop
 * end is not played.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/codec/transfer_ms_adpcm.h"
#include "sound/codec/transfer_pcm.h"
#include "sound/file/akb.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;
using akbtool::Bytes;

namespace {

// Equal loop points, as in 0 and 0, give a sound that does not loop. The payload is a ramp, but
// the tests identify frames by address and not by sample value.
Bytes PcmImage(u8 channels, u32 frames, u32 loopStart, u32 loopEnd, std::vector<s16>* samples = nullptr)
{
    akbtool::AkbSound s;
    s.material.format = 1;
    s.material.channels = channels;
    s.material.sampleRate = 32000;
    s.material.sampleCount = frames;
    s.material.loopStart = loopStart;
    s.material.loopEnd = loopEnd;
    std::vector<s16> pcm(static_cast<std::size_t>(frames) * channels);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<s16>(i * 3 - 7000);
    s.material.payload = akbtool::PcmBytes(pcm);
    if (samples) *samples = pcm;
    return akbtool::WriteAkb(s);
}

// Turns a piece's address back into a frame number: bytes past the start of the payload, divided
// by 2 bytes per sample and channel. Byte 400 of a stereo payload is frame 100. This holds only
// while p points into the image itself, not into a copy.
u32 FrameOf(const Bytes& image, const void* p, u8 channels)
{
    const u8* q = static_cast<const u8*>(p);
    return static_cast<u32>((q - image.data()) - AkbGetDataOffset(image.data())) / (2u * channels);
}

}  // namespace

TEST(TransferPcm, NonLoopingEndsWithTheLastPiece)
{
    // 2,500 mono frames are 5,000 bytes, handed out as 2,048 + 2,048 + 904.
    const Bytes img = PcmImage(1, 2500, 0, 0);
    TransferPcm t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    EXPECT_EQ(t.GetType(), TRANSFER_PCM);
    TransferBuffer b;
    EXPECT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(b.bytes, 2048u);
    EXPECT_EQ(FrameOf(img, b.data, 1), 0u);
    EXPECT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(b.bytes, 2048u);
    EXPECT_FALSE(t.IsEnd());
    // TRANSFER_END arrives together with the last 904 bytes, so a caller must still play the
    // buffer that comes with it.
    EXPECT_EQ(t.Fill(&b), TRANSFER_END);
    EXPECT_EQ(b.bytes, 904u);
    EXPECT_EQ(FrameOf(img, b.data, 1), 2048u);
    EXPECT_TRUE(t.IsEnd());
}

TEST(TransferPcm, LoopStopsBeforeLoopEndAndWrapsToLoopStart)
{
    // The loop end is exclusive and a piece does not run across the seam: after frame 1,023 only
    // 1,100 - 1,024 = 76 frames remain, 304 bytes at 4 bytes a frame.
    const Bytes img = PcmImage(2, 2000, 100, 1100);
    TransferPcm t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    TransferBuffer b;
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(b.bytes, 4096u);  // frames 0-1023
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(b.bytes, 304u);  // frames 1024-1099
    EXPECT_EQ(FrameOf(img, b.data, 2), 1024u);
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(FrameOf(img, b.data, 2), 100u);
    EXPECT_EQ(b.bytes, 4000u);  // frames 100-1099: exactly to the loop end
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    EXPECT_EQ(FrameOf(img, b.data, 2), 100u);
    EXPECT_FALSE(t.IsEnd());
}

TEST(TransferPcm, StartOffsets)
{
    // 1,000 ms at 32,000 Hz is frame 32,000.
    const Bytes longer = PcmImage(1, 40000, 0, 0);
    TransferPcm a(longer.data(), static_cast<u32>(longer.size()));
    ASSERT_EQ(a.Initialize(1000), TRANSFER_OK);
    TransferBuffer b;
    a.Fill(&b);
    EXPECT_EQ(FrameOf(longer, b.data, 1), 32000u);

    const Bytes exact = PcmImage(1, 32000, 0, 0);
    TransferPcm over(exact.data(), static_cast<u32>(exact.size()));
    // The start equals the frame count, one past the last frame, and that already counts as past
    // the end.
    EXPECT_EQ(over.Initialize(1000), TRANSFER_SEEK_OVER);

    // Looping: a start past the loop end continues at (start mod loop end) + loop start.
    const Bytes loop = PcmImage(1, 40000, 1000, 30000);
    TransferPcm l(loop.data(), static_cast<u32>(loop.size()));
    ASSERT_EQ(l.Initialize(1000), TRANSFER_OK);  // frame 32,000 -> 2,000 + 1,000
    l.Fill(&b);
    EXPECT_EQ(FrameOf(loop, b.data, 1), 3000u);
}

TEST(TransferPcm, RefusesMaterialLargerThanItsImage)
{
    const Bytes img = PcmImage(1, 100, 0, 0);
    // Two bytes less is one mono sample missing from the payload. The constructor reports nothing;
    // the refusal comes from Initialize.
    TransferPcm t(img.data(), static_cast<u32>(img.size()) - 2);
    EXPECT_EQ(t.Initialize(0), TRANSFER_ERROR);
}

namespace {

struct AdpcmImage {
    Bytes image;
    // What the encoder says its blocks decode to. Comparing with this instead of the source tone
    // allows an exact match although the format is lossy.
    std::vector<s16> decoded;
};

AdpcmImage MakeAdpcm(u8 channels, u16 block, u32 frames, u32 loopStart, u32 loopEnd, bool scrambled)
{
    AdpcmImage r;
    akbtool::AkbSound s;
    s.material.format = 2;
    s.material.channels = channels;
    s.material.sampleRate = 32000;
    s.material.sampleCount = frames;
    s.material.loopStart = loopStart;
    s.material.loopEnd = loopEnd;
    s.material.scrambled = scrambled;
    // The loop points go into the codec block as well as the material header.
    s.material.codec = akbtool::MsAdpcmCodecBlock(block, frames, loopStart, loopEnd);
    const auto pcm = akbtool::ToneSamples(frames, channels, 32000, 300.0);
    s.material.payload = akbtool::EncodeMsAdpcm(pcm, channels, block, &r.decoded);
    r.decoded.resize(static_cast<std::size_t>(frames) * channels);  // the encoder pads the last block
    r.image = akbtool::WriteAkb(s);
    return r;
}

// Collects samples until maxSamples is reached or Fill returns something other than TRANSFER_OK.
// The last piece is kept whole, so the result can be longer than asked for and callers trim it
// before comparing. The optional list receives the address of each non-empty piece.
std::vector<s16> Drain(Transfer& t, std::size_t maxSamples, u32* lastResult, std::vector<const void*>* buffers = nullptr)
{
    std::vector<s16> out;
    while (out.size() < maxSamples) {
        TransferBuffer b;
        const u32 r = t.Fill(&b);
        *lastResult = r;
        // TRANSFER_END can carry the final samples, so its data is kept too.
        if (r == TRANSFER_OK || r == TRANSFER_END) {
            if (b.bytes) {
                const s16* p = static_cast<const s16*>(b.data);
                out.insert(out.end(), p, p + b.bytes / 2);
                if (buffers) buffers->push_back(b.data);
            }
        }
        if (r != TRANSFER_OK) break;
    }
    return out;
}

}  // namespace

TEST(TransferMSAdpcm, DecodesInAlternatingBuffersToTheEnd)
{
    const AdpcmImage a = MakeAdpcm(2, 512, 5000, 0, 0, true);
    TransferMSAdpcm t(a.image.data(), static_cast<u32>(a.image.size()));
    EXPECT_EQ(t.GetType(), TRANSFER_MSADPCM);
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    u32 last = 0;
    std::vector<const void*> buffers;
    auto out = Drain(t, 1 << 20, &last, &buffers);
    EXPECT_EQ(last, TRANSFER_END);
    EXPECT_TRUE(t.IsEnd());
    // The encoder pads the last block, so the stream is whole blocks long.
    const u32 spb = 512 - 12;
    const u32 blocks = (5000 + spb - 1) / spb;
    ASSERT_EQ(out.size(), static_cast<std::size_t>(blocks) * spb * 2);
    out.resize(a.decoded.size());
    EXPECT_EQ(out, a.decoded);
    ASSERT_GE(buffers.size(), 3u);
    // Two output buffers take turns, so a returned piece stays intact during the next Fill and is
    // overwritten by the one after it.
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_EQ(buffers[0], buffers[2]);
}

TEST(TransferMSAdpcm, LoopsOnCodecLoopPoints)
{
    // A mono block of 256 bytes holds 500 samples, so loop start 700 and loop end 4,321 both fall
    // inside a block and the wrap has to be exact to the sample.
    const AdpcmImage a = MakeAdpcm(1, 256, 6000, 700, 4321, false);
    TransferMSAdpcm t(a.image.data(), static_cast<u32>(a.image.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    std::vector<s16> expected(a.decoded.begin(), a.decoded.begin() + 4321);
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), a.decoded.begin() + 700, a.decoded.begin() + 4321);
    u32 last = 0;
    auto out = Drain(t, expected.size(), &last);
    ASSERT_GE(out.size(), expected.size());
    out.resize(expected.size());
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(t.IsEnd());
}

TEST(TransferMSAdpcm, StartOffsetAndSeekOver)
{
    const AdpcmImage a = MakeAdpcm(1, 512, 32000, 0, 0, false);
    TransferMSAdpcm over(a.image.data(), static_cast<u32>(a.image.size()));
    EXPECT_EQ(over.Initialize(1000), TRANSFER_SEEK_OVER);

    TransferMSAdpcm t(a.image.data(), static_cast<u32>(a.image.size()));
    ASSERT_EQ(t.Initialize(500), TRANSFER_OK);  // frame 16,000: block 15 (1012 per block)
    TransferBuffer b;
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    // Decoding starts at a block boundary: frame 16,000 rounds down to 15 x 1,012 = 15,180, so
    // playback begins 820 frames early. A block's header carries the predictor state, which lets
    // decoding begin there.
    EXPECT_EQ(static_cast<const s16*>(b.data)[0], a.decoded[15 * 1012]);
}

TEST(TransferMSAdpcm, LoopOutsideTheDataEndsTheSound)
{
    AdpcmImage a = MakeAdpcm(1, 512, 2000, 10, 1500, false);
    // Codec loop points far outside the payload.
    const u32 codec = AkbGetCodecBlockOffset(a.image.data());
    akbtool::PutU32(a.image, codec + 8, 900000);
    akbtool::PutU32(a.image, codec + 12, 990000);
    TransferMSAdpcm t(a.image.data(), static_cast<u32>(a.image.size()));
    // Initialize still succeeds with these loop points; the error appears only when Fill gets that
    // far, and it ends the sound instead of repeating.
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    u32 last = 0;
    Drain(t, 1 << 20, &last);
    EXPECT_EQ(last, TRANSFER_ERROR);
    EXPECT_TRUE(t.IsEnd());
}
