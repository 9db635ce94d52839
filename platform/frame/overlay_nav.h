// Navigation inside the pause menu and the quit dialog, driven by the buttons released in
// an iteration. Each accepted action is debounced: at most one per 200 ms.
#pragma once

#include "platform/base/types.h"
#include "platform/frame/frame_state.h"

namespace frame {

inline constexpr u32 kOverlayDebounceMs = 200;

struct OverlayEffects {
    s32 (*showPauseMenu)();  // rebuilds the pause menu (kind 0)
    s32 (*showQuitConfirm)();  // builds the quit dialog (kind 1)
    void (*closeOverlay)();    // closes the overlay and resumes the game
    bool (*moviePlaying)();
};

// One iteration's navigation for the open overlay; `now` is the iteration's start tick.
void NavigateOverlay(FrameState& state, u32 released, u32 now, const OverlayEffects& effects);

}  // namespace frame
