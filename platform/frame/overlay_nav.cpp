/*
 * Drives the pause menu and the quit dialog from the buttons released, changing FrameState and
 * calling the OverlayEffects callbacks to show or close them. Buttons are tested in turn, and an
 * action that stamps the time blocks the debounced tests after it in the same call.
 */
#include "platform/frame/overlay_nav.h"

#include "platform/frame/input.h"

namespace frame {
namespace {

// Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10 is
// 32 ms.
bool Debounced(const FrameState& s, u32 now) { return now - s.lastOverlayActionMs > kOverlayDebounceMs; }

// Buttons still held count as new presses at the next RebuildPadWord, which then compares with an
// empty word.
void ClearPadAfterClose()
{
    OS_SetPadWord(0);
    OS_SetTriggerAccumulator(0);
}

void NavigatePauseMenu(FrameState& s, u32 released, u32 now, const OverlayEffects& fx)
{
    if ((released & (kPadDown | kPadUp)) && Debounced(s, now)) {
        s.selection = 1 - s.selection;
        fx.showPauseMenu();
        s.lastOverlayActionMs = now;
    }
    if ((released & kPadB) && Debounced(s, now)) {
        // Entry 1 asks for confirmation to quit; entry 0 closes the menu, unless a movie is
        // playing.
        if (s.selection == 1) {
            s.selection = 1;
            fx.showQuitConfirm();
        } else if (!fx.moviePlaying()) {
            fx.closeOverlay();
        }
        s.lastOverlayActionMs = now;
    }
    // Kept without the debounce test, as the pause menu always behaved.
    if (released & kPadA) {
        if (!fx.moviePlaying()) {
            fx.closeOverlay();
        }
        s.lastOverlayActionMs = now;
        OS_SetPadWord(0);
    }
}

void LeaveTitleQuitDialog(FrameState& s, const OverlayEffects& fx)
{
    s.titleQuitRequest = false;
    s.quitDialogFromTitle = false;
    fx.closeOverlay();
    ClearPadAfterClose();
}

void NavigateQuitDialog(FrameState& s, u32 released, u32 now, const OverlayEffects& fx)
{
    if ((released & (kPadRight | kPadLeft)) && Debounced(s, now)) {
        s.selection = 1 - s.selection;
        fx.showQuitConfirm();
        s.lastOverlayActionMs = now;
    }
    if ((released & kPadB) && Debounced(s, now)) {
        // Here 0 means quit and 1 means go back.
        if (s.selection == 0) {
            s.quit = true;
        } else if (s.quitDialogFromTitle) {
            LeaveTitleQuitDialog(s, fx);
        } else {
            // Puts the cursor on the pause menu entry that leads to this dialog.
            s.selection = 1;
            fx.showPauseMenu();
        }
        s.lastOverlayActionMs = now;
    }
    if ((released & kPadA) && Debounced(s, now)) {
        if (s.quitDialogFromTitle) {
            LeaveTitleQuitDialog(s, fx);  // the last action time stays
        } else {
            s.selection = 1;
            fx.showPauseMenu();
            s.lastOverlayActionMs = now;
        }
    }
}

}  // namespace

void NavigateOverlay(FrameState& state, u32 released, u32 now, const OverlayEffects& effects)
{
    if (!state.overlayOpen) {
        return;
    }
    if (state.overlayKind == kOverlayQuit) {
        NavigateQuitDialog(state, released, now, effects);
    } else {
        NavigatePauseMenu(state, released, now, effects);
    }
}

}  // namespace frame
