// The way back from a page: a shrinking wipe covers the screen, the old page ends, the
// loading it started is cancelled, the menu models let go and the field motions come back;
// the root page builds itself while the screen is still covered (unless the menu is being
// left), then the second wipe uncovers it.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_curtain.h"

namespace world {

class MSSBridgeToRoot : public MenuSubState {
public:
    enum Phase : s32 { kFirstWipe = 0, kMotions = 1, kPause = 2, kSecondWipe = 3 };
    static constexpr u8 kPauseFrames = 3;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    const MSSCurtain& curtain() const { return m_curtain; }

private:
    void leaveOldPage();

    s32 m_phase = kFirstWipe;
    u8 m_counter = 0;
    MSSCurtain m_curtain;
};

}  // namespace world
