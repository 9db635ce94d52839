// Missing, damaged and unsupported movie files end the movie cleanly: the first steps find
// nothing to show, the player stops and the game goes on.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "tests/platform/movie/player_fixture.h"

using namespace movie_test;

namespace {

// The name also becomes the test's suffix, so it must be unique and use only letters, digits and
// underscores.
struct DamageCase {
    const char* name;
    // Writes opening.mkv (or nothing) into the folder, given a good movie's bytes.
    std::function<void(const std::string& path, const std::vector<unsigned char>& good)> make;
    const char* message;  // a console line the open prints, or null
    // When false, the very first step must already report the end; when true, up to 99 successful
    // steps pass.
    bool mayShowPictures;
};

// gtest finds this through argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class MovieDamageTest : public PlayerTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(MovieDamageTest, EndsCleanly)
{
    const DamageCase& c = GetParam();
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "the ffmpeg command is not installed";
    }
    MovieSpec spec;
    spec.segments = {{"red", 0.5}, {"blue", 0.5}};
    const std::string goodPath = m_dir.file("good.mkv");
    ASSERT_TRUE(MakeMovie(spec, goodPath));
    // Cases that need a different movie rather than a damaged one ignore these bytes and run
    // ffmpeg again.
    c.make(m_dir.file("opening.mkv"), ReadBytes(goodPath));

    // The line that names the file is on the console (standard error), the rest are traces.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    int steps = 0;
    while (MoviePlayerStep()) {
        // The cap turns a player that never stops into a failure instead of a hang.
        ASSERT_LT(++steps, 100);
    }
    const std::string console = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout() + console;
    // Since out contains console, the two sides differ only when the message went to standard
    // output alone. A message on standard error, or none at all, passes.
    EXPECT_EQ(console.find("couldn't open movie file") == std::string::npos,
              out.find("couldn't open movie file") == std::string::npos);
    if (c.message) {
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    if (!c.mayShowPictures) {
        EXPECT_EQ(steps, 0);
    }
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_FALSE(MoviePlayerGetStatus().hasInput);
    // The end trace is required even when the open failed, as in the Missing case.
    EXPECT_NE(out.find("movie end\n"), std::string::npos) << out;
}

void Nothing(const std::string&, const std::vector<unsigned char>&) {}

// A linear congruential generator with a fixed seed, so every run damages files in the same way.
// Unsigned arithmetic wraps, and bits 16 to 23 are taken because the low bits repeat quickly; the
// first byte is 0xDC.
std::vector<unsigned char> Garbage(std::size_t n)
{
    std::vector<unsigned char> v(n);
    unsigned x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return v;
}

// Returns void because ASSERT_TRUE needs that. A failure here leaves only this helper, and the
// calling test goes on.
void MakeWithFfmpeg(const std::string& path, MovieSpec spec)
{
    ASSERT_TRUE(MakeMovie(spec, path));
}

// Without a video track MakeMovie takes just the first segment's length, here 0.5 seconds of tone;
// the colour goes unused.
MovieSpec AudioOnly()
{
    MovieSpec spec;
    spec.segments = {{"red", 0.5}};
    spec.videoTrack = false;
    return spec;
}

// Chroma at full resolution instead of 4:2:0. The 5 in the expected message is libavutil's value
// for AV_PIX_FMT_YUV444P.
MovieSpec FullChroma()
{
    MovieSpec spec;
    spec.segments = {{"red", 0.5}};
    spec.pixelFormat = "yuv444p";
    return spec;
}

// Four seconds at 0.5 pictures a second make two pictures, so the file itself is valid and only
// its rate is refused.
MovieSpec Slow()
{
    MovieSpec spec;
    spec.segments = {{"red", 4.0}};
    spec.fps = 0.5;
    return spec;
}

// FFV1 can store bgr0 directly, whereas the default libx264 encoder takes YUV input.
MovieSpec Rgb()
{
    MovieSpec spec;
    spec.segments = {{"red", 0.5}};
    spec.videoCodec = "ffv1";
    spec.pixelFormat = "bgr0";
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MovieDamageTest,
    testing::Values(
        DamageCase{"Missing", &Nothing, "couldn't open movie file: opening.mkv\n", false},
        DamageCase{"Empty", [](auto& p, auto&) { WriteBytes(p, {}); }, "couldn't open movie file", false},
        DamageCase{"Garbage", [](auto& p, auto&) { WriteBytes(p, Garbage(5000)); }, nullptr, false},
        DamageCase{"HeaderOnly",
                   [](auto& p, auto& g) { WriteBytes(p, {g.begin(), g.begin() + std::min<std::size_t>(g.size(), 300)}); },
                   nullptr, false},
        DamageCase{"TruncatedHalf",
                   [](auto& p, auto& g) { WriteBytes(p, {g.begin(), g.begin() + g.size() / 2}); }, nullptr, true},
        DamageCase{"BodyScrambled",
                   [](auto& p, auto& g) {
                       std::vector<unsigned char> d = g;
                       const auto noise = Garbage(d.size());
                       // The first 600 bytes stay intact so that the damage falls behind the start
                       // of the file; then bytes 600, 607, 614 and so on are changed.
                       for (std::size_t i = 600; i < d.size(); i += 7) {
                           d[i] ^= noise[i];
                       }
                       WriteBytes(p, d);
                   },
                   nullptr, true},
        DamageCase{"NoVideoStream", [](auto& p, auto&) { MakeWithFfmpeg(p, AudioOnly()); },
                   "no video stream found\n", false},
        DamageCase{"FullChromaPictures", [](auto& p, auto&) { MakeWithFfmpeg(p, FullChroma()); },
                   "unsupported video codec output format (5)\n", false},
        DamageCase{"RgbPictures", [](auto& p, auto&) { MakeWithFfmpeg(p, Rgb()); },
                   "unsupported video codec output format", false},
        // One picture every two seconds would hold the main loop in the pacing spin.
        DamageCase{"FrameRateBelowOne", [](auto& p, auto&) { MakeWithFfmpeg(p, Slow()); },
                   "unsupported frame rate (0.500000)\n", false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
