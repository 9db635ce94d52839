#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "sound/mixer/core_source.h"
#include "sound/mixer/core_system.h"

using namespace KOVA;

namespace {

// The core without an output: blocks are rendered only when a test asks.
class CoreMixer : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoreSystem::Initialize(2, CORE_OUTPUT_NONE), 0); }
    void TearDown() override
    {
        CoreSystem::ClearSources();
        Audio::Release();
    }

    CoreSource* Make(u32 rate, s32 channels, ICoreSourceCallback* cb = nullptr)
    {
        CoreSource* s = nullptr;
        EXPECT_EQ(CoreSystem::CreateSource(&s, rate, channels, cb), 0);
        return s;
    }

    static std::vector<s16> Block(int index)
    {
        const s16* b = CoreSystem::OutputBuffer(index);
        return std::vector<s16>(b, b + 1024);
    }
};

// Submits the next piece of a long sample array each time a buffer ends.
struct Feeder : ICoreSourceCallback {
    CoreSource* source = nullptr;
    const std::vector<s16>* data = nullptr;
    u32 frameBytes = 2;
    u32 piece = 0;  // bytes per buffer
    u32 next = 0;   // byte offset of the next buffer
    int ends = 0;
    void OnBufferEnd() override
    {
        ++ends;
        SubmitNext();
    }
    void SubmitNext()
    {
        const u32 total = static_cast<u32>(data->size() * 2);
        if (next >= total) return;
        const u32 n = std::min(piece, total - next);
        source->SubmitBuffer(data->data() + next / 2, n);
        next += n;
    }
};

}  // namespace

TEST_F(CoreMixer, SilenceWithoutSourcesAndAlternatingBuffers)
{
    EXPECT_EQ(CoreSystem::NextOutputIndex(), 0);
    CoreSystem::Render();
    EXPECT_EQ(CoreSystem::NextOutputIndex(), 1);
    EXPECT_EQ(Block(0), std::vector<s16>(1024, 0));
    CoreSystem::Render();
    EXPECT_EQ(CoreSystem::NextOutputIndex(), 0);
}

// Clamping to [-1, 1] and truncation toward zero: 1.7 -> 32767, -1.2 -> -32767, 0.5 -> 16383.
TEST_F(CoreMixer, ConversionClampsAndTruncates)
{
    const std::vector<s16> full(1024 * 2, 32767);
    struct Case {
        f32 volume;
        s16 expected;
    };
    int index = 0;
    for (const Case& c : {Case{1.7f, 32767}, Case{-1.2f, -32767}, Case{0.5f, 16383}}) {
        CoreSource* s = Make(32000, 2);
        ASSERT_EQ(s->SubmitBuffer(full.data(), 4096), 0);
        ASSERT_EQ(s->SetVolume(c.volume), 0);
        ASSERT_EQ(s->Start(), 0);
        CoreSystem::Render();
        EXPECT_EQ(Block(index)[0], c.expected) << c.volume;
        EXPECT_EQ(Block(index)[1023], c.expected) << c.volume;
        s->Destroy();
        index ^= 1;
    }
}

// A volume that is not a number (from a damaged sound file) renders silence, not garbage.
TEST_F(CoreMixer, VolumeThatIsNotANumberRendersSilence)
{
    const std::vector<s16> full(1024 * 2, 32767);
    CoreSource* s = Make(32000, 2);
    ASSERT_EQ(s->SubmitBuffer(full.data(), 4096), 0);
    s->SetVolume(std::nanf(""));
    ASSERT_EQ(s->Start(), 0);
    CoreSystem::Render();
    EXPECT_EQ(Block(0), std::vector<s16>(1024, 0));
}

// Payloads inside a sound image may start at an odd address; they play the same.
TEST_F(CoreMixer, OddAddressPayloadPlaysLikeAnAlignedOne)
{
    std::vector<s16> samples(512 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<s16>(i * 31 - 9000);
    std::vector<u8> bytes(samples.size() * 2 + 1);
    std::memcpy(bytes.data() + 1, samples.data(), samples.size() * 2);
    CoreSource* s = Make(32000, 2);
    ASSERT_EQ(s->SubmitBuffer(reinterpret_cast<const s16*>(bytes.data() + 1), static_cast<u32>(samples.size() * 2)), 0);
    ASSERT_EQ(s->Start(), 0);
    CoreSystem::Render();
    const auto out = Block(0);
    // The last two frames stay in the source's history when its only buffer runs out.
    // Unity gain: every sample comes out exactly as it went in.
    for (std::size_t i = 0; i + 4 < samples.size(); ++i) ASSERT_EQ(out[i], samples[i]) << i;
}

TEST_F(CoreMixer, DestroyedSourceIsDeletedAtTheNextPass)
{
    CoreSource* a = Make(32000, 1);
    Make(32000, 2);
    EXPECT_EQ(CoreSystem::SourceCount(), 2);
    a->Destroy();
    EXPECT_EQ(CoreSystem::SourceCount(), 2);
    CoreSystem::Render();
    EXPECT_EQ(CoreSystem::SourceCount(), 1);
}

TEST_F(CoreMixer, SameRateCopiesSamplesAcrossBuffers)
{
    // Stereo at the output rate, ratio 1: the output is the input, through buffer changes.
    std::vector<s16> data(3000 * 2);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<s16>((i * 37) % 20000 - 10000);
    Feeder f;
    CoreSource* s = Make(32000, 2, &f);
    f.source = s;
    f.data = &data;
    f.piece = 700 * 4;  // buffers that do not line up with the 512-frame blocks
    f.SubmitNext();
    f.SubmitNext();
    ASSERT_EQ(s->Start(), 0);
    std::vector<s16> out;
    for (int b = 0; b < 6; ++b) {
        const int index = CoreSystem::NextOutputIndex();
        CoreSystem::Render();
        const auto blk = Block(index);
        out.insert(out.end(), blk.begin(), blk.end());
    }
    EXPECT_EQ(s->Position(), 0.0f);
    // Every frame is played in order, unchanged, except the last two: the source stops as
    // soon as its last buffer is left, with them still in its history.
    for (std::size_t i = 0; i < data.size() - 4; ++i) ASSERT_NEAR(out[i], data[i], 1) << i;
    EXPECT_EQ(out[data.size() - 4], 0);
    EXPECT_GT(f.ends, 3);
}

TEST_F(CoreMixer, HalfRateInterpolatesLinearly)
{
    std::vector<s16> data(400);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<s16>(i * 50);
    CoreSource* s = Make(16000, 1);
    ASSERT_EQ(s->SubmitBuffer(data.data(), 800), 0);
    ASSERT_EQ(s->SetPan(-1.0f), 0);  // all to the left
    ASSERT_EQ(s->Start(), 0);
    CoreSystem::Render();
    const auto out = Block(0);
    // Output frame k sits at input position k / 2.
    for (int k = 0; k < 512; ++k) {
        const double expected = 50.0 * k / 2.0;
        ASSERT_NEAR(out[2 * k], std::trunc(expected * (32767.0 / 32767.0)), 1.0) << k;
        ASSERT_NEAR(out[2 * k + 1], 0, 1) << k;
    }
}

TEST_F(CoreMixer, RatioZeroOrBelowRendersNothing)
{
    const std::vector<s16> data(2048, 1000);
    CoreSource* s = Make(32000, 1);
    s->SubmitBuffer(data.data(), 4096);
    s->SetFrequencyRatio(0.0f);
    s->Start();
    CoreSystem::Render();
    EXPECT_EQ(Block(0), std::vector<s16>(1024, 0));
}

TEST_F(CoreMixer, PanGains)
{
    CoreSource* mono = Make(32000, 1);
    EXPECT_FLOAT_EQ(mono->Gain(0), 0.70710677f);
    EXPECT_FLOAT_EQ(mono->Gain(1), 0.70710677f);
    mono->SetPan(-1.0f);
    EXPECT_FLOAT_EQ(mono->Gain(0), 1.0f);
    EXPECT_NEAR(mono->Gain(1), 0.0f, 1e-6);
    mono->SetPan(1.0f);
    EXPECT_NEAR(mono->Gain(0), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(mono->Gain(1), 1.0f);
    mono->SetPan(0.0f);
    EXPECT_NEAR(mono->Gain(0), 0.70710677f, 1e-6);
    mono->SetPan(-7.0f);  // clamped
    EXPECT_FLOAT_EQ(mono->Gain(0), 1.0f);

    CoreSource* stereo = Make(32000, 2);
    stereo->SetPan(-1.0f);
    EXPECT_EQ(stereo->Gain(0), 1.0f);
    EXPECT_EQ(stereo->Gain(1), 0.0f);
    EXPECT_EQ(stereo->Gain(2), 0.0f);
    EXPECT_EQ(stereo->Gain(3), 1.0f);
}

TEST_F(CoreMixer, SubmitAndStateRefusals)
{
    const std::vector<s16> data(64, 1);
    CoreSource* s = Make(32000, 2);
    EXPECT_EQ(s->SubmitBuffer(data.data(), 6), -1);  // not a whole stereo frame
    EXPECT_EQ(s->SubmitBuffer(data.data(), 8), 0);
    EXPECT_EQ(s->SubmitBuffer(data.data(), 8), 0);
    EXPECT_EQ(s->SubmitBuffer(data.data(), 8), -1);  // two already queued
    EXPECT_EQ(s->GetQueuedBufferCount(), 2);

    CoreSource fresh;
    EXPECT_EQ(fresh.Start(), -1);
    EXPECT_EQ(fresh.SetVolume(1.0f), -1);
    EXPECT_EQ(fresh.SubmitBuffer(data.data(), 8), -1);
    EXPECT_EQ(fresh.Initialize(32000, 3, nullptr), -1);
    EXPECT_EQ(fresh.State(), CORE_SOURCE_UNINITIALISED);

    s->Destroy();
    EXPECT_EQ(s->Start(), -1);
    EXPECT_EQ(s->Pause(), -1);
    EXPECT_EQ(s->SetPan(0.0f), -1);
    EXPECT_EQ(s->SetFrequencyRatio(1.0f), -1);
}

TEST_F(CoreMixer, PausedSourceHoldsItsPlace)
{
    std::vector<s16> data(4096);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<s16>(i);
    CoreSource* s = Make(32000, 1);
    s->SetPan(-1.0f);
    s->SubmitBuffer(data.data(), 8192);
    s->Start();
    CoreSystem::Render();
    s->Pause();
    CoreSystem::Render();
    EXPECT_EQ(Block(1), std::vector<s16>(1024, 0));
    s->Start();
    CoreSystem::Render();
    EXPECT_EQ(Block(0)[0], 512);  // continues with frame 512
}

TEST_F(CoreMixer, MasterVolumeScalesEverySource)
{
    const std::vector<s16> data(2048, 20000);
    CoreSource* s = Make(32000, 2);
    s->SubmitBuffer(data.data(), 4096);
    s->Start();
    CoreSystem::StartMasterFade(100, 0.0f);  // from 1.0 down to 0 over 100 ms
    CoreSystem::AdvanceMasterFade(50);
    EXPECT_FLOAT_EQ(CoreSystem::GetMasterVolume(), 0.5f);
    CoreSystem::Render();
    EXPECT_NEAR(Block(0)[0], 10000, 1);
    CoreSystem::AdvanceMasterFade(80);
    EXPECT_FLOAT_EQ(CoreSystem::GetMasterVolume(), 0.0f);
    EXPECT_FALSE(CoreSystem::MasterFade().Active());
}

// Ratios enter a source held within 1/1024..8; no number is refused and zero or below
// still renders nothing. Whatever came in, a block renders and ends.
TEST_F(CoreMixer, FrequencyRatiosAreHeldWithinThePlayableRange)
{
    struct Case {
        f32 given;
        s8 result;
        f32 kept;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    const Case cases[] = {
        {1e20f, 0, 8.0f},      {inf, 0, 8.0f},     {4096.0f, 0, 8.0f},      {1.5f, 0, 1.5f},
        {1e-30f, 0, 1.0f / 1024.0f}, {0.0f, 0, 0.0f}, {-1.9e18f, 0, -1.9e18f}, {-inf, 0, -inf},
        {std::nanf(""), -1, 0.25f},
    };
    const std::vector<s16> data(4096, 100);
    for (const Case& c : cases) {
        CoreSource* s = Make(32000, 1);
        ASSERT_EQ(s->SetFrequencyRatio(0.25f), 0);
        EXPECT_EQ(s->SetFrequencyRatio(c.given), c.result) << c.given;
        EXPECT_EQ(s->FrequencyRatio(), c.kept) << c.given;
        s->SubmitBuffer(data.data(), 8192);
        s->Start();
        CoreSystem::Render();
        s->Destroy();
    }
}

// The fastest ratio on the fastest file steps through the data by whole frames: output frame
// k of a ramp at ratio 8 is input frame 8k exactly, and the buffer ends on time.
TEST_F(CoreMixer, FastestRatioStepsByWholeFrames)
{
    std::vector<s16> ramp(4100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<s16>(i * 7);
    Feeder f;
    CoreSource* s = Make(32000, 1, &f);
    f.source = s;
    f.data = &ramp;
    f.piece = 8200;
    f.SubmitNext();
    ASSERT_EQ(s->SetFrequencyRatio(1e20f), 0);
    ASSERT_EQ(s->SetPan(-1.0f), 0);
    ASSERT_EQ(s->Start(), 0);
    CoreSystem::Render();
    const auto out = Block(0);
    for (int k = 0; k < 512; ++k) ASSERT_EQ(out[2 * k], ramp[8 * k]) << k;
    EXPECT_EQ(s->Position(), 0.0f);
}

// A fixed scene of every layout, rate and pitch, with buffer ends falling anywhere in a
// block: its output is pinned bit for bit, so that any change to how the mix is computed
// shows here (the value was taken from the plain per-frame mix).
TEST_F(CoreMixer, FixedSceneMixesBitExactly)
{
    struct Voice {
        u32 rate;
        s32 channels;
        f32 ratio;
        f32 volume;
        f32 pan;
        u32 pieceFrames;
    };
    const Voice voices[] = {
        {32000, 1, 1.0f, 1.0f, 0.0f, 700},    {22050, 1, 1.0f, 0.8f, -0.6f, 333},
        {32000, 2, 1.0f, 0.9f, 0.0f, 512},    {44100, 2, 1.0f, 0.7f, 0.5f, 1000},
        {32000, 1, 1.37f, 0.6f, 0.9f, 257},   {16000, 1, 2.0f, 1.1f, -1.0f, 100},
        {48000, 1, 0.55f, 0.5f, 0.25f, 4000}, {11025, 2, 1.9f, 0.65f, 0.0f, 77},
        {32000, 1, 8.0f, 0.4f, -0.2f, 3000},  {65535, 2, 0.3f, 0.3f, 0.0f, 129},
    };
    std::vector<std::vector<s16>> data;
    std::vector<Feeder> feeders(std::size(voices));
    for (std::size_t v = 0; v < std::size(voices); ++v) {
        const Voice& c = voices[v];
        std::vector<s16> d(static_cast<std::size_t>(6000 * c.channels));
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<s16>(std::lround(9000.0 * std::sin(0.013 * (v + 1) * i) + 2500.0 * std::sin(0.29 * i + v)));
        data.push_back(std::move(d));
    }
    for (std::size_t v = 0; v < std::size(voices); ++v) {
        const Voice& c = voices[v];
        Feeder& f = feeders[v];
        CoreSource* s = Make(c.rate, c.channels, &f);
        f.source = s;
        f.data = &data[v];
        f.piece = c.pieceFrames * 2u * static_cast<u32>(c.channels);
        f.SubmitNext();
        f.SubmitNext();
        ASSERT_EQ(s->SetFrequencyRatio(c.ratio), 0);
        ASSERT_EQ(s->SetVolume(c.volume), 0);
        ASSERT_EQ(s->SetPan(c.pan), 0);
        ASSERT_EQ(s->Start(), 0);
    }
    u64 hash = 14695981039346656037ull;  // FNV-1a over every output sample
    std::vector<s16> first;
    for (int b = 0; b < 12; ++b) {
        const int index = CoreSystem::NextOutputIndex();
        CoreSystem::Render();
        const auto block = Block(index);
        if (b == 0) first = block;
        for (s16 v : block) {
            hash ^= static_cast<u16>(v);
            hash *= 1099511628211ull;
        }
    }
    EXPECT_EQ((std::vector<s16>{first[0], first[1], first[511], first[1023]}), (std::vector<s16>{3150, 4188, -11852, 15543}));
    EXPECT_EQ(hash, 12079712668803431731ull);
}

namespace {

// Hands a source pieces of a byte array, which may start at an odd address, until it ends.
struct BytePieces : ICoreSourceCallback {
    CoreSource* source = nullptr;
    const u8* base = nullptr;
    u32 total = 0;
    u32 piece = 0;
    u32 next = 0;
    void OnBufferEnd() override { SubmitNext(); }
    void SubmitNext()
    {
        if (next >= total) return;
        const u32 n = std::min(piece, total - next);
        source->SubmitBuffer(reinterpret_cast<const s16*>(base + next), n);
        next += n;
    }
};

// The mix of one source frame by frame, as the mixer's rule states it: the two history
// frames around the read position, each channel interpolated and weighted by the gain of
// each output, the channels' sum added to the output; each whole frame the position passes
// shifts the history and loads the next frame while the current buffer has one, the next
// buffer (the next piece of the stream) filling the history when the current one is spent.
struct PerFrameMix {
    const std::vector<s16>* stream = nullptr;
    s32 channels = 1;
    s32 outputs = 2;
    u32 pieceFrames = 1;
    f32 g[4] = {};
    u64 step = 0;
    std::size_t next = 0;  // frame of the stream read next
    std::size_t pieceEnd = 0;
    s32 fill = 0;
    u32 fraction = 0;
    f32 history[2][2] = {};  // [channel][before, after]

    void Load(int index)
    {
        for (s32 c = 0; c < channels; ++c) history[c][index] = (*stream)[next * channels + c];
        ++next;
    }
    void Block(f32* out)
    {
        for (u32 f = 0; f < CoreSystem::kBlockFrames; ++f) {
            while (next == pieceEnd) {
                pieceEnd = next + pieceFrames;
                while (fill < 2 && next < pieceEnd) Load(fill++);
            }
            const f32 weight = static_cast<f32>(fraction) * 0x1p-32f;
            for (s32 o = 0; o < outputs; ++o) {
                f32 sum = 0.0f;
                for (s32 c = 0; c < channels; ++c) {
                    const f32 h0 = history[c][0];
                    const f32 h1 = history[c][1];
                    sum += (h0 + (h1 - h0) * weight) * g[o * channels + c];
                }
                out[f * outputs + o] += sum;
            }
            const u64 position = fraction + step;
            fraction = static_cast<u32>(position);
            for (u64 advance = position >> 32; advance > 0; --advance) {
                if (fill > 0) --fill;
                for (s32 c = 0; c < channels; ++c) history[c][0] = history[c][1];
                if (next < pieceEnd) {
                    Load(1);
                    ++fill;
                }
            }
        }
    }
};

}  // namespace

// Every layout, pitch and buffer length the mixer meets, whole runs and the frames at a
// buffer's end alike, adds exactly the per-frame arithmetic to the float mix: bit for bit,
// full-scale samples included, over several blocks.
TEST_F(CoreMixer, MixEqualsThePerFrameArithmeticBitForBit)
{
    struct Case {
        s32 outputs;
        s32 channels;
        u32 rate;
        f32 ratio;
        f32 volume;
        f32 pan;
        u32 pieceFrames;
        bool odd;
    };
    const Case cases[] = {
        {2, 1, 32000, 1.0f, 0.97f, 0.0f, 4096, false},  {2, 1, 32000, 0.5f, 0.8f, -0.3f, 333, true},
        {2, 1, 22050, 1.37f, 0.6f, 0.9f, 1, false},     {2, 1, 44100, 2.0f, 1.3f, -1.0f, 2, true},
        {2, 1, 32000, 7.99f, 0.45f, 1.0f, 3, false},    {2, 1, 65535, 3.3f, 0.7f, 0.2f, 5, true},
        {2, 1, 11025, 0.731f, 0.9f, -0.7f, 64, false},  {2, 1, 32000, 8.0f, 1.0f, 0.5f, 7, true},
        {2, 1, 48000, 1.0f / 1024, 0.55f, 0.1f, 2, false}, {1, 1, 32000, 1.0f, 1.0f, 0.0f, 4096, true},
        {1, 1, 22050, 1.9f, 0.35f, 0.0f, 3, false},     {1, 1, 32000, 0.3f, 1.2f, 0.0f, 97, true},
        {2, 2, 44100, 0.9f, 0.75f, 0.4f, 129, true},    {2, 2, 32000, 1.0f, 0.85f, 0.0f, 1, false},
        {1, 2, 16000, 2.5f, 0.65f, -0.4f, 41, false},   {1, 2, 32000, 1.0f, 0.6f, 0.8f, 2, true},
        // Slow steps: the read position's fraction uses all 32 bits, so the weights round.
        {2, 1, 11025, 0.0123f, 0.95f, 0.3f, 6, true},   {1, 1, 22050, 0.0031f, 0.85f, 0.0f, 4096, false},
        {2, 1, 44100, 0.0917f, 1.0f, -0.2f, 19, false},
    };
    constexpr int kBlocks = 6;
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        ASSERT_EQ(CoreSystem::Initialize(static_cast<u32>(c.outputs), CORE_OUTPUT_NONE), 0);
        // Enough frames for every block at the fastest step, with full-scale samples among them.
        std::vector<s16> stream(static_cast<std::size_t>(60000 * c.channels));
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const double wave = 21000.0 * std::sin(0.021 * (row + 1) * i) + 9000.0 * std::sin(0.37 * i + row);
            stream[i] = static_cast<s16>(std::lround(wave));
            if (i % 11 == 3) stream[i] = i % 2 ? 32767 : -32768;
        }
        std::vector<u8> bytes(stream.size() * 2 + 1);
        std::memcpy(bytes.data() + (c.odd ? 1 : 0), stream.data(), stream.size() * 2);
        BytePieces feed;
        CoreSource* s = Make(c.rate, c.channels, &feed);
        feed.source = s;
        feed.base = bytes.data() + (c.odd ? 1 : 0);
        feed.total = static_cast<u32>(stream.size() * 2);
        feed.piece = c.pieceFrames * 2u * static_cast<u32>(c.channels);
        feed.SubmitNext();
        feed.SubmitNext();
        ASSERT_EQ(s->SetFrequencyRatio(c.ratio), 0);
        ASSERT_EQ(s->SetVolume(c.volume), 0);
        ASSERT_EQ(s->SetPan(c.pan), 0);
        ASSERT_EQ(s->Start(), 0);

        PerFrameMix ref;
        ref.stream = &stream;
        ref.channels = c.channels;
        ref.outputs = c.outputs;
        ref.pieceFrames = c.pieceFrames;
        const f32 scale = CoreSystem::GetMasterVolume() * s->Volume();
        for (s32 i = 0; i < c.channels * c.outputs; ++i) ref.g[i] = scale * s->Gain(i);
        const f32 rateRatio = c.rate == 32000 ? 1.0f : static_cast<f32>(c.rate) / 32000.0f;
        ref.step = static_cast<u64>(static_cast<f64>(s->FrequencyRatio() * rateRatio) * 4294967296.0);

        const std::size_t samples = CoreSystem::kBlockFrames * static_cast<std::size_t>(c.outputs);
        std::vector<f32> expected(samples);
        for (int b = 0; b < kBlocks; ++b) {
            CoreSystem::MixSources();
            std::fill(expected.begin(), expected.end(), 0.0f);
            ref.Block(expected.data());
            const f32* mix = CoreSystem::RenderBuffer();
            for (std::size_t i = 0; i < samples; ++i) {
                u32 got;
                u32 want;
                std::memcpy(&got, mix + i, sizeof got);
                std::memcpy(&want, &expected[i], sizeof want);
                ASSERT_EQ(got, want) << "block " << b << " sample " << i << ": " << mix[i] << " against "
                                     << expected[i];
            }
        }
        CoreSystem::ClearSources();
    }
}
