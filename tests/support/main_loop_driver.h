// Starting and stepping the program's real main loop in a test process: a scratch home with
// no ORV.ini (unless the test writes one), the frame started as the program starts it, and
// iterations run one at a time. Used by the main-loop tests' fixture (over the frame's test
// game) and by the play-through sessions (over the game itself).
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/frame/config.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "program/main_loop.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"

namespace looptest {

// Keeps the display's own window events out (other tests' windows take the focus on a
// shared display); the tests' own events carry no window id.
inline int DropDisplayWindowEvents(void*, SDL_Event* e)
{
    return e->type == SDL_WINDOWEVENT && e->window.windowID != 0 ? 0 : 1;
}

// A home folder of this process's own (tag + process id) with an empty orvane/ folder, set
// as XDG_DATA_HOME; no message box on a fatal check. Returns the folder.
inline std::filesystem::path PrepareLoopHome(const std::string& tag)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "orvane");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    return home;
}

// Starts the frame with fresh loop, input, system and clock state, after resetGame (the
// linked game's own reset, may be null); runs no iteration. False when no display is there.
inline bool StartMainLoop(void (*resetGame)(), bool dropDisplayWindowEvents)
{
    if (SDL_VideoInit(nullptr) != 0) return false;
    SDL_VideoQuit();
    frame::OS_Config() = frame::Config();
    frame::State() = frame::FrameState();
    frame::ResetInput();
    if (resetGame) resetGame();
    ds::CSystem::instance().reset();
    ds::CClock::instance() = ds::CClock();
    frame::StartFrame();
    frame::OS_Config().pauseOnFocusLoss = false;  // the display's own focus events stay out
    if (dropDisplayWindowEvents) SDL_SetEventFilter(DropDisplayWindowEvents, nullptr);
    return true;
}

inline void StopMainLoop()
{
    SDL_SetEventFilter(nullptr, nullptr);
    frame::StopFrame();
}

// Runs n iterations; false when one asked to quit.
inline bool RunMainLoop(int n)
{
    for (int i = 0; i < n; ++i) {
        if (!frame::RunLoopIteration()) return false;
    }
    return true;
}

}  // namespace looptest
