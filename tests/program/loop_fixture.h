// What the main-loop tests share: SDL events pushed as the tests' own, a scratch home with no
// ORV.ini, and starting and stepping the real loop with the frame's test game.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program/device.h"
#include "tests/support/main_loop_driver.h"
#include "tests/program/test_game/game_main.h"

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

class LoopFixture : public testing::Test {
protected:
    // A home folder of this process's own with no ORV.ini, and no message box on a fatal check.
    void PrepareHome(const std::string& tag) { home_ = PrepareLoopHome(tag); }

    // Starts the frame on the test game and runs its first (start-up) step; false when no
    // display is there. The display's own window events can be kept out from the start.
    bool StartLoop(bool dropDisplayWindowEvents)
    {
        if (!StartMainLoop(standinResetGame, dropDisplayWindowEvents)) return false;
        started_ = true;
        Run(1);
        return true;
    }

    void StopLoop() { StopMainLoop(); }

    // Runs n iterations; returns false when one asked to quit.
    bool Run(int n) { return RunMainLoop(n); }

    std::filesystem::path home_;
    bool started_ = false;
};

}  // namespace looptest
