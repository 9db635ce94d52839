// The program's frame: SDL set-up, the window with its two GL contexts, the main loop and
// the teardown.
#pragma once

#include "platform/base/types.h"

// SDL subsystems, the controller (device 0), PNG and TrueType, screen saver off.
void OS_InitSDL();
// Creates (or re-creates) the window, the overlay renderer and the game context.
void OS_CreateWindow();
// Alt+Return: switches between the windowed size and desktop fullscreen.
void OS_ToggleFullscreen();
// Releases textures, renderer, contexts, window and controller; screen saver back on.
void OS_Terminate();

namespace frame {
// Clears the loop flags as at start-up (quit, running, movie paused, text input,
// forced Return, title quit request).
void ResetLoopFlags();
// One iteration of the main loop; false once the quit flag is set.
bool RunLoopIteration();
// Start-up after the store client: save path, configuration, SDL, the window, the fatal
// message box (unless ORV_NO_MESSAGE_BOX is set) and the overlay's link to the loop.
void StartFrame();
// Shut-down before the store client: the sound bridge, then the platform.
void StopFrame();
// The whole program after the store client started: save path, configuration, SDL,
// window, loop, teardown. Returns the program's result.
int RunProgram();
}  // namespace frame
