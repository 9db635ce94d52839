// The movie's sound: the ring and the mixer hook's reading rules, and a whole movie played
// through SDL's disk audio driver, whose output file must hold the movie's tone.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/movie/audio_ring.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "tests/platform/movie/player_fixture.h"

using namespace movie_test;

namespace {

std::vector<u8> Bytes(std::size_t n, u8 first)
{
    std::vector<u8> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<u8>(first + i);
    }
    return v;
}

TEST(MovieAudioRingTest, HookReadingRules)
{
    // WP = RP: read at once, whatever lies at RP (the zero-filled ring here).
    movie::AudioRing fresh;
    fresh.allocate(100);
    std::vector<u8> out(30, 0xEE);
    MoviePlayerAudioHook(&fresh, out.data(), 30);
    EXPECT_EQ(out, std::vector<u8>(30, 0));
    EXPECT_EQ(fresh.readOffset(), 30u);

    // Enough between RP and WP: copied in order.
    movie::AudioRing ring;
    ring.allocate(100);
    const std::vector<u8> a = Bytes(50, 1);
    ring.write(a.data(), a.size());  // WP 50
    MoviePlayerAudioHook(&ring, out.data(), 30);
    EXPECT_EQ(out, std::vector<u8>(a.begin(), a.begin() + 30));
    EXPECT_EQ(ring.readOffset(), 30u);

    // Too little and the movie is not playing: the hook leaves the stream as it is.
    std::vector<u8> untouched(30, 0x55);
    MoviePlayerAudioHook(&ring, untouched.data(), 30);
    EXPECT_EQ(untouched, std::vector<u8>(30, 0x55));
    EXPECT_EQ(ring.readOffset(), 30u);

    // The writer wraps (WP < RP) and the read crosses the ring's end.
    const std::vector<u8> b = Bytes(60, 100);
    testing::internal::CaptureStdout();
    ring.write(b.data(), b.size());  // 50..99 then 0..9: WP 10
    EXPECT_EQ(ring.writeOffset(), 10u);
    std::vector<u8> wide(75);
    MoviePlayerAudioHook(&ring, wide.data(), 75);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WRITE OVERLAP\nWP < RP\nREAD OVERLAP\n");
    std::vector<u8> expected(a.begin() + 30, a.end());
    expected.insert(expected.end(), b.begin(), b.begin() + 55);
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(ring.readOffset(), 5u);
}

TEST(MovieAudioRingTest, ABlockLongerThanTheRingKeepsItsEnd)
{
    movie::AudioRing ring;
    ring.allocate(16);
    const std::vector<u8> big = Bytes(40, 0);
    testing::internal::CaptureStdout();
    ring.write(big.data(), big.size());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ring.writeOffset(), 40u % 16u);
    std::vector<u8> out(16);
    ring.read(out.data(), 16);  // from RP 0: bytes 32..39 then 24..31

    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[8], 24);
}

// Zero crossings per second of the first channel, over samples that carry sound.
double ToneFrequency(const std::vector<s16>& left, int rate)
{
    std::size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 200) {
        ++first;
    }
    std::size_t last = left.size();
    while (last > first && std::abs(left[last - 1]) < 200) {
        --last;
    }
    // Leave out the ramps at both ends.
    first += rate / 10;
    if (last < first + rate / 5 + static_cast<std::size_t>(rate / 10)) {
        return 0.0;
    }
    last -= rate / 10;
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0)) {
            ++crossings;
        }
    }
    return crossings / 2.0 / (static_cast<double>(last - first) / rate);
}

class MovieDiskAudioTest : public PlayerTest {
protected:
    const char* AudioDriver() const override
    {
        m_output = m_dir.file("mixer_out.raw");
        setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
        return "disk";
    }
    mutable std::string m_output;
};

TEST_F(MovieDiskAudioTest, TheMixerReceivesTheMoviesTone)
{
    MovieSpec spec;
    spec.segments = {{"red", 1.2}};
    spec.toneHz = 440;
    spec.sampleRate = 44100;  // the mixer plays at another rate: the sound is converted
    MakeOpening(spec);
    MoviePlayerSetClock(nullptr, 0);  // real time: the disk driver plays at its own pace
    MoviePlayerOpen("opening.mkv");
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    ASSERT_TRUE(st.hasAudio);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_GT(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(st.audioRate, rate);
    EXPECT_EQ(st.audioChannels, channels);
    MoviePlayerResume();
    int steps = 0;
    while (MoviePlayerStep()) {
        ASSERT_LT(++steps, 100);
    }
    SDL_Delay(300);
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) > 0) {
        Mix_CloseAudio();
    }
    const std::vector<unsigned char> raw = ReadBytes(m_output);
    std::vector<s16> left;
    for (std::size_t i = 0; i + 2 * channels <= raw.size(); i += 2 * channels) {
        s16 v;
        std::memcpy(&v, &raw[i], 2);
        left.push_back(v);
    }
    ASSERT_GT(left.size(), static_cast<std::size_t>(rate / 2));
    const double hz = ToneFrequency(left, rate);
    EXPECT_NEAR(hz, 440.0, 10.0);
}

class MovieNoAudioDeviceTest : public PlayerTest {
protected:
    const char* AudioDriver() const override { return "no-such-driver"; }
    bool AudioRequired() const override { return false; }
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        PlayerTest::SetUp();
        m_initOutput = testing::internal::GetCapturedStdout();
    }
    std::string m_initOutput;
};

TEST_F(MovieNoAudioDeviceTest, TheMoviePlaysSilent)
{
    EXPECT_NE(m_initOutput.find("Unable to initialize audio: "), std::string::npos) << m_initOutput;
    MovieSpec spec;
    spec.segments = {{"red", 0.3}, {"blue", 0.3}};
    MakeOpening(spec);
    testing::internal::CaptureStdout();
    MoviePlayerOpen("opening.mkv");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("couldn't create sound buffer (48000, "), std::string::npos) << out;
    EXPECT_FALSE(MoviePlayerGetStatus().hasAudio);
    MoviePlayerResume();
    std::string colours;
    while (MoviePlayerStep()) {
        colours += CentreColour();
        ASSERT_LT(colours.size(), 50u);
    }
    EXPECT_EQ(colours, "RRRBB");
}

// The headless set-up: SDL's dummy driver opens one device at a time, and the game's own sound
// holds it before the movie part starts. The movie then plays silently, without a line.
class MovieDummyDeviceHeldTest : public PlayerTest {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16LSB;
        want.channels = 2;
        want.samples = 512;
        SDL_AudioSpec have{};
        m_gameSound = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        ASSERT_NE(m_gameSound, 0u) << SDL_GetError();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        PlayerTest::SetUp();
        m_initOutput = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        if (m_gameSound) SDL_CloseAudioDevice(m_gameSound);
    }
    SDL_AudioDeviceID m_gameSound = 0;
    std::string m_initOutput;
};

TEST_F(MovieDummyDeviceHeldTest, TheMoviePlaysSilentlyWithoutALine)
{
    EXPECT_EQ(m_initOutput.find("Unable to initialize audio"), std::string::npos) << m_initOutput;
    MovieSpec spec;
    spec.segments = {{"red", 0.3}, {"blue", 0.3}};
    spec.toneHz = 440;
    MakeOpening(spec);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MoviePlayerOpen("opening.mkv");
    const std::string console = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "");
    EXPECT_EQ(out.find("sound buffer"), std::string::npos) << out;
    EXPECT_FALSE(MoviePlayerGetStatus().hasAudio);
    MoviePlayerResume();
    std::string colours;
    while (MoviePlayerStep()) {
        colours += CentreColour();
        ASSERT_LT(colours.size(), 50u);
    }
    EXPECT_EQ(colours, "RRRBB");
}

}  // namespace
