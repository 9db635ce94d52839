// STAND-IN: see game_main.h.
#include "tests/program/test_game/game_main.h"

#include "platform/frame/view.h"
#include "platform/nitro/os/pad.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_system.h"

namespace {
bool g_started = false;
// Counts drawn frames only: the start-up call returns before the increment, so three calls of
// sysMainFrame leave 2 here.
u32 g_frames = 0;
void (*g_hook)() = nullptr;
}  // namespace

void gmSetStartAtLobby(bool) {}

void sysMainFrame()
{
    if (!g_started) {
        g_started = true;
        ds::CSystem::instance().initialize();
        ds::CSystem::instance().setFrameRate(30);
        ds::CClock::instance().start();
        return;
    }
    ++g_frames;
    OS_FillRect(0, 0, kFrameWidth, kFrameHeight, kStandinBackground);
    OS_FillRect(220, 140, 40, 40, ReadPadKeys() != 0 ? kStandinSquarePressed : kStandinSquare);
    // Runs after the count and both fills, so a hook sees its own frame already counted and can
    // draw over the picture.
    if (g_hook) {
        g_hook();
    }
}

u32 standinGameFrameCount() { return g_frames; }

void standinSetFrameHook(void (*hook)()) { g_hook = hook; }

// Clears only this file's state; the next sysMainFrame call goes through the engine start-up again
// and draws nothing.
void standinResetGame()
{
    g_hook = nullptr;
    g_started = false;
    g_frames = 0;
}
