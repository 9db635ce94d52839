// Opens and closes the debug menu from the pad: UP+SELECT (0x0044) or DOWN+SELECT (0x0084)
// held alone toggles it once per press; DOWN+SELECT also keeps the parts updating under the
// open menu. The current part is told with a part message.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/menu_open_monitor.h"

namespace sys {
class MorvoPartSystem;
}

namespace debug {

// Part messages: the characters "DBOP" (opened) and "DBCL" (closed), high byte first.
inline constexpr u32 kMessageDebugMenuOpened = 0x44424F50;
inline constexpr u32 kMessageDebugMenuClosed = 0x4442434C;

class MorvoDebugMenuOpenMonitor : public IDGMenuOpenMonitor {
public:
    static constexpr u16 kChordOpen = 0x0044;
    static constexpr u16 kChordOpenKeepRunning = 0x0084;

    // The program-wide monitor.
    static MorvoDebugMenuOpenMonitor& instance();

    // Closes the menu.
    void notify(u32 argument) override;
    // Reads the pad's held buttons.
    void onFrame() override;
    // The same with a given held-button word.
    void onHold(u16 held);

    u32 chordFrames() const { return m_frames; }

private:
    u32 m_frames = 0;
};

}  // namespace debug

// The game's debug menu set-up: the menu system, the engine's pages, the achievement page,
// and the monitor stored in the part system.
void dgSetupGameMenus(sys::MorvoPartSystem* system);
