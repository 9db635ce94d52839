#include "program/main_loop.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/frame/config.h"
#include "program/read_config.h"
#include "program/device.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "platform/frame/text_input.h"
#include "platform/frame/view.h"
#include "platform/movie/movie_player.h"
#include "platform/overlay/menu_strings.h"
#include "platform/overlay/pause_menu.h"
#include "platform/port/data_folder.h"
#include "platform/port/language.h"
#include "platform/store/steam_manager.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/program/loop_fixture.h"
#include "tests/program/test_game/game_main.h"

namespace {

namespace fs = std::filesystem;
using namespace frame;

using looptest::DropDisplayWindowEvents;
using looptest::PushKey;
using looptest::PushWindowEvent;

class MainLoopTest : public looptest::LoopFixture {
protected:
    void SetUp() override { PrepareHome("orv-frame-loop-"); }
    void TearDown() override
    {
        if (started_) StopLoop();
        fs::remove_all(home_);
    }

    // Starts the frame; false (test skipped) when no display is there.
    bool Start() { return StartLoop(false); }

    // Presses and releases a key across iterations, after the overlay debounce.
    void Tap(SDL_Keycode sym)
    {
        SDL_Delay(220);
        PushKey(sym, true);
        Run(1);
        PushKey(sym, false);
        Run(1);
    }
};

#define START_OR_SKIP()                            \
    if (!Start()) {                                \
        GTEST_SKIP() << "no display available";    \
    }

TEST_F(MainLoopTest, DefaultWindowRunsGameStepsAndQuitsOnSdlQuit)
{
    START_OR_SKIP();
    FrameState& s = State();
    EXPECT_STREQ(SDL_GetWindowTitle(s.window), "Orvane");
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_NE(s.gameContext, s.rendererContext);
    const ViewportRect r = WindowLetterbox();
    EXPECT_EQ(r.x, 40);
    EXPECT_EQ(r.width, 720);

    EXPECT_TRUE(Run(3));
    EXPECT_EQ(standinGameFrameCount(), 3u);  // the first iteration started the game
    EXPECT_EQ(s.frameRate, 30);

    PushKey(SDLK_RETURN, true);
    Run(1);
    EXPECT_EQ(OS_GetPadWord(), kPadB);
    EXPECT_EQ(OS_GetPresentedPadWord(), kPadB);
    PushKey(SDLK_RETURN, false);
    Run(1);
    EXPECT_EQ(OS_GetPresentedPadWord(), 0u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Run(1));
}

TEST_F(MainLoopTest, AltF4Quits)
{
    START_OR_SKIP();
    PushKey(SDLK_F4, true, KMOD_RALT);
    EXPECT_FALSE(Run(1));
    State().quit = false;
    PushKey(SDLK_F4, true);  // F4 alone is an ordinary key
    EXPECT_TRUE(Run(1));
}

TEST_F(MainLoopTest, PauseMenuFreezesTheGameAndNavigates)
{
    START_OR_SKIP();
    FrameState& s = State();
    Run(2);
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    Run(1);
    ASSERT_TRUE(s.overlayOpen);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.overlayKind, kOverlayPause);
    EXPECT_EQ(ds::CClock::instance().state(), 1u);  // suspended
    const u32 frames = standinGameFrameCount();
    Run(3);
    EXPECT_EQ(standinGameFrameCount(), frames);
    EXPECT_NE(s.menuTexture, nullptr);

    Tap(SDLK_DOWN);
    EXPECT_EQ(s.selection, 1);
    Tap(SDLK_RETURN);  // "quit" item: the quit dialog
    EXPECT_EQ(s.overlayKind, kOverlayQuit);
    EXPECT_EQ(s.selection, 1);
    Tap(SDLK_BACKSPACE);  // cancel: back to the pause menu on item 1
    EXPECT_EQ(s.overlayKind, kOverlayPause);
    EXPECT_EQ(s.selection, 1);
    Tap(SDLK_UP);
    Tap(SDLK_RETURN);  // resume
    EXPECT_FALSE(s.overlayOpen);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    EXPECT_EQ(s.menuTexture, nullptr);
    EXPECT_EQ(s.inGameTexture, nullptr);
    Run(2);
    EXPECT_GT(standinGameFrameCount(), frames);
}

TEST_F(MainLoopTest, QuitDialogConfirmEndsTheLoop)
{
    START_OR_SKIP();
    FrameState& s = State();
    PushKey(SDLK_ESCAPE, true);
    Run(1);
    Tap(SDLK_UP);
    Tap(SDLK_RETURN);
    ASSERT_EQ(s.overlayKind, kOverlayQuit);
    Tap(SDLK_LEFT);
    EXPECT_EQ(s.selection, 0);
    SDL_Delay(220);
    PushKey(SDLK_RETURN, true);
    Run(1);
    PushKey(SDLK_RETURN, false);
    EXPECT_FALSE(Run(1));
}

TEST_F(MainLoopTest, TitleQuitRequestStayResumesTheGame)
{
    START_OR_SKIP();
    FrameState& s = State();
    OS_RequestQuitMenu(true);
    Run(1);
    ASSERT_TRUE(s.overlayOpen);
    EXPECT_TRUE(s.quitDialogFromTitle);
    EXPECT_EQ(s.overlayKind, kOverlayQuit);
    EXPECT_EQ(s.selection, 0);
    EXPECT_FALSE(s.running);
    Tap(SDLK_RIGHT);  // "stay"
    Tap(SDLK_RETURN);
    EXPECT_FALSE(s.overlayOpen);
    EXPECT_FALSE(s.quitDialogFromTitle);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(MainLoopTest, AltReturnTogglesFullscreenAndBack)
{
    START_OR_SKIP();
    FrameState& s = State();
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    PushKey(SDLK_RETURN, true, KMOD_LALT);
    Run(1);
    EXPECT_FALSE(OS_Config().windowed);
    EXPECT_EQ(OS_GetWindowWidth(), desktop.w);
    EXPECT_EQ(OS_GetWindowHeight(), desktop.h);
    EXPECT_EQ(OS_GetPadWord(), 0u);  // Alt+Return plays no button
    if (desktop.w == 1280 && desktop.h == 1024) {
        const ViewportRect full = WindowLetterbox();  // 3:2 inside 5:4
        EXPECT_EQ(full.x, 0);
        EXPECT_EQ(full.y, 85);
        EXPECT_EQ(full.width, 1280);
        EXPECT_EQ(full.height, 853);
    }
    PushKey(SDLK_RETURN, true, KMOD_LALT);
    Run(1);
    EXPECT_TRUE(OS_Config().windowed);
    EXPECT_EQ(OS_GetWindowWidth(), 800);
    EXPECT_EQ(OS_GetWindowHeight(), 480);
    const ViewportRect r = WindowLetterbox();
    EXPECT_EQ(r.x, 40);
    EXPECT_EQ(r.width, 720);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);  // resumed after the switch
    EXPECT_TRUE(s.running);
    EXPECT_TRUE(Run(2));
}

TEST_F(MainLoopTest, FullscreenFromIniThenBackToTheConfiguredWindow)
{
    std::ofstream(home_ / "orvane" / "ORV.ini") << "[Video]\nWidth = 640\nHeight = 400\nFullscreen = 1\n";
    START_OR_SKIP();
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    EXPECT_NE(SDL_GetWindowFlags(State().window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(OS_GetWindowWidth(), desktop.w);
    EXPECT_EQ(OS_GetWindowHeight(), desktop.h);
    PushKey(SDLK_RETURN, true, KMOD_RALT);
    Run(1);
    int w = 0, h = 0;
    SDL_GetWindowSize(State().window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(OS_GetWindowWidth(), 640);
    const ViewportRect r = WindowLetterbox();  // 640x400 is wider than 3:2: 600x400
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.width, 600);
    EXPECT_EQ(r.height, 400);
}

TEST_F(MainLoopTest, FullscreenSwitchWhileIdleKeepsTheGameSuspended)
{
    START_OR_SKIP();
    SDL_SetEventFilter(DropDisplayWindowEvents, nullptr);
    OS_Config().pauseOnFocusLoss = true;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Run(1);
    ASSERT_FALSE(State().running);
    PushKey(SDLK_RETURN, true, KMOD_LALT);
    Run(1);
    EXPECT_EQ(ds::CClock::instance().state(), 1u);
    PushKey(SDLK_RETURN, true, KMOD_LALT);
    Run(1);
    EXPECT_EQ(ds::CClock::instance().state(), 1u);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Run(1);
    EXPECT_TRUE(State().running);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);
    OS_Config().pauseOnFocusLoss = false;
}

TEST_F(MainLoopTest, FocusLossSuspendsOnlyWhenConfigured)
{
    START_OR_SKIP();
    SDL_SetEventFilter(DropDisplayWindowEvents, nullptr);
    FrameState& s = State();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Run(1);
    EXPECT_TRUE(s.running);  // pause on focus loss is off

    OS_Config().pauseOnFocusLoss = true;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    Run(1);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(ds::CClock::instance().state(), 1u);
    const u32 frames = standinGameFrameCount();
    Run(2);
    EXPECT_EQ(standinGameFrameCount(), frames);  // idle: nothing steps
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Run(1);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(ds::CClock::instance().state(), 0u);

    // With the pause menu open, focus changes do nothing.
    PushKey(SDLK_ESCAPE, true);
    Run(1);
    ASSERT_TRUE(s.overlayOpen);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Run(1);
    EXPECT_FALSE(s.running);
    OS_Config().pauseOnFocusLoss = false;
}

TEST_F(MainLoopTest, MoviePlayingTakesSkipKeysAndMenuKey)
{
    START_OR_SKIP();
    FrameState& s = State();
    // A movie without input plays until its first step, which ends it ("movie end"). A skip
    // stops it before that step.
    MoviePlayerResume();
    ASSERT_TRUE(MoviePlayerIsPlaying());
    PushKey(SDLK_ESCAPE, true);  // stops the movie instead of opening the menu
    testing::internal::CaptureStdout();
    Run(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_FALSE(s.overlayOpen);
    EXPECT_NE(out.find("release_movie_objects"), std::string::npos) << out;
    EXPECT_EQ(out.find("movie end"), std::string::npos) << out;

    MoviePlayerResume();
    PushKey(SDLK_TAB, true);  // X (0x0400) skips
    testing::internal::CaptureStdout();
    Run(1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_EQ(out.find("movie end"), std::string::npos) << out;
    PushKey(SDLK_TAB, false);

    MoviePlayerResume();  // no skip: the step ends it
    testing::internal::CaptureStdout();
    Run(1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(MoviePlayerIsPlaying());
    EXPECT_NE(out.find("movie end"), std::string::npos) << out;
    EXPECT_TRUE(Run(1));
}

TEST_F(MainLoopTest, TextInputEventsFillTheBuffer)
{
    START_OR_SKIP();
    OS_ToggleTextInput("");
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xC3\xA9t");
    SDL_PushEvent(&e);
    Run(1);
    EXPECT_STREQ(OS_GetTextInput(), "\xC3\xA9t");
    PushKey(SDLK_BACKSPACE, true);
    Run(1);
    EXPECT_STREQ(OS_GetTextInput(), "\xC3\xA9");
    PushKey(SDLK_RETURN, true);
    Run(1);
    EXPECT_FALSE(OS_IsTextInputActive());
    EXPECT_EQ(OS_GetPadWord(), 0u);
}

TEST_F(MainLoopTest, VirtualControllerHotPlugAndStick)
{
    // Tests share one display: the window need not have the focus to get device events.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    START_OR_SKIP();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Run(1);  // plugged in: opened by the hot-plug step
    ASSERT_TRUE(IsDeviceOpen());
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(OpenDeviceInstanceId());
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, 0, 25000);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Run(2);
    EXPECT_EQ(OS_GetPadWord(), kPadRight | kPadB);
    SDL_JoystickSetVirtualAxis(joystick, 0, 0);
    Run(2);
    EXPECT_EQ(OS_GetPadWord(), kPadB);
    // The stick counts beyond a tenth of 20,000 either way: 20,000 is not a direction.
    SDL_JoystickSetVirtualAxis(joystick, 0, 20000);
    SDL_JoystickSetVirtualAxis(joystick, 1, -20001);
    Run(2);
    EXPECT_EQ(OS_GetPadWord(), kPadUp | kPadB);
    SDL_JoystickSetVirtualAxis(joystick, 0, 20001);
    SDL_JoystickSetVirtualAxis(joystick, 1, 20001);
    Run(2);
    EXPECT_EQ(OS_GetPadWord(), kPadRight | kPadDown | kPadB);
    SDL_JoystickSetVirtualAxis(joystick, 0, -20001);
    SDL_JoystickSetVirtualAxis(joystick, 1, 0);
    Run(2);
    EXPECT_EQ(OS_GetPadWord(), kPadLeft | kPadB);
    // Unplugged: closed, and its held buttons are released.
    SDL_JoystickDetachVirtual(index);
    Run(2);
    EXPECT_FALSE(IsDeviceOpen());
    EXPECT_EQ(OS_GetPadWord(), 0u);
    StoreAxisValue(5, 32000);  // no device: ignored
}

TEST_F(MainLoopTest, OverlayPresentationFailureIsFatal)
{
    // The child process opens its own display connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    START_OR_SKIP();
    // A frozen frame that is missing makes SDL refuse the copy: the frame's fatal check.
    EXPECT_EXIT(
        {
            FrameState& s = State();
            s.running = false;
            s.overlayOpen = true;
            DestroyOverlayTextures();
            RunLoopIteration();
        },
        testing::ExitedWithCode(1),
        "VELTRA_ASSERT\\(SDL_RenderCopyEx\\(renderer, inGameTexture.*\\) failed at ORV_Win32, line: 2913");
}

// The game asks for nothing; the player's Alt+F4 arrives while a game frame runs.
void PressAltF4FromTheGame()
{
    PushKey(SDLK_F4, true, KMOD_LALT);
    standinSetFrameHook(nullptr);
}

TEST_F(MainLoopTest, WholeProgramRunsUntilAltF4AndShutsEverythingDown)
{
    if (SDL_VideoInit(nullptr) != 0) {
        GTEST_SKIP() << "no display available";
    }
    SDL_VideoQuit();
    // Focus changes of the shared display stay out of this run.
    std::ofstream(home_ / "orvane" / "ORV.ini") << "[Video]\nWidth = 800\nHeight = 480\nFullscreen = 0\nPause = 0\n";
    OS_Config() = Config();
    State() = FrameState();
    ResetInput();
    standinResetGame();
    ds::CSystem::instance().reset();
    ds::CClock::instance() = ds::CClock();
    ASSERT_TRUE(SteamManager::instance().start());
    standinSetFrameHook(PressAltF4FromTheGame);
    // Should the game never step, a quit from outside ends the run instead of hanging it (after
    // a minute: a sanitizer build beside other work can take many seconds to start).
    std::atomic<bool> done{false};
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 1200 && !done; ++i) SDL_Delay(50);
        if (!done) {
            watchdogFired = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });

    EXPECT_EQ(RunProgram(), 0);
    done = true;
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "the game never pressed Alt+F4";
    EXPECT_EQ(standinGameFrameCount(), 2u);  // the start-up frame and the one that pressed the keys
    // Shut down: the window and its contexts, SDL itself and the store client.
    EXPECT_EQ(State().window, nullptr);
    EXPECT_EQ(State().renderer, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(SteamManager::instance().started());
    // The save path: the user folder, named by the store user's id, holds SAVE.BIN.
    const fs::path userFolder = home_ / "orvane" / std::to_string(SteamManager::instance().userId());
    EXPECT_EQ(std::string(OS_GetSaveFilePath()), (userFolder / "SAVE.BIN").string());
    EXPECT_TRUE(fs::is_directory(userFolder));
    standinSetFrameHook(nullptr);
}

TEST(MainLoopConfigTest, ReadConfigUsesIniInTheUserFolderAndClampsSizes)
{
    const fs::path home = fs::temp_directory_path() / ("orv-frame-ini-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "orvane");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    OS_Config() = Config();
    // The overlay labels beside the program: seven lines per language.
    const std::string menu = OS_GetProgramDirectory() + "menu.txt";
    {
        std::ofstream labels(menu, std::ios::binary);
        for (int language = 0; language < 3; ++language) {
            for (int line = 1; line <= 7; ++line) labels << "L" << language << "S" << line << "\r\n";
        }
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OS_ReadConfig());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, (home / "orvane" / "ORV.ini").string());
    EXPECT_EQ(OS_Config().width, 800);
    // Without ORV.ini the labels of language 0 are still read, so the overlay is readable.
    EXPECT_EQ(OS_GetMenuString(1), "L0S1");
    EXPECT_EQ(OS_GetMenuString(6), "L0S6");

    std::ofstream(home / "orvane" / "ORV.ini")
        << "[Video]\r\nWidth = 0\r\nHeight = 600\r\nFullscreen = 0\r\nPause = 1\r\n"
           "[Keyboard]\r\nLeft = 97\r\n";
    std::ofstream(home / "orvane" / "ORV.ini", std::ios::app)
        << "2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n[Joystick]\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n[Language]\r\n2\r\n";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(OS_ReadConfig());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(OS_Config().width, 800);
    EXPECT_EQ(OS_Config().height, 600);
    EXPECT_EQ(OS_GetKeyCode(0), 97);
    EXPECT_EQ(OS_GetKeyCode(1), 0x4000004F);  // "2" alone has no value
    EXPECT_EQ(OS_GetConfiguredLanguage(), 2);
    EXPECT_EQ(OS_GetMenuString(1), "L2S1");  // lines 15-21 of menu.txt
    EXPECT_EQ(OS_GetMenuString(7), "L2S7");
    std::remove(menu.c_str());
    OS_ReadMenuStrings(0);
    OS_SetConfiguredLanguage(0);
    ResetInput();
    OS_Config() = Config();
    fs::remove_all(home);
}

// A FIFO (no writer), a link to one, or a folder in ORV.ini's place: the start-up goes on at
// once with the defaults and one line that says why (a blocking read of the FIFO waited for
// ever, before the window).
TEST(MainLoopConfigTest, SpecialFileInPlaceOfTheIniIsReportedAndTheDefaultsStay)
{
    const fs::path home = fs::temp_directory_path() / ("orv-frame-ini-special-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "orvane");
    fs::create_directories(home / "elsewhere");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const fs::path ini = home / "orvane" / "ORV.ini";
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }},
        {"link to a fifo", [&] {
             ASSERT_EQ(::mkfifo((home / "elsewhere" / "pipe").c_str(), 0600), 0);
             ASSERT_EQ(::symlink((home / "elsewhere" / "pipe").c_str(), ini.c_str()), 0);
         }},
        {"folder", [&] { fs::create_directories(ini); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        OS_Config() = Config();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OS_ReadConfig());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ORV.ini not read: " + ini.string() + ": not a regular file\n");
        EXPECT_EQ(OS_Config().width, 800);
        fs::remove_all(ini);
        fs::remove_all(home / "elsewhere" / "pipe");
    }
    OS_Config() = Config();
    fs::remove_all(home);
}

}  // namespace
