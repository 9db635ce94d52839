// Opens and closes the global debug menu from the pad. The held word must be exactly
// UP+SELECT (0x0044) or DOWN+SELECT (0x0084): the first frame of such a hold toggles the
// menu, and the chord must be let go (any other held word) before it toggles again. Opening
// with UP+SELECT pauses the parts' updates under the menu; DOWN+SELECT keeps them running.
// The current part hears "DBOP" before the menu opens and "DBCL" after it has closed.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/menu_open_monitor.h"

namespace ds {
class CPad;
}

namespace sys {
class MorvoPartSystem;
}

namespace debug {

// Part messages: the characters "DBOP" (opening) and "DBCL" (closed), high byte first.
inline constexpr u32 kMessageDebugMenuOpened = 0x44424F50;
inline constexpr u32 kMessageDebugMenuClosed = 0x4442434C;

class MorvoDebugMenuOpenMonitor : public IDGMenuOpenMonitor {
public:
    static constexpr u16 kChordOpen = 0x0044;              // UP + SELECT: the parts pause
    static constexpr u16 kChordOpenKeepRunning = 0x0084;   // DOWN + SELECT: they keep updating

    // Watches the engine's pad.
    MorvoDebugMenuOpenMonitor();

    // The program-wide monitor.
    static MorvoDebugMenuOpenMonitor& instance();

    // A soft reset (and any notification): the menu closes and the menu's pad goes quiet.
    void notify(u32 argument) override;
    // Once per frame, before the current part runs: reads the pad's held word.
    void onFrame() override;
    // The same with a given held word.
    void onHold(u16 held);

    u32 chordFrames() const { return m_heldFrames; }

private:
    ds::CPad* m_pad = nullptr;
    u32 m_heldFrames = 0;
    u8 m_latched = 0;
};

}  // namespace debug

// The game's debug set-up at start-up, in this order: the global menu with the game's
// factory, the engine's pages, the achievement pages, and the monitor given to the part system.
void dgSetupGameMenus(sys::MorvoPartSystem* system);
