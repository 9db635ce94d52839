// What the interactive target choice reads and drives of the battle overlay: this frame's
// input (buttons, pad, list pick, taps, swipes) and the presentation (hand cursors on the
// targets, the target list, the buttons, gauges, sounds, the status display's reset). The
// battle installs an adapter over the HUD; tests put a recording double in.
#pragma once

#include "platform/base/types.h"

namespace btl {

class TargetChoiceHud {
public:
    // HUD button kinds.
    enum Button : s32 { kButtonBack = 4, kButtonSide = 6, kButtonAll = 7 };
    enum Pad : s32 { kPadL = 0, kPadLeft = 1, kPadRight = 2 };
    enum Sound : s32 { kSoundRefuse = 0, kSoundConfirm = 1, kSoundBack = 2, kSoundCursor = 3 };
    // Swipes toward the other side.
    static constexpr s32 kGestureToMonsters = 7;
    static constexpr s32 kGestureToParty = 8;
    static constexpr s32 kAllEntry = 100;
    enum Highlight : s32 { kHidden = 0, kBlinking = 1, kSteady = 2 };

    virtual ~TargetChoiceHud() = default;

    // ---- input of this frame
    virtual bool buttonTriggered(s32 kind) const = 0;
    virtual bool padTriggered(s32 key) const = 0;
    // The list entry confirmed this frame: a fighter id, 100 for all, -1 none.
    virtual s32 listPick() const = 0;
    virtual bool tapped() const = 0;
    // The fighter under this frame's tap, -1 none.
    virtual s32 fighterPick() const = 0;
    virtual s32 gesture() const = 0;
    // The list is not scrolling.
    virtual bool listIdle() const = 0;

    // ---- presentation
    virtual void playSound(s32 sound) = 0;
    // The hand cursor (3 + id) of a fighter.
    virtual void setHighlight(s32 id, s32 highlight) = 0;
    virtual void hideAllHandCursors() = 0;
    // The target list of a mode: entries (fighter ids, 100 for all) with their allowed marks.
    virtual void showTargetList(s32 mode, const s32* ids, const bool* allowed, s32 count, s32 selectedId) = 0;
    // Buttons of group 1 for the mode, with the side switch and all choice allowed or not.
    virtual void setButtons(s32 mode, bool sideAllowed, bool allAllowed) = 0;
    virtual void setAllMarker(bool on) = 0;
    virtual void removeButtons() = 0;
    // The party's HP or MP gauges over the present members (none: hidden).
    virtual void showPartyGauges(bool hp, bool mp) = 0;
    // The status display back to its resting state.
    virtual void resetStatus() = 0;
    // The battle layout (0-2).
    virtual s32 battleLayout() const = 0;
};

}  // namespace btl
