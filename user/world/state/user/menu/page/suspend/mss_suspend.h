// The suspend page: over the root page's screen, asks whether to suspend, writes the game to
// the suspend slot (slot 3) over frames, waits for a tap or a confirm key and ends the field
// through "goto_title". A suspend that fails is reported and leads back to the root page.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"

namespace world {

class MSSSuspend : public MenuSubState {
public:
    enum Phase : s32 { kAsk = 0, kChoose = 1, kSaving = 2, kWaitTap = 3, kLeave = 4, kFailed = 5 };
    static constexpr u32 kBgmFadeFrames = 15;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    s32 lastJingle() const { return m_jingle.last(); }

private:
    void stepSave();
    bool tapOrConfirm() const;

    s32 m_phase = kAsk;
    u8 m_saveStarted = 0;
    SlotJinglePlayer m_jingle;
};

}  // namespace world
