// The game's per-frame entry and its start-up.
#pragma once

#include "platform/base/types.h"

// The platform calls it once per handheld frame: the first call starts the game up and
// makes the first part current, every later call runs one frame of the part system.
void sysMainFrame();

// The start-up: devices, heaps, sound, game parameters, part registry, master data, backup
// manager, clock, loaders, event state, achievements and the monster reference, in a fixed
// order. Runs once.
void gmInitialize();
// Makes part gmGetFirstPartId() current (the argument is not used).
void gmStartFirstPart(u32 id);
// One frame of the part system; a soft reset returns to part 23.
void gmUpdate();
// The first part and soft-reset target: the backup check (23).
s32 gmGetFirstPartId();
// Registers the game's 32 parts.
void gmRegisterAllParts();
// The developers' start: with on, the backup check hands over to the debug lobby (part 0)
// instead of the company logo. Set before the first frame (the program's --lobby option).
void gmSetStartAtLobby(bool on);

// Observer of the start-up steps: called with each step's name before it runs (a debug
// aid; null removes it).
using StartupStepObserver = void (*)(const char* step);
void gmSetStartupObserver(StartupStepObserver observer);
// The number of the start-up's steps.
u32 gmGetStartupStepCount();
// The next sysMainFrame runs the start-up again (tests).
void gmResetStarted();
