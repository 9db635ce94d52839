// STAND-IN for the game's per-frame entry until the game itself is built
// (orv_standin_game_main), and the small test game the frame's tests run. Its first call
// initialises the engine's system object (which registers the vertical-blank handler),
// sets the frame rate of 30 and starts the play-time clock; later calls draw a fixed test
// picture.
#pragma once

#include "platform/base/types.h"

// The game's per-frame entry, called once per handheld frame by the platform.
void sysMainFrame();
// The program's --lobby option; the test game has no lobby and keeps nothing.
void gmSetStartAtLobby(bool on);

// Stand-in only: frames run so far, and back to the not-started state (tests).
u32 standinGameFrameCount();
void standinResetGame();
// Stand-in only: called inside every frame after the first, after the test picture (tests).
void standinSetFrameHook(void (*hook)());

// Colours of the test picture: the frame background and a 40x40 square at (220, 140)
// that turns to the pressed colour while any pad button is held.
inline constexpr u32 kStandinBackground = 0x203060FF;
inline constexpr u32 kStandinSquare = 0xFFFFFFFF;
inline constexpr u32 kStandinSquarePressed = 0xFF8000FF;
