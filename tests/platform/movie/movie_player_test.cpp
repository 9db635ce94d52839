// The player on real movies made by ffmpeg: pictures read back from the renderer's surface
// at paced times, the end of the input, skip, pause and resume, and the window fit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/movie/audio_ring.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "platform/movie/movie_source.h"
#include "tests/platform/movie/player_fixture.h"

using namespace movie_test;

namespace {

MovieSpec ThreeColours()
{
    MovieSpec spec;
    spec.segments = {{"red", 0.5}, {"lime", 0.5}, {"blue", 0.5}};
    return spec;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class MoviePlayerTest : public PlayerTest {};

TEST_F(MoviePlayerTest, PicturesShowTheirSegmentsColourAtTheirTimes)
{
    MakeOpening(ThreeColours());
    testing::internal::CaptureStdout();
    MoviePlayerOpen("opening.mkv");
    const std::string opened = testing::internal::GetCapturedStdout();
    EXPECT_NE(opened.find("opening.mkv; h264/vorbis 64x48, 10.000000 FPS, duration: 1.5"),
              std::string::npos)
        << opened;
    MoviePlayerStatus st = MoviePlayerGetStatus();
    ASSERT_TRUE(st.hasInput);
    EXPECT_TRUE(st.hasAudio);
    EXPECT_EQ(st.frameCount, 15);
    EXPECT_FALSE(MoviePlayerIsPlaying());
    MoviePlayerResume();
    ASSERT_TRUE(MoviePlayerIsPlaying());

    std::string colours;
    std::vector<u64> times;
    for (int guard = 0; guard < 40 && MoviePlayerIsPlaying(); ++guard) {
        const bool going = MoviePlayerStep();
        colours += CentreColour();
        times.push_back(ClockNow());
        if (!going) {
            break;
        }
    }
    // Picture n is shown by step n. The step that shows the last one finds the input ended;
    // a resumed movie then rewinds once and shows its first picture again before it stops
    // (kept as the player always did).
    EXPECT_EQ(colours, "RRRRRGGGGGBBBBR");
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_FALSE(MoviePlayerGetStatus().hasInput);
    // Picture n is not shown before n tenths of a second after picture 0, nor much later.
    for (std::size_t n = 1; n < 14; ++n) {
        const u64 since = times[n] - times[0];
        EXPECT_GE(since, n * kTicksPerSecond / 10) << n;
        EXPECT_LT(since, n * kTicksPerSecond / 10 + 5 * kTickStep) << n;
    }
}

TEST_F(MoviePlayerTest, WaitingPicturesAreShownOnePerStepAfterTheInputEnds)
{
    MakeOpening(ThreeColours());
    MoviePlayerOpen("opening.mkv");
    int trues = 0;
    while (MoviePlayerDecodeStep()) {
        ++trues;
        ASSERT_LT(trues, 100);
    }
    EXPECT_EQ(trues, 14);  // 15 pictures: the step that shows the last returns false
    EXPECT_EQ(CentreColour(), 'B');
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    EXPECT_EQ(st.displayIndex, st.uploadIndex);
    EXPECT_FALSE(MoviePlayerDecodeStep());  // nothing more is shown
    EXPECT_EQ(CentreColour(), 'B');
}

TEST_F(MoviePlayerTest, TheEndRewindsOnceThenStops)
{
    MakeOpening(ThreeColours());
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(MoviePlayerStep()) << i;
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MoviePlayerStep());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(out, "movie end\n"), 2) << out;  // the end, then the rewound step
    EXPECT_EQ(Count(out, "release_movie_objects\n"), 1) << out;
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_FALSE(MoviePlayerStep());
}

TEST_F(MoviePlayerTest, StopMidMovieReleasesEverythingAndAnotherMovieCanPlay)
{
    MakeOpening(ThreeColours());
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    ASSERT_TRUE(MoviePlayerStep());
    ASSERT_TRUE(MoviePlayerStep());
    testing::internal::CaptureStdout();
    MoviePlayerStop();  // what the frame does on a skip button or the menu key
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "release_movie_objects\nstop_movie\n");
    MoviePlayerStatus st = MoviePlayerGetStatus();
    EXPECT_FALSE(st.playing);
    EXPECT_FALSE(st.hasInput);
    EXPECT_FALSE(st.hasAudio);
    EXPECT_FALSE(MoviePlayerStep());

    MoviePlayerInit();
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    ASSERT_TRUE(MoviePlayerStep());
    EXPECT_EQ(CentreColour(), 'R');
}

TEST_F(MoviePlayerTest, PauseHoldsThePictureAndResumeGoesOn)
{
    MakeOpening(ThreeColours());
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(MoviePlayerStep());
    }
    ASSERT_EQ(CentreColour(), 'G');
    const s32 shown = MoviePlayerGetStatus().displayIndex;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MoviePlayerPause());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "stop_movie\n");
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_FALSE(MoviePlayerStep());
    EXPECT_EQ(MoviePlayerGetStatus().displayIndex, shown);
    EXPECT_TRUE(MoviePlayerGetStatus().hasInput);
    // The paused movie's music is silent: the hook takes nothing from a ring.
    movie::AudioRing ring;
    ring.allocate(1000);
    const std::vector<u8> tone(400, 7);
    ring.write(tone.data(), tone.size());
    std::vector<u8> stream(100, 0);
    MoviePlayerAudioHook(&ring, stream.data(), 100);
    EXPECT_EQ(ring.readOffset(), 0u);
    EXPECT_EQ(stream, std::vector<u8>(100, 0));

    AdvanceClock(kTicksPerSecond / 2);  // a short pause is caught up, not dropped
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MoviePlayerResume());
    EXPECT_TRUE(MoviePlayerStep());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("start_movie\n", 0), 0u) << out;
    EXPECT_EQ(out.find("LAG"), std::string::npos) << out;
    EXPECT_EQ(MoviePlayerGetStatus().displayIndex, (shown + 1) % 10);
    EXPECT_EQ(CentreColour(), 'G');
    MoviePlayerAudioHook(&ring, stream.data(), 100);
    EXPECT_EQ(ring.readOffset(), 100u);
    EXPECT_EQ(stream, std::vector<u8>(100, 7));
}

TEST_F(MoviePlayerTest, ALagOverOneSecondIsDroppedOnce)
{
    MovieSpec spec;
    spec.segments = {{"red", 2.0}};
    MakeOpening(spec);
    MoviePlayerOpen("opening.mkv");
    MoviePlayerResume();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(MoviePlayerStep());
    }
    AdvanceClock(kTicksPerSecond * 3 / 2);
    testing::internal::CaptureStdout();
    const u64 before = ClockNow();
    ASSERT_TRUE(MoviePlayerStep());
    ASSERT_TRUE(MoviePlayerStep());
    const u64 after = ClockNow();
    ASSERT_TRUE(MoviePlayerStep());
    const u64 third = ClockNow();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(out, "LAG: "), 1) << out;
    // The step after the drop is paced from the moved start: a frame period later.
    EXPECT_GE(third - after, kTicksPerSecond / 10 - 2 * kTickStep);
    EXPECT_LE(third - after, kTicksPerSecond / 10 + 2 * kTickStep);
    EXPECT_LT(after - before, kTicksPerSecond / 5 + 4 * kTickStep);
}

struct FitCase {
    int width, height;
    s32 x, y, w, h;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MovieFitTest : public PlayerTest, public testing::WithParamInterface<FitCase> {};

TEST_P(MovieFitTest, PicturesKeepTheirShapeInTheWindow)
{
    const FitCase c = GetParam();
    MovieSpec spec;
    spec.segments = {{"red", 0.3}};
    spec.toneHz = 0;
    MakeOpening(spec);
    SetWindow(c.width, c.height);
    MoviePlayerOpen("opening.mkv");
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    EXPECT_EQ(st.destX, c.x);
    EXPECT_EQ(st.destY, c.y);
    EXPECT_EQ(st.destWidth, c.w);
    EXPECT_EQ(st.destHeight, c.h);
    MoviePlayerResume();
    ASSERT_TRUE(MoviePlayerStep());
    EXPECT_EQ(Classify(Pixel(c.width / 2, c.height / 2)), 'R');
    EXPECT_EQ(Classify(Pixel(c.x + 2, c.y + 2)), 'R');
    if (c.x > 0) {
        EXPECT_EQ(Classify(Pixel(c.x / 2, c.height / 2)), 'K');
        EXPECT_EQ(Classify(Pixel(c.width - 1 - c.x / 2, c.height / 2)), 'K');
    }
    if (c.y > 0) {
        EXPECT_EQ(Classify(Pixel(c.width / 2, c.y / 2)), 'K');
        EXPECT_EQ(Classify(Pixel(c.width / 2, c.height - 1 - c.y / 2)), 'K');
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MovieFitTest,
                         testing::Values(FitCase{160, 48, 48, 0, 64, 48},   // wider: pillar-boxed
                                         FitCase{64, 96, 0, 24, 64, 48},    // narrower: letter-boxed
                                         FitCase{128, 96, 0, 0, 128, 96}));  // same shape

TEST_F(MoviePlayerTest, ASilentMoviePlaysWithoutSound)
{
    MovieSpec spec;
    spec.segments = {{"blue", 0.4}};
    spec.toneHz = 0;
    MakeOpening(spec);
    testing::internal::CaptureStdout();
    MoviePlayerOpen("opening.mkv");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no audio stream found\n"), std::string::npos) << out;
    EXPECT_NE(out.find("h264/null"), std::string::npos) << out;
    EXPECT_FALSE(MoviePlayerGetStatus().hasAudio);
    MoviePlayerResume();
    int steps = 0;
    while (MoviePlayerStep()) {
        EXPECT_EQ(CentreColour(), 'B');
        ASSERT_LT(++steps, 50);
    }
    EXPECT_EQ(steps, 3);  // four pictures
}

TEST_F(MoviePlayerTest, TheMovieIsFoundInTheDataTreeIgnoringCase)
{
    MovieSpec spec;
    spec.segments = {{"lime", 0.2}};
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "the ffmpeg command is not installed";
    }
    ASSERT_TRUE(MakeMovie(spec, m_dir.file("Opening.MKV")));
    MoviePlayerOpen("opening.mkv");
    EXPECT_TRUE(MoviePlayerGetStatus().hasInput);
    MoviePlayerRelease();
    // Only the data tree is searched: names that leave it are refused, on the console.
    testing::internal::CaptureStderr();
    MoviePlayerOpen("../opening.mkv");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "couldn't open movie file: ../opening.mkv\n");
    EXPECT_FALSE(MoviePlayerGetStatus().hasInput);
}

}  // namespace

namespace {

// A FIFO with no writer, a folder, or a link out of the data tree in the movie's place: the
// open fails at once with the player's line (a blocking open of the FIFO waited for ever),
// and the player stops at its first step.
TEST_F(MoviePlayerTest, ASpecialFileInTheMoviesPlaceFailsAtOnce)
{
    ScratchDir outside;
    WriteBytes(outside.file("opening.mkv"), {1, 2, 3});
    ASSERT_EQ(::mkdir(m_dir.file("files").c_str(), 0700), 0);
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
        {"link out", [&](const std::string& p) { return ::symlink(outside.file("opening.mkv").c_str(), p.c_str()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& place : {m_dir.file("opening.mkv"), m_dir.file("files/opening.mkv")}) {
            ASSERT_TRUE(c.make(place));
            testing::internal::CaptureStderr();
            MoviePlayerOpen("opening.mkv");
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "couldn't open movie file: opening.mkv\n");
            EXPECT_FALSE(MoviePlayerGetStatus().hasInput);
            testing::internal::CaptureStdout();
            MoviePlayerResume();
            EXPECT_FALSE(MoviePlayerStep());
            testing::internal::GetCapturedStdout();
            std::error_code ec;
            std::filesystem::remove(place, ec);
        }
    }
}

// The source's own opening of a path takes only a regular file, without waiting.
TEST(MovieSourceOpen, OpenFileRefusesSpecialFilesAtOnce)
{
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.mkv").c_str(), 0600), 0);
    movie::MovieSource source;
    for (const std::string& path : {dir.file("pipe.mkv"), dir.path(), std::string("/dev/zero")}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(source.openFile(path.c_str())) << path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "couldn't open movie file: " + path + "\n");
        EXPECT_FALSE(source.isOpen());
    }
}

}  // namespace
