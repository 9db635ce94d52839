// The main loop with the real movie player playing a short generated movie: skips from the
// keyboard, the pad word and the controller, focus pausing, and the return to game steps at
// the end of the file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/frame/config.h"
#include "program/device.h"
#include "platform/frame/frame_state.h"
#include "program/game_frame.h"
#include "platform/frame/input.h"
#include "program/main_loop.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "platform/port/data_tree.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/program/loop_fixture.h"
#include "tests/platform/movie/movie_files.h"
#include "tests/program/test_game/game_main.h"

namespace {

namespace fs = std::filesystem;
using namespace frame;

constexpr int kMaxMovieIterations = 200;  // far beyond the movie's length: a stuck movie fails

using looptest::PushKey;
using looptest::PushWindowEvent;

class MainLoopMovieTest : public looptest::LoopFixture {
protected:
    // One movie for the whole suite: 12 pictures at 20 per second with a tone.
    static void SetUpTestSuite()
    {
        if (!movie_test::HaveFfmpeg()) {
            return;
        }
        s_dir = std::make_unique<movie_test::ScratchDir>();
        movie_test::MovieSpec spec;
        spec.segments = {{"red", 0.3}, {"blue", 0.3}};
        spec.fps = 20;
        s_made = movie_test::MakeMovie(spec, s_dir->file("opening.mkv"));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        PrepareHome("orv-frame-movie-");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The window need not have the focus on the shared display to get device events.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    }

    void TearDown() override
    {
        if (virtualIndex_ >= 0) {
            SDL_JoystickDetachVirtual(virtualIndex_);
        }
        if (started_) {
            MoviePlayerStop();
            while (Mix_QuerySpec(nullptr, nullptr, nullptr) > 0) {
                Mix_CloseAudio();
            }
            Mix_Quit();
            OS_SetDataRoot(nullptr);
            StopLoop();
        }
        fs::remove_all(home_);
    }

    // Starts the frame and runs its first (start-up) game step; false without a display.
    bool Start() { return StartLoop(true); }

    // Opens the movie in the data tree and starts it as the game does.
    void PlayMovie()
    {
        OS_SetDataRoot(s_dir->path().c_str());
        MoviePlayerInit();
        MoviePlayerOpen("opening.mkv");
        ASSERT_TRUE(MoviePlayerGetStatus().hasInput);
        MoviePlayerResume();
        ASSERT_TRUE(MoviePlayerIsPlaying());
        framesBefore_ = standinGameFrameCount();
    }

    // The movie has been stopped (released, not paused) after `gameSteps` game steps since
    // it started; every further iteration steps the game again.
    void ExpectStoppedThenGameSteps(u32 gameSteps)
    {
        EXPECT_FALSE(MoviePlayerIsPlaying());
        EXPECT_FALSE(MoviePlayerGetStatus().hasInput);
        EXPECT_EQ(standinGameFrameCount(), framesBefore_ + gameSteps);
        EXPECT_FALSE(State().overlayOpen);
        EXPECT_TRUE(State().running);
        EXPECT_EQ(ds::CClock::instance().state(), 0u);
        EXPECT_TRUE(Run(2));
        EXPECT_EQ(standinGameFrameCount(), framesBefore_ + gameSteps + 2);
    }

    static std::unique_ptr<movie_test::ScratchDir> s_dir;
    static bool s_made;
    int virtualIndex_ = -1;
    u32 framesBefore_ = 0;
};

std::unique_ptr<movie_test::ScratchDir> MainLoopMovieTest::s_dir;
bool MainLoopMovieTest::s_made = false;

#define START_OR_SKIP()                                              \
    if (!movie_test::HaveFfmpeg()) {                                 \
        GTEST_SKIP() << "the ffmpeg command is not installed";       \
    }                                                                \
    ASSERT_TRUE(s_made) << "ffmpeg could not make the test movie";   \
    if (!Start()) {                                                  \
        GTEST_SKIP() << "no display available";                      \
    }

TEST_F(MainLoopMovieTest, MovieStepsReplaceGameStepsUntilTheEndOfTheFile)
{
    START_OR_SKIP();
    PlayMovie();
    testing::internal::CaptureStdout();
    int iterations = 0;
    while (MoviePlayerIsPlaying() && iterations < kMaxMovieIterations) {
        ASSERT_TRUE(Run(1));
        ++iterations;
        // Movie steps draw with the renderer's context; no game step runs.
        EXPECT_EQ(SDL_GL_GetCurrentContext(), State().rendererContext);
        EXPECT_EQ(standinGameFrameCount(), framesBefore_);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(MoviePlayerIsPlaying()) << "the movie never ended";
    // Every picture was shown before the end (12 pictures, each its own iteration).
    EXPECT_GE(iterations, 12);
    EXPECT_NE(out.find("movie end"), std::string::npos) << out;
    ExpectStoppedThenGameSteps(0);  // the iteration that ended the movie stepped no game
    EXPECT_EQ(State().frameRate, 30);
}

// Keys held while the movie plays: the menu key stops it outright; A, B, X and Y stop it
// through the pad word; other pad buttons leave it playing.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    u32 padBit;  // 0: the menu key
    bool skips;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MovieKeyTest : public MainLoopMovieTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(MovieKeyTest, KeySkipsOnlyWithTheSkipButtons)
{
    START_OR_SKIP();
    const KeyCase c = GetParam();
    PlayMovie();
    ASSERT_TRUE(Run(1));
    ASSERT_TRUE(MoviePlayerIsPlaying());
    PushKey(c.key, true);
    ASSERT_TRUE(Run(1));
    if (c.padBit != 0) {
        EXPECT_EQ(OS_GetPadWord(), c.padBit);
    }
    if (!c.skips) {
        EXPECT_TRUE(MoviePlayerIsPlaying());
        EXPECT_TRUE(MoviePlayerGetStatus().hasInput);
        EXPECT_EQ(standinGameFrameCount(), framesBefore_);
        return;
    }
    // Stopped before the frame step: that same iteration is a game step again.
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_EQ(standinGameFrameCount(), framesBefore_ + 1);
    PushKey(c.key, false);
    ASSERT_TRUE(Run(1));
    // The menu key never reaches the pause menu while a movie plays.
    EXPECT_FALSE(State().overlayOpen);
    ExpectStoppedThenGameSteps(2);
}

INSTANTIATE_TEST_SUITE_P(Keys, MovieKeyTest,
                         testing::Values(KeyCase{"MenuKey", SDLK_ESCAPE, 0, true},
                                         KeyCase{"PadA", SDLK_BACKSPACE, kPadA, true},
                                         KeyCase{"PadB", SDLK_RETURN, kPadB, true},
                                         KeyCase{"PadX", SDLK_TAB, kPadX, true},
                                         KeyCase{"PadY", SDLK_c, kPadY, true},
                                         KeyCase{"PadL", SDLK_z, kPadL, false},
                                         KeyCase{"PadUp", SDLK_UP, kPadUp, false}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Any controller button stops the movie: the press itself is taken by the skip, so it neither
// reaches the pad word nor (for the menu button) the pause menu.
class MovieControllerTest : public MainLoopMovieTest,
                            public testing::WithParamInterface<SDL_GameControllerButton> {};

TEST_P(MovieControllerTest, ControllerButtonStopsTheMovie)
{
    START_OR_SKIP();
    virtualIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(virtualIndex_, 0) << SDL_GetError();
    ASSERT_TRUE(Run(1));  // the hot-plug step opens it
    ASSERT_TRUE(IsDeviceOpen());
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(OpenDeviceInstanceId());
    ASSERT_NE(joystick, nullptr);
    PlayMovie();
    ASSERT_TRUE(Run(1));
    ASSERT_TRUE(MoviePlayerIsPlaying());

    SDL_JoystickSetVirtualButton(joystick, GetParam(), 1);
    ASSERT_TRUE(Run(1));
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_EQ(standinGameFrameCount(), framesBefore_ + 1);
    EXPECT_EQ(OS_GetPadWord(), 0u);
    EXPECT_FALSE(State().overlayOpen);
    SDL_JoystickSetVirtualButton(joystick, GetParam(), 0);
    ASSERT_TRUE(Run(1));
    EXPECT_FALSE(State().overlayOpen);
    ExpectStoppedThenGameSteps(2);
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MovieControllerTest,
                         testing::Values(SDL_CONTROLLER_BUTTON_A,       // a pad button (B)
                                         SDL_CONTROLLER_BUTTON_START,   // the menu button
                                         SDL_CONTROLLER_BUTTON_LEFTSTICK),  // assigned to nothing
                         [](const testing::TestParamInfo<SDL_GameControllerButton>& info) {
                             return std::string(SDL_GameControllerGetStringForButton(info.param));
                         });

TEST_F(MainLoopMovieTest, FocusLossPausesTheMovieWithoutSuspendingTheGame)
{
    START_OR_SKIP();
    OS_Config().pauseOnFocusLoss = true;
    PlayMovie();
    ASSERT_TRUE(Run(2));
    const u32 steppedBefore = MoviePlayerGetStatus().framesStepped;
    ASSERT_GE(steppedBefore, 2u);

    testing::internal::CaptureStdout();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Run(1));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(State().running);
    EXPECT_TRUE(State().moviePausedByFocus);
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_TRUE(MoviePlayerGetStatus().hasInput);  // paused, not released
    EXPECT_NE(out.find("FOCUS LOST"), std::string::npos) << out;
    EXPECT_NE(out.find("stop_movie"), std::string::npos) << out;
    EXPECT_EQ(out.find("release_movie_objects"), std::string::npos) << out;
    // The game was never suspended: its clock keeps running and no step ran.
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    EXPECT_TRUE(IsGameClockRunning());

    ASSERT_TRUE(Run(3));  // idle: neither the movie nor the game steps
    EXPECT_EQ(MoviePlayerGetStatus().framesStepped, steppedBefore);
    EXPECT_EQ(standinGameFrameCount(), framesBefore_);

    testing::internal::CaptureStdout();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Run(1));
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(State().running);
    EXPECT_FALSE(State().moviePausedByFocus);
    EXPECT_TRUE(MoviePlayerIsPlaying());
    EXPECT_NE(out.find("FOCUS GAINED"), std::string::npos) << out;
    EXPECT_NE(out.find("start_movie"), std::string::npos) << out;
    // It goes on from where it stopped, in the same iteration, with no game resume.
    EXPECT_EQ(MoviePlayerGetStatus().framesStepped, steppedBefore + 1);
    EXPECT_EQ(standinGameFrameCount(), framesBefore_);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    EXPECT_TRUE(IsGameClockRunning());

    // Hidden and shown act as focus lost and gained.
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(Run(1));
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_TRUE(State().moviePausedByFocus);
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    ASSERT_TRUE(Run(1));
    EXPECT_TRUE(MoviePlayerIsPlaying());

    int iterations = 0;
    while (MoviePlayerIsPlaying() && iterations < kMaxMovieIterations) {
        ASSERT_TRUE(Run(1));
        ++iterations;
    }
    ASSERT_FALSE(MoviePlayerIsPlaying()) << "the resumed movie never ended";
    ExpectStoppedThenGameSteps(0);
    OS_Config().pauseOnFocusLoss = false;
}

}  // namespace
