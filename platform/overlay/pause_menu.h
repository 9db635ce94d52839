// The pause menu and the quit dialog: opening, closing and building them over the frozen
// game frame. The navigation between their items is the main loop's.
//
// The frame installs an OverlayHost at start-up (before the first OS_TogglePauseMenu) that
// gives the main loop's shared state and its suspend, resume and movie queries. It calls
// OS_KeepShownFrame right before every SDL_GL_SwapWindow of a game frame, with gameContext
// current: the kept copy is the frozen frame of the overlay (the back buffer's content after
// a swap is undefined). The kept pixels are bottom-up, as GL reads them; the presentation
// flips them vertically.
#pragma once

#include "platform/base/types.h"

namespace frame {
struct FrameState;
}

struct OverlayHost {
    frame::FrameState* state = nullptr;
    void (*suspendGame)() = nullptr;           // OS_SuspendGame (gameContext current)
    void (*resumeGame)() = nullptr;            // OS_ResumeGame (gameContext current)
    bool (*moviePlaying)() = nullptr;          // MoviePlayerIsPlaying; null: never
    void (*windowSize)(s32* w, s32* h) = nullptr;  // null: SDL_GetWindowSize
};

void OS_SetOverlayHost(const OverlayHost& host);
const OverlayHost& OS_GetOverlayHost();

// Opens (true) or closes (false) the pause menu; ignored while a movie plays.
void OS_TogglePauseMenu(bool open);
// Builds the pause menu's picture (overlay kind 0); 0, or -1 on an SDL failure.
s32 OS_ShowPauseMenu();
// Builds the quit dialog's picture (overlay kind 1 once complete); 0, or -1 on failure.
s32 OS_ShowQuitConfirm();
// Sets the title quit request that the main loop turns into the quit dialog.
void OS_RequestQuitMenu(bool request);

// Copies the back buffer of the current context (the window's size) as the frame the next
// overlay freezes.
void OS_KeepShownFrame();
// Forgets the kept frame (the overlay then freezes a black frame).
void OS_ForgetShownFrame();
// The kept frame: RGBA rows bottom-up, width x height; null (sizes 0) when none is kept.
const u8* OS_GetShownFrame(s32* width, s32* height);
