// The save-error page: the load screen makes it current when the backup memory cannot be
// used. It fades both screens out, shows its message on the main screen's text plane, plays
// the error sound, and once the screen has faded in ends the program through the fatal stop,
// which shows the message in its box and exits with an error status.
#pragma once

#include "platform/base/types.h"
#include "user/menu/layout/layout.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace world {

class MSSBackupErr : public MenuSubState {
public:
    enum Phase : s32 { kFadingOut = 0, kShowing = 1 };
    static constexpr u32 kBgmFadeFrames = 14;
    static constexpr u32 kErrorSeArchive = 0, kErrorSe = 8;
    static constexpr s32 kErrorSeVolume = 127;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    // Set by the opener before the page becomes current.
    u32 messageNumber = 0;
    s32 phase() const { return m_phase; }

private:
    s32 m_phase = kFadingOut;
};

}  // namespace world
