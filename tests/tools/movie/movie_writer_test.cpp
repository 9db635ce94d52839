// Generated movies played back through the movie player: the sample tree's opening movie and
// the writer's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "tests/platform/movie/player_fixture.h"
#include "tools/movie/movie_writer.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_front.h"

using namespace movie_test;

namespace {

class MovieWriterTest : public PlayerTest {};

// The colours the player showed, each run of one colour once, pictures near none left out.
std::string Runs(const std::string& colours)
{
    // Unclear pictures are dropped before the comparison, so they don't split a run: "RR?RG" gives
    // "RG", not "RRG".
    std::string runs;
    for (char c : colours)
        if (c != '?' && (runs.empty() || runs.back() != c)) runs += c;
    return runs;
}

TEST_F(MovieWriterTest, TestPatternPlaysItsColoursWithSound)
{
    // 45 pictures at 15 a second last 3 seconds, which is the duration looked for in the player's
    // output and the reason three colours are expected.
    const movietool::MovieWriteSpec spec{128, 96, 15, 45, 22050, 440};
    std::string error;
    ASSERT_TRUE(movietool::WriteMovie(m_dir.file("opening.mkv"), spec, &error)) << error;
    // The capture has to start before the open, because the line describing the movie is printed
    // during that call.
    testing::internal::CaptureStdout();
    MoviePlayerOpen("opening.mkv");
    const std::string opened = testing::internal::GetCapturedStdout();
    EXPECT_NE(opened.find("opening.mkv; mpeg4/flac 128x96, 15.000000 FPS, duration: 3"), std::string::npos)
        << opened;
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    ASSERT_TRUE(st.hasInput);
    EXPECT_TRUE(st.hasAudio);
    EXPECT_EQ(st.frameCount, spec.frames);

    MoviePlayerResume();
    std::string colours;
    // The guard bounds the loop, so a player that never stops fails the last expectation instead
    // of hanging the test.
    for (int guard = 0; guard < 80 && MoviePlayerIsPlaying(); ++guard) {
        const bool going = MoviePlayerStep();
        // The colour is taken before the break, so the picture left by the final step counts too;
        // the closing R depends on it.
        colours += CentreColour();
        if (!going) break;
    }
    // A colour a second (the resumed player shows the first picture again as it stops).
    EXPECT_EQ(Runs(colours), "RGBR") << colours;
    EXPECT_FALSE(MoviePlayerIsPlaying());
}

// The sample tree's opening pans over the title's landscape under a still sky, and the game's
// name (gold letters) appears in its second half.
TEST_F(MovieWriterTest, SampleTreeOpeningPansAndShowsTheName)
{
    std::string error;
    ASSERT_TRUE(orvtool::MakeSampleTree(m_dir.path(), &error)) << error;
    const movietool::MovieWriteSpec& spec = orvtool::kOpeningMovie;
    // With the window the size of the movie, a screen pixel and a source picture pixel share the
    // same coordinates, which the sky and gold checks rely on.
    SetWindow(spec.width, spec.height);
    MoviePlayerOpen("opening.mkv");
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    ASSERT_TRUE(st.hasInput);
    EXPECT_TRUE(st.hasAudio);
    EXPECT_EQ(st.frameCount, spec.frames);

    const lettering::Picture first = orvtool::OpeningMoviePicture(0, &error);
    ASSERT_FALSE(first.empty()) << error;
    const lettering::Picture last = orvtool::OpeningMoviePicture(spec.frames - 1, &error);
    const lettering::Rgba sky = first.at(spec.width / 2, 8);
    auto near = [](const Rgb& p, const lettering::Rgba& c, int by) {
        return std::abs(p.r - c.r) <= by && std::abs(p.g - c.g) <= by && std::abs(p.b - c.b) <= by;
    };
    // Gold pixels where the name stands (the upper third, centred).
    auto gold = [&]() {
        // The box is 120 by 28, or 3360 pixels, and each channel may be 30 off the gold. The
        // threshold of 100 used below is thus about 3% of the box.
        int count = 0;
        for (int y = spec.height / 3 - 14; y < spec.height / 3 + 14; ++y)
            for (int x = spec.width / 2 - 60; x < spec.width / 2 + 60; ++x)
                if (near(Pixel(x, y), {240, 200, 90, 255}, 30)) ++count;
        return count;
    };
    // Counts exact gold in the picture as drawn, before any encoding. If this passes and the
    // playback count fails, the name was lost on the way to the screen and not in the drawing.
    int goldInSource = 0;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x) goldInSource += last.at(x, y).r == 240 && last.at(x, y).b == 90;
    ASSERT_GT(goldInSource, 200) << "the last picture shows the name";

    MoviePlayerResume();
    // -1 marks the starting count as not yet taken, so only the first step sets it; a real count
    // of 0 then stays.
    int steps = 0, withName = 0, goldAtStart = -1;
    bool skyStill = true;
    for (int guard = 0; guard < 120 && MoviePlayerIsPlaying(); ++guard) {
        const bool going = MoviePlayerStep();
        ++steps;
        if (goldAtStart < 0) goldAtStart = gold();
        if (gold() > 100) ++withName;
        // One bad step makes this false for good, so the sky has to match the first source picture
        // at every step, not just at the end.
        skyStill = skyStill && near(Pixel(spec.width / 2, 8), sky, 12);
        if (!going) break;
    }
    // Playback need not take one step per picture; half as many is enough to show it didn't end
    // early.
    EXPECT_GE(steps, spec.frames / 2);
    EXPECT_EQ(goldAtStart, 0);
    EXPECT_GT(withName, 0) << "the name never showed";
    EXPECT_TRUE(skyStill);
    EXPECT_FALSE(MoviePlayerIsPlaying());
}

TEST_F(MovieWriterTest, SilentMovieHasNoSoundStream)
{
    movietool::MovieWriteSpec spec;
    // A rate of 0 asks for a movie without sound and is valid, unlike the negative rate refused in
    // the test below.
    spec.sampleRate = 0;
    spec.frames = 12;
    std::string error;
    ASSERT_TRUE(movietool::WriteMovie(m_dir.file("opening.mkv"), spec, &error)) << error;
    MoviePlayerOpen("opening.mkv");
    const MoviePlayerStatus st = MoviePlayerGetStatus();
    ASSERT_TRUE(st.hasInput);
    EXPECT_FALSE(st.hasAudio);
    EXPECT_EQ(st.frameCount, 12);
}

TEST(MovieWriter, RefusesSizesAndRatesItCannotWrite)
{
    struct Case {
        int width, height, fps, frames, rate;
        const char* why;
    };
    // Each row breaks a single rule and keeps the other values valid, so a refusal can be put down
    // to the reason named.
    const Case cases[] = {
        {63, 48, 10, 5, 0, "odd width"},   {64, 47, 10, 5, 0, "odd height"}, {0, 48, 10, 5, 0, "no width"},
        {64, 48, 0, 5, 0, "no frame rate"}, {64, 48, 10, 0, 0, "no frames"},  {64, 48, 10, 5, -1, "negative rate"},
    };
    for (const Case& c : cases) {
        const movietool::MovieWriteSpec spec{c.width, c.height, c.fps, c.frames, c.rate, 440};
        std::string error;
        // The folder doesn't exist, yet the error is about the settings: they are checked before
        // the file is created.
        EXPECT_FALSE(movietool::WriteMovie("/nonexistent-folder/x.mkv", spec, &error)) << c.why;
        EXPECT_EQ(error, "bad movie size, rate or length") << c.why;
    }
    std::string error;
    // The default settings pass that check, so the same path now fails at creating the file and
    // the message names it.
    EXPECT_FALSE(movietool::WriteMovie("/nonexistent-folder/x.mkv", movietool::MovieWriteSpec{}, &error));
    EXPECT_NE(error.find("cannot create /nonexistent-folder/x.mkv"), std::string::npos) << error;
}

}  // namespace
