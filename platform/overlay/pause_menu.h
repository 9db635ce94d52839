// The pause menu and the quit dialog: opening, closing and building them over the frozen
// game frame. The navigation between their items is the main loop's.
//
// The frame installs an OverlayHost at start-up (before the first OS_TogglePauseMenu) that
// gives the main loop's shared state and its suspend, resume and movie queries. It calls
// OS_ProbeShownFrameKept before the first game frame of a new window (or window mode), and
// OS_KeepShownFrame right before every SDL_GL_SwapWindow of a game frame, with gameContext
// current. Where the back buffer keeps its content across swaps the shown frame stays there
// and nothing is done per frame (the loop calls OS_CoverShownFrame before anything else
// draws into the window); elsewhere it is copied on the GPU side. Either way it is read back
// only when an overlay opens, as its frozen frame. The frozen pixels are bottom-up, as GL
// reads them; the presentation flips them vertically.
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
// Finds out (three nearly black swaps) whether the game context's back buffer keeps its
// content across a swap; true when it does.
bool OS_ProbeShownFrameKept();
// Something other than a game frame is about to draw into the window (a movie, a new window
// size): a game frame kept in the back buffer is read back now, once, for the next overlay.
void OS_CoverShownFrame();
// Whole-frame read-backs so far: one per overlay opening that follows a game frame (and one
// per cover of a frame kept in the back buffer).
u32 OS_ShownFrameReadBacks();
// Whole-frame copies so far: one per game frame where the back buffer does not keep its
// content, none elsewhere.
u32 OS_ShownFrameCopies();
