/*
 * Checks the MS-ADPCM decoder against the encoder's own reconstruction of the signal rather than
 * the source tone, since the coding is lossy and the tone would not come back exactly. Encode
 * makes a payload together with those expected samples, a decoder is created over the payload, and
 * ReadAll or direct read calls pull PCM out of it. The cases cover start position, read sizes,
 * loops, scrambled input, damaged blocks and rejected parameters. The payload has to outlive its
 * decoder's reads, so each test keeps it in a local until the release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/codec/adpcm_decoder.h"
#include "sound/file/akb_scramble.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {

struct Encoded {
    std::vector<u8> payload;
    std::vector<s16> decoded;  // what the encoder says a decoder yields
};

Encoded Encode(u32 frames, u8 channels, u16 blockSize)
{
    Encoded e;
    const auto pcm = akbtool::ToneSamples(frames, channels, 32000, 523.0, 20000.0);
    e.payload = akbtool::EncodeMsAdpcm(pcm, channels, blockSize, &e.decoded);
    return e;
}

// Gathers reads of chunkBytes until one comes back short, which marks the end of the stream. A
// looping stream gives no short read while its loop is intact, so maxSamples is what stops it; the
// last read may overshoot that limit and is trimmed.
std::vector<s16> ReadAll(AdpcmDecoder* d, u32 chunkBytes, std::size_t maxSamples)
{
    std::vector<s16> out;
    std::vector<s16> buf(chunkBytes / 2);
    while (out.size() < maxSamples) {
        const u32 n = AdpcmDecoderRead(d, buf.data(), chunkBytes);
        out.insert(out.end(), buf.begin(), buf.begin() + n / 2);
        if (n < chunkBytes) break;
    }
    if (out.size() > maxSamples) out.resize(maxSamples);
    return out;
}

}  // namespace

TEST(AdpcmDecoder, SamplesPerBlockAndStartBlock)
{
    const Encoded e = Encode(4000, 2, 1024);
    AdpcmDecoder* d = AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 2, 1024, 0, 0, 3000, false);
    ASSERT_NE(d, nullptr);
    // (1024 - 2 * 7 header bytes) * 2 codes / 2 channels + 2 header frames = 1012. Frame 3000 /
    // 1012 gives block 2, and the remaining 976 frames are not skipped.
    EXPECT_EQ(d->samplesPerBlock, 1012);
    // Start sample 3000 lies in the third block, which is decoded from its first frame.
    EXPECT_EQ(d->position, 2u * 1024);
    EXPECT_EQ(d->skipCount, 0);
    s16 frame[2];
    ASSERT_EQ(AdpcmDecoderRead(d, frame, 4), 4u);
    EXPECT_EQ(frame[0], e.decoded[2 * 1012 * 2]);
    EXPECT_EQ(frame[1], e.decoded[2 * 1012 * 2 + 1]);
    AdpcmDecoderRelease(d);
}

// Whole streams decode to what the encoder reconstructed, whatever the read size.
TEST(AdpcmDecoder, DecodesEncoderOutputExactly)
{
    struct Case {
        u8 channels;
        u16 blockSize;
        u32 frames;
        u32 chunk;
    };
    // Chunks of 4096 bytes span block borders, 6 bytes are three mono samples, and 4 bytes are a
    // single stereo frame. Blocks of 36 bytes hold just 24 frames, so borders come often.
    const Case cases[] = {{1, 512, 5000, 4096}, {2, 1024, 4100, 4096}, {1, 256, 999, 6}, {2, 36, 300, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.channels) << " ch, block " << c.blockSize);
        const Encoded e = Encode(c.frames, c.channels, c.blockSize);
        AdpcmDecoder* d = AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), c.channels,
                                             c.blockSize, 0, 0, 0, false);
        ASSERT_NE(d, nullptr);
        // The 100 spare samples let a decoder that runs on too long show up as a size mismatch.
        const auto out = ReadAll(d, c.chunk, e.decoded.size() + 100);
        EXPECT_EQ(out, e.decoded);
        AdpcmDecoderRelease(d);
    }
}

TEST(AdpcmDecoder, ReadPastEndReturnsOnlyWhatIsLeft)
{
    const Encoded e = Encode(1012 * 2, 1, 512);  // exactly two blocks
    AdpcmDecoder* d = AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 1, 512, 0, 0, 0, false);
    std::vector<u8> buf(4096);
    EXPECT_EQ(AdpcmDecoderRead(d, buf.data(), 4000), 4000u);
    // Two blocks hold 2024 mono samples, or 4048 bytes, so 48 are left after the first read.
    EXPECT_EQ(AdpcmDecoderRead(d, buf.data(), 4096), 2 * 1012 * 2 - 4000u);
    EXPECT_EQ(AdpcmDecoderRead(d, buf.data(), 4096), 0u);
    AdpcmDecoderRelease(d);
}

TEST(AdpcmDecoder, LoopSeamHasNoGapAndNoRepeat)
{
    const Encoded e = Encode(8000, 1, 512);
    // Both points lie inside blocks of 1012 frames: 1500 is frame 488 of block 1, 5000 is frame
    // 952 of block 4. The end is exclusive, so frame 4999 is followed directly by frame 1500.
    const u32 loopStart = 1500, loopEnd = 5000;
    AdpcmDecoder* d =
        AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 1, 512, loopStart, loopEnd, 0, false);
    ASSERT_NE(d, nullptr);
    std::vector<s16> expected(e.decoded.begin(), e.decoded.begin() + loopEnd);
    for (int pass = 0; pass < 3; ++pass)
        expected.insert(expected.end(), e.decoded.begin() + loopStart, e.decoded.begin() + loopEnd);
    const auto out = ReadAll(d, 2048, expected.size());
    EXPECT_EQ(out, expected);
    AdpcmDecoderRelease(d);
}

TEST(AdpcmDecoder, LoopPointsOnBlockBoundaries)
{
    const Encoded e = Encode(8000, 2, 256);  // 244 frames per block
    const u32 spb = 244;
    const u32 loopStart = spb, loopEnd = 3 * spb;
    AdpcmDecoder* d =
        AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 2, 256, loopStart, loopEnd, 0, false);
    // Loop points count frames while the vector holds interleaved samples, hence the factor 2.
    std::vector<s16> expected(e.decoded.begin(), e.decoded.begin() + 2 * loopEnd);
    expected.insert(expected.end(), e.decoded.begin() + 2 * loopStart, e.decoded.begin() + 2 * loopEnd);
    const auto out = ReadAll(d, 400, expected.size());
    EXPECT_EQ(out, expected);
    // The loop start is the first frame of a block, so nothing has to be dropped after the jump.
    EXPECT_EQ(d->skipCount, 0);
    AdpcmDecoderRelease(d);
}

TEST(AdpcmDecoder, ScrambledPayloadDecodesTheSame)
{
    const Encoded e = Encode(3000, 2, 512);
    std::vector<u8> scrambled = e.payload;
    AkbScrambleBytes(scrambled.data(), scrambled.size(), 0);
    AdpcmDecoder* d =
        AdpcmDecoderCreate(scrambled.data(), static_cast<u32>(scrambled.size()), 2, 512, 100, 2500, 0, true);
    AdpcmDecoder* plain =
        AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 2, 512, 100, 2500, 0, false);
    // 20000 samples are 10000 stereo frames, enough to cross the seam at 2500 four times, so
    // scrambled bytes are also read again after jumping back.
    EXPECT_EQ(ReadAll(d, 1000, 20000), ReadAll(plain, 1000, 20000));
    AdpcmDecoderRelease(d);
    AdpcmDecoderRelease(plain);
}

TEST(AdpcmDecoder, BadBlocksAndParameters)
{
    Encoded e = Encode(1012 * 3, 1, 512);
    e.payload[512] = 7;  // predictor index of block 1 outside the seven pairs
    AdpcmDecoder* d = AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 1, 512, 0, 0, 0, false);
    const auto out = ReadAll(d, 4096, 100000);
    ASSERT_EQ(out.size(), 3u * 1012);
    for (u32 i = 1012; i < 2024; ++i) ASSERT_EQ(out[i], 0) << i;  // silence, same length
    // Every block carries its own predictor state in its header, so the one after the bad block
    // decodes unharmed.
    EXPECT_EQ(out[2024], e.decoded[2024]);
    AdpcmDecoderRelease(d);

    // A torn last block yields the frames its bytes hold: 7 header bytes (2 frames) + 10.
    const Encoded t = Encode(1012, 1, 512);
    d = AdpcmDecoderCreate(t.payload.data(), 12, 1, 512, 0, 0, 0, false);
    EXPECT_EQ(ReadAll(d, 4096, 100000), std::vector<s16>(t.decoded.begin(), t.decoded.begin() + 12));
    AdpcmDecoderRelease(d);

    // Capture has to start before the rejected calls: no channels, three channels, a block shorter
    // than the 14 header bytes of stereo, and an oversized block.
    SoundLogCapture log;
    EXPECT_EQ(AdpcmDecoderCreate(t.payload.data(), 512, 0, 512, 0, 0, 0, false), nullptr);
    EXPECT_EQ(AdpcmDecoderCreate(t.payload.data(), 512, 3, 512, 0, 0, 0, false), nullptr);
    EXPECT_EQ(AdpcmDecoderCreate(t.payload.data(), 512, 2, 13, 0, 0, 0, false), nullptr);
    EXPECT_EQ(AdpcmDecoderCreate(t.payload.data(), 512, 1, 40000, 0, 0, 0, false), nullptr);
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST(AdpcmDecoder, LoopOutsideThePayloadEnds)
{
    const Encoded e = Encode(1012 * 2, 1, 512);
    // Loop start past the data: the seam jumps outside and reading stops.
    AdpcmDecoder* d =
        AdpcmDecoderCreate(e.payload.data(), static_cast<u32>(e.payload.size()), 1, 512, 5000, 6000, 0, false);
    std::vector<u8> buf(1 << 16);
    u32 total = 0;
    for (int i = 0; i < 10; ++i) total += AdpcmDecoderRead(d, buf.data(), static_cast<u32>(buf.size()));
    EXPECT_EQ(total, 2u * 1012 * 2);
    AdpcmDecoderRelease(d);

    // Loop whose start lies in a torn last block past its frames: no endless seam.
    d = AdpcmDecoderCreate(e.payload.data(), 512 + 20, 1, 512, 1012 + 900, 1012 + 1000, 0, false);
    EXPECT_LE(AdpcmDecoderRead(d, buf.data(), static_cast<u32>(buf.size())), 2u * 1012 * 2);
    AdpcmDecoderRelease(d);
}
