// Sounds through the whole chain (image, voice, transfer, source, mixer) into the output
// blocks, rendered by hand and compared with samples computed apart from the mixer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound/mixer/core_system.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound_system.h"
#include "tests/sound/codec/vorbis_material.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;
using akbtool::Bytes;

namespace {

// One over the square root of two, the gain each side gets from a mono source panned to the
// centre. A sample of 20000 comes out near 14142 on the left.
constexpr f32 kMonoGain = 0.70710677f;

// With the None output the tests advance the mixer themselves, one Render per block, so a sample's
// place in the output depends on the number of calls and not on a clock. An ended sound is noticed
// only by a later fenlibUpdate, which is why tests tick again after rendering.
class RenderChain : public testing::Test {
protected:
    void SetUp() override
    {
        SoundSystem::SetOutput(SoundOutput::None);
        ASSERT_EQ(fenlibInitialize(), 0);
    }
    void TearDown() override
    {
        fenlibRelease();
        // The output choice is static and outlives the fixture, so it is put back for tests that
        // run later in the same process.
        SoundSystem::SetOutput(SoundOutput::Device);
    }

    // Status 3 is the playing state, checked after one tick. The library points into the image, so
    // callers hold it in a named variable until the test ends. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    u32 Start(const Bytes& image)
    {
        u32 id = 0;
        EXPECT_EQ(fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size())), 0);
        EXPECT_EQ(fenlibPlay(id, 0, 0), 0);
        fenlibUpdate();
        EXPECT_EQ(fenlibGetStatus(id), 3);
        return id;
    }

    // The left channel of `blocks` rendered blocks (a mono sound is panned to the centre).
    static std::vector<s16> RenderLeft(int blocks)
    {
        std::vector<s16> left;
        for (int b = 0; b < blocks; ++b) {
            // Taken before Render, as it names the buffer that call will fill.
            const int index = CoreSystem::NextOutputIndex();
            CoreSystem::Render();
            const s16* out = CoreSystem::OutputBuffer(index);
            for (int i = 0; i < 512; ++i) left.push_back(out[2 * i]);
        }
        return left;
    }

    // Compares only the frames that source holds; what follows them is left to the caller. One
    // unit of slack covers the conversion to 16 bits: 1001 gives 707.8, which may come out as 707
    // or 708.
    static void ExpectMonoMix(const std::vector<s16>& left, const std::vector<s16>& source)
    {
        ASSERT_LE(source.size(), left.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            const f32 expected = static_cast<f32>(source[i]) * kMonoGain;
            ASSERT_NEAR(left[i], expected, 1.0f) << "frame " << i;
        }
    }
};

// The rate equals the mixer's, so one source frame makes one output frame and the expected samples
// need no resampling. Loop points 0 and 0 make a sound that plays once.
Bytes MonoPcm(u32 frames, u32 loopStart, u32 loopEnd, std::vector<s16>* pcm)
{
    akbtool::AkbSound s;
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleRate = 32000;
    s.material.sampleCount = frames;
    s.material.loopStart = loopStart;
    s.material.loopEnd = loopEnd;
    *pcm = akbtool::ToneSamples(frames, 1, 32000, 700.0, 20000.0);
    s.material.payload = akbtool::PcmBytes(*pcm);
    return akbtool::WriteAkb(s);
}

}  // namespace

TEST_F(RenderChain, PcmLoopRepeatsLoopStartToLoopEndMinusOne)
{
    std::vector<s16> pcm;
    const Bytes img = MonoPcm(3000, 500, 2500, &pcm);
    Start(img);
    // loopEnd is exclusive: frames 0 to 2499 play first, then 500 to 2499 on each pass. That is
    // 2500 + 3 * 2000 = 8500 frames, within the 10,240 that 20 blocks give.
    std::vector<s16> expected(pcm.begin(), pcm.begin() + 2500);
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pcm.begin() + 500, pcm.begin() + 2500);
    ExpectMonoMix(RenderLeft(20), expected);
}

TEST_F(RenderChain, PcmSoundEndsAndFinishes)
{
    std::vector<s16> pcm;
    const Bytes img = MonoPcm(2000, 0, 0, &pcm);
    const u32 id = Start(img);
    const auto left = RenderLeft(6);  // 3,072 frames
    // The last two frames stay in the source's interpolation history and are not mixed, so 1998 of
    // the 2000 are compared. From frame 2000 on the output must be zero.
    ExpectMonoMix(left, std::vector<s16>(pcm.begin(), pcm.end() - 2));
    for (std::size_t i = 2000; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);  // finished and removed in the same tick
}

TEST_F(RenderChain, MsAdpcmStereoLoopAndScramble)
{
    akbtool::AkbSound s;
    s.version = 3;
    s.material.format = 2;
    s.material.channels = 2;
    s.material.sampleRate = 32000;
    s.material.sampleCount = 5000;
    s.material.loopStart = 1234;
    s.material.loopEnd = 4321;
    s.material.scrambled = true;
    s.material.codec = akbtool::MsAdpcmCodecBlock(512, 5000, 1234, 4321);
    std::vector<s16> decoded;
    // MS-ADPCM is lossy, so the output is checked against the encoder's own decoded samples and
    // not against the tone.
    s.material.payload = akbtool::EncodeMsAdpcm(akbtool::ToneSamples(5000, 2, 32000, 440.0), 2, 512, &decoded);
    const Bytes img = akbtool::WriteAkb(s);  // the library keeps pointing into it
    Start(img);
    // Loop points count frames while the vector is interleaved stereo, hence the factor 2. One
    // full play and one repeat make 4321 + 3087 = 7408 frames; the 16 blocks below hold 8192.
    std::vector<s16> expected(decoded.begin(), decoded.begin() + 2 * 4321);
    expected.insert(expected.end(), decoded.begin() + 2 * 1234, decoded.begin() + 2 * 4321);
    std::vector<s16> out;
    for (int b = 0; b < 16; ++b) {
        const int index = CoreSystem::NextOutputIndex();
        CoreSystem::Render();
        const s16* o = CoreSystem::OutputBuffer(index);
        out.insert(out.end(), o, o + 1024);
    }
    ASSERT_GE(out.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(out[i], expected[i]) << i;  // stereo: identity, exact
}

TEST_F(RenderChain, VorbisRendersItsDecodedStream)
{
    const Bytes ogg = soundtest::LoadVorbisFixture("mono.ogg");
    ASSERT_FALSE(ogg.empty());
    const Bytes img = soundtest::MonoVorbisImage(0, 0, true);
    const u32 id = Start(img);

    // Reference: the stream decoded straight with the decoder's own calls.
    const std::vector<s16> ref = soundtest::ReferenceDecode(ogg);
    // Ties the fixture's length to the block count: 80 blocks cover these frames with 960 to
    // spare.
    ASSERT_EQ(ref.size(), 40000u);

    const auto left = RenderLeft(80);  // 40,960 frames
    ExpectMonoMix(left, std::vector<s16>(ref.begin(), ref.end() - 2));
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

TEST_F(RenderChain, UndecodableSoundsStillFinish)
{
    // A Vorbis material whose payload is not a stream, and an MS-ADPCM one whose loop lies
    // outside its data: neither can play, both end.
    akbtool::AkbSound junk;
    junk.material.format = 5;
    junk.material.sampleCount = 1000;
    junk.material.payload.assign(500, 0x33);
    akbtool::AkbSound adpcm;
    adpcm.material.format = 2;
    adpcm.material.sampleCount = 2000;
    adpcm.material.loopStart = 1;
    adpcm.material.loopEnd = 1500;
    // The material's own loop, 1 to 1500, fits its 2000 samples; only the codec block's loop lies
    // far past the data.
    adpcm.material.codec = akbtool::MsAdpcmCodecBlock(256, 2000, 800000, 900000);
    adpcm.material.payload = akbtool::EncodeMsAdpcm(akbtool::ToneSamples(2000, 1, 32000, 100.0), 1, 256);
    SoundLogCapture log;
    const Bytes a = akbtool::WriteAkb(junk), b = akbtool::WriteAkb(adpcm);
    u32 ida = 0, idb = 0;
    // Creation has to succeed for both, so that the failure is met during playback.
    ASSERT_EQ(fenlibCreateSound(&ida, a.data(), static_cast<u32>(a.size())), 0);
    ASSERT_EQ(fenlibCreateSound(&idb, b.data(), static_cast<u32>(b.size())), 0);
    fenlibPlay(ida, 0, 0);
    fenlibPlay(idb, 0, 0);
    fenlibUpdate();
    RenderLeft(8);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(ida), 0);  // ended at its start and already removed
    EXPECT_EQ(fenlibGetStatus(idb), 0);
}

// With no audio driver at all the silent output keeps time: a two-second sound reports
// finished about two seconds after it started.
TEST(SilentOutputChain, TwoSecondSoundFinishesInTwoSeconds)
{
    // Set before fenlibInitialize, so that opening the device fails and the library falls back to
    // its silent output.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundSystem::SetOutput(SoundOutput::Device);
    SoundLogCapture log;
    ASSERT_EQ(fenlibInitialize(), 0);
    std::vector<s16> pcm;
    const Bytes img = MonoPcm(64000, 0, 0, &pcm);
    u32 id = 0;
    ASSERT_EQ(fenlibCreateSound(&id, img.data(), static_cast<u32>(img.size())), 0);
    fenlibPlay(id, 0, 0);
    const auto t0 = std::chrono::steady_clock::now();
    // Stays negative if the sound never finishes within the four seconds, which then fails the
    // lower bound.
    double finishedAt = -1;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4)) {
        fenlibUpdate();
        const u8 status = fenlibGetStatus(id);
        // A sound can finish and be removed in the same tick, so a poll may see 0 without having
        // seen 5.
        if (status == 5 || status == 0) {
            finishedAt = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(log.has("[warn]Start DummyOutput"));
    // Never early; late only by scheduling (the silent output catches up with the clock).
    EXPECT_GE(finishedAt, 1900.0);
    EXPECT_LE(finishedAt, 2600.0);
    fenlibRelease();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
