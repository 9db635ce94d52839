// One game step of the platform: the game's handheld frame with its fixed GL state, the
// vertical-blank work, brightness and window masks, touch and sound updates; and the
// suspend/resume pair used while the game does not step.
#pragma once

#include "platform/base/types.h"

// One game step; gameContext must be current. The argument is ignored.
void OS_GameFrame(int unused);
// Pauses sound, stops the game clock, releases glyph and texture GL objects.
void OS_SuspendGame();
// Resumes sound, restarts the clock (suspended time not counted), rebuilds glyph atlases.
void OS_ResumeGame();
// Calls the registered vertical-blank handler when one is set.
void OS_RunVBlankHandler();
// Master brightness and window-0 masking over the whole frame.
void GX_DrawMainOverlay();

namespace frame {
// The tick source: returns its argument + 1.
u64 OS_AdvanceTick(u64 tick);
// Handheld frames run so far.
u64 GameFrameTick();
// Whether the game clock is running (as the frame keeps it).
bool IsGameClockRunning();
// Forgets the one-time set-up and the clock flag (tests).
void ResetGameFrame();
}  // namespace frame
