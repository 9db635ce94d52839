/*
 * Runs the Ogg Vorbis transfer over AKB images made from two encoded streams and compares its
 * output with the source tone or with a straight Tremor decode. A test wraps a stream in an image,
 * calls Initialize with a start in milliseconds, and drains the transfer or inspects single fills.
 * Start offsets and loops are checked to the sample, and the read, seek and tell callbacks are
 * also called directly to check their bounds. Unlike PCM and MS-ADPCM, a Vorbis loop plays its
 * loop end frame.
 */
#include <gtest/gtest.h>

#include <tremor/ivorbisfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/codec/transfer_ogg_vorbis.h"
#include "sound/file/akb.h"
#include "tests/sound/codec/vorbis_material.h"
#include "tests/support/run_paths.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;
using akbtool::Bytes;

namespace {

// A missing file gives an empty result and no error here, so the failure shows up later, when the
// stream is opened or its length is checked.
Bytes LoadFixture(const char* name)
{
    std::ifstream f(orvtest::RunPath("ORV_VORBIS_FIXTURES") + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Facts about an encoded stream that the tests calculate with. They have to agree with the file:
// frames and channels give the expected output length, and rate and freq regenerate the tone it is
// compared with.
struct Stream {
    const char* file;
    u8 channels;
    u16 rate;
    u32 frames;
    double freq;
};
// At 32,000 Hz one millisecond is 32 frames, so the 40,000 frames last 1,250 ms.
const Stream kMono{"mono.ogg", 1, 32000, 40000, 440.0};
const Stream kStereo{"stereo.ogg", 2, 22050, 30000, 330.0};

// Wraps a stream, or the given payload in its place, in an image whose header fields come from s.
// The header can thus describe a stream that the payload does not contain.
Bytes VorbisImage(const Stream& s, u32 loopStart, u32 loopEnd, bool scrambled, const Bytes* payload = nullptr)
{
    akbtool::AkbSound a;
    a.material.format = 5;
    a.material.channels = s.channels;
    a.material.sampleRate = s.rate;
    a.material.sampleCount = s.frames;
    a.material.loopStart = loopStart;
    a.material.loopEnd = loopEnd;
    a.material.scrambled = scrambled;
    a.material.codec = akbtool::VorbisCodecBlock(0);
    a.material.payload = payload ? *payload : LoadFixture(s.file);
    return akbtool::WriteAkb(a);
}

using soundtest::ReferenceDecode;

// Keeps only samples that come with TRANSFER_OK. The tests that check an exact length therefore
// also show that no samples are left to arrive with TRANSFER_END.
std::vector<s16> Drain(Transfer& t, std::size_t maxSamples, u32* last)
{
    std::vector<s16> out;
    while (out.size() < maxSamples) {
        TransferBuffer b;
        *last = t.Fill(&b);
        if (*last == TRANSFER_OK && b.bytes) {
            const s16* p = static_cast<const s16*>(b.data);
            out.insert(out.end(), p, p + b.bytes / 2);
        }
        if (*last != TRANSFER_OK) break;
    }
    return out;
}

}  // namespace

TEST(TransferOggVorbis, DecodesTheToneItWasMadeFrom)
{
    for (const Stream& s : {kMono, kStereo}) {
        SCOPED_TRACE(s.file);
        const Bytes img = VorbisImage(s, 0, 0, false);
        TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
        EXPECT_EQ(t.GetType(), TRANSFER_OGG_VORBIS);
        ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
        u32 last = 0;
        // The limit of 4,194,304 samples lies far above either stream, so draining stops at the
        // end of the stream and not at the limit.
        const auto out = Drain(t, 1u << 22, &last);
        EXPECT_EQ(last, TRANSFER_END);
        EXPECT_TRUE(t.IsEnd());
        // The loop below indexes the tone by output position, so the lengths must match first.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(s.frames) * s.channels);
        // Lossy, but close to the tone: signal-to-error ratio above 20 dB.
        const auto tone = akbtool::ToneSamples(s.frames, s.channels, s.rate, s.freq);
        double signal = 0, error = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            signal += double(tone[i]) * tone[i];
            error += double(out[i] - tone[i]) * (out[i] - tone[i]);
        }
        // 20 dB means the error energy stays below one hundredth of the signal energy.
        EXPECT_GT(10.0 * std::log10(signal / error), 20.0);
    }
}

TEST(TransferOggVorbis, ScrambledPayloadDecodesTheSame)
{
    const Bytes plain = VorbisImage(kStereo, 0, 0, false);
    const Bytes scrambled = VorbisImage(kStereo, 0, 0, true);
    ASSERT_TRUE(AkbIsScrambled(scrambled.data()));
    // Shows that the stored bytes really differ; otherwise equal output would say nothing about
    // unscrambling.
    ASSERT_NE(std::memcmp(plain.data() + AkbGetDataOffset(plain.data()),
                          scrambled.data() + AkbGetDataOffset(scrambled.data()), 64),
              0);
    TransferOggVorbis a(plain.data(), static_cast<u32>(plain.size()));
    TransferOggVorbis b(scrambled.data(), static_cast<u32>(scrambled.size()));
    ASSERT_EQ(a.Initialize(0), TRANSFER_OK);
    ASSERT_EQ(b.Initialize(0), TRANSFER_OK);
    u32 la = 0, lb = 0;
    EXPECT_EQ(Drain(a, 1u << 22, &la), Drain(b, 1u << 22, &lb));
}

// Frames loop start ... loop end repeat, sample-exactly, against a straight decode.
TEST(TransferOggVorbis, LoopIncludesTheLoopEndFrame)
{
    const Bytes ogg = LoadFixture(kMono.file);
    const auto ref = ReferenceDecode(ogg);
    // Stops the test if the fixture is missing or short, before iterators are formed up to the
    // loop end.
    ASSERT_EQ(ref.size(), kMono.frames);
    const u32 loopStart = 5000, loopEnd = 23456;
    const Bytes img = VorbisImage(kMono, loopStart, loopEnd, true);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    // The + 1 is the loop end frame itself: the first pass has 23,457 frames and each repeat
    // 23,456 - 5,000 + 1 = 18,457.
    std::vector<s16> expected(ref.begin(), ref.begin() + loopEnd + 1);
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), ref.begin() + loopStart, ref.begin() + loopEnd + 1);
    u32 last = 0;
    const auto out = Drain(t, expected.size(), &last);
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_FALSE(t.IsEnd());
}

TEST(TransferOggVorbis, NearLoopEndRequestsOnlyUpToIt)
{
    // At 32,000 Hz a start of 1,000 ms is frame 32,000: ten frames before loop end 32,010.
    const Bytes img = VorbisImage(kMono, 100, 32010, false);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(1000), TRANSFER_OK);
    EXPECT_EQ(t.PcmTell(), 32000);
    TransferBuffer b;
    ASSERT_EQ(t.Fill(&b), TRANSFER_OK);
    // Frames 32,000 to 32,010 with both ends included are 11 mono frames.
    EXPECT_EQ(b.bytes, 11u * 2);
    // The jump back happens inside the same Fill that reaches the loop end, so the position is
    // already the loop start before the next call.
    EXPECT_EQ(t.PcmTell(), 100);
}

TEST(TransferOggVorbis, StartOffsets)
{
    const Bytes img = VorbisImage(kMono, 0, 0, false);
    TransferOggVorbis over(img.data(), static_cast<u32>(img.size()));
    EXPECT_EQ(over.Initialize(1250), TRANSFER_SEEK_OVER);  // frame 40,000 = the sample count
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(1000), TRANSFER_OK);
    const auto ref = ReferenceDecode(LoadFixture(kMono.file));
    u32 last = 0;
    const auto out = Drain(t, 1u << 20, &last);
    // 40,000 - 32,000 frames remain, and they must equal the tail of a decode from the beginning,
    // so the seek is exact to the sample.
    ASSERT_EQ(out.size(), 8000u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin() + 32000));
}

TEST(TransferOggVorbis, CallbacksStayInsideThePayload)
{
    const Bytes img = VorbisImage(kMono, 0, 0, false);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    // Tell reports the bytes the decoder has taken so far.
    EXPECT_EQ(TransferOggVorbis::TellCallback(&t), static_cast<long>(t.ReadPosition()));
    // Opening the stream already consumes its headers, so the position is past zero before the
    // first Fill.
    EXPECT_GT(t.ReadPosition(), 0u);

    // The last argument follows fseek: 0 counts from the start, 1 from the current position, 2
    // from the end. Exactly the end is a valid position, and a read there returns 0.
    EXPECT_EQ(TransferOggVorbis::SeekCallback(&t, 0, 2), 0);
    EXPECT_EQ(t.ReadPosition(), t.PayloadSize());
    char buf[64];
    EXPECT_EQ(TransferOggVorbis::ReadCallback(buf, 1, sizeof buf, &t), 0u);
    // Positions outside the payload are refused and change nothing.
    EXPECT_EQ(TransferOggVorbis::SeekCallback(&t, 1, 2), -1);
    EXPECT_EQ(TransferOggVorbis::SeekCallback(&t, -1, 0), -1);
    EXPECT_EQ(t.ReadPosition(), t.PayloadSize());
    // Ten bytes remain after this step, enough for two 4-byte items; the two bytes left over do
    // not count as an item.
    EXPECT_EQ(TransferOggVorbis::SeekCallback(&t, -10, 1), 0);
    EXPECT_EQ(TransferOggVorbis::ReadCallback(buf, 4, 16, &t), 2u);  // whole items only
    EXPECT_EQ(TransferOggVorbis::ReadCallback(buf, 0, 16, &t), 0u);
    SoundLogCapture log;
    EXPECT_EQ(TransferOggVorbis::ReadCallback(nullptr, 1, 16, &t), 0u);
    EXPECT_TRUE(log.has("[warn]ov_read_callback ptr NULL!!"));
}

TEST(TransferOggVorbis, GarbageStreamFailsToOpen)
{
    // Ogg pages start with "OggS", and 3,000 bytes of 0x5A contain no such mark.
    const Bytes junk(3000, 0x5A);
    const Bytes img = VorbisImage(kMono, 0, 0, false, &junk);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    SoundLogCapture log;
    EXPECT_EQ(t.Initialize(0), TRANSFER_ERROR);
    EXPECT_TRUE(log.has("[warn]ov_open_callbacks failed!!"));
    TransferBuffer b;
    // After a failed Initialize the transfer can still be called: Fill reports the error again and
    // the sound counts as ended.
    EXPECT_EQ(t.Fill(&b), TRANSFER_ERROR);
    EXPECT_TRUE(t.IsEnd());
}

TEST(TransferOggVorbis, LoopEndPastTheStreamStillLoops)
{
    // Loop end beyond the data: the end of the stream sends it back to the loop start.
    const Bytes img = VorbisImage(kMono, 1000, 90000, false);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    ASSERT_EQ(t.Initialize(0), TRANSFER_OK);
    u32 last = 0;
    // The first pass gives 40,000 samples and each repeat from frame 1,000 gives 39,000, so
    // reaching 100,000 takes two jumps back.
    const auto out = Drain(t, 100000, &last);
    EXPECT_EQ(last, TRANSFER_OK);
    EXPECT_GE(out.size(), 100000u);
}
