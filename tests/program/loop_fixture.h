// What the main-loop tests share: SDL events pushed as the tests' own, a scratch home with no
// ORV.ini, and starting and stepping the real loop with the frame's test game.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/frame/config.h"
#include "program/device.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "program/main_loop.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"
#include "user/main/standin/game_main.h"

namespace looptest {

inline void PushKey(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Keeps the display's own window events out (other tests' windows take the focus on a
// shared display); the tests' own events carry no window id.
inline int DropDisplayWindowEvents(void*, SDL_Event* e)
{
    return e->type == SDL_WINDOWEVENT && e->window.windowID != 0 ? 0 : 1;
}

class LoopFixture : public testing::Test {
protected:
    // A home folder of this process's own with no ORV.ini, and no message box on a fatal check.
    void PrepareHome(const std::string& tag)
    {
        home_ = std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ / "orvane");
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    }

    // Starts the frame on the test game and runs its first (start-up) step; false when no
    // display is there. The display's own window events can be kept out from the start.
    bool StartLoop(bool dropDisplayWindowEvents)
    {
        if (SDL_VideoInit(nullptr) != 0) return false;
        SDL_VideoQuit();
        frame::OS_Config() = frame::Config();
        frame::State() = frame::FrameState();
        frame::ResetInput();
        standinResetGame();
        ds::CSystem::instance().reset();
        ds::CClock::instance() = ds::CClock();
        frame::StartFrame();
        started_ = true;
        frame::OS_Config().pauseOnFocusLoss = false;  // the display's own focus events stay out
        if (dropDisplayWindowEvents) SDL_SetEventFilter(DropDisplayWindowEvents, nullptr);
        Run(1);
        return true;
    }

    void StopLoop()
    {
        SDL_SetEventFilter(nullptr, nullptr);
        frame::StopFrame();
    }

    // Runs n iterations; returns false when one asked to quit.
    bool Run(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!frame::RunLoopIteration()) return false;
        }
        return true;
    }

    std::filesystem::path home_;
    bool started_ = false;
};

}  // namespace looptest
