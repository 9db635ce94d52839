// The pause menu and the quit dialog: opening, closing and building them over the frozen
// game frame. The navigation between their items is the main loop's.
//
// The frame installs an OverlayHost at start-up (before the first OS_TogglePauseMenu) that
// gives the main loop's shared state and its suspend, resume and movie queries. It calls
// OS_KeepShownFrame right before every SDL_GL_SwapWindow of a game frame, with gameContext
// current: the frame is kept on the GPU side (the back buffer's content after a swap is
// undefined) and read back only when an overlay opens, as its frozen frame. The frozen
// pixels are bottom-up, as GL reads them; the presentation flips them vertically.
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

// Keeps the back buffer of the current context (the window's size) as the frame the next
// overlay freezes; a GPU-side copy, no read-back.
void OS_KeepShownFrame();
// Forgets the kept frame (the overlay then freezes a black frame). Called with the game
// context current before that context is deleted.
void OS_ForgetShownFrame();
// Whole-frame read-backs so far: one per overlay opening that follows a game frame.
u32 OS_ShownFrameReadBacks();
