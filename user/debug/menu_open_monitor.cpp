#include "user/debug/menu_open_monitor.h"

#include "system/ds/device/pad/ds_pad.h"
#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_api.h"

namespace debug {

MorvoDebugMenuOpenMonitor& MorvoDebugMenuOpenMonitor::instance()
{
    static MorvoDebugMenuOpenMonitor monitor;
    return monitor;
}

void MorvoDebugMenuOpenMonitor::notify(u32) { dgCloseMenu(); }

void MorvoDebugMenuOpenMonitor::onFrame() { onHold(ds::CPad::instance().getHold()); }

void MorvoDebugMenuOpenMonitor::onHold(u16 held)
{
    if (held != kChordOpen && held != kChordOpenKeepRunning) {
        m_frames = 0;
        return;
    }
    if (++m_frames != 1) return;
    // Before the first part starts there is nobody to tell.
    const s32 current = gmGetCurrentPartId();
    if (dgIsMenuShown()) {
        dgCloseMenu();
        if (current >= 0) gmSendPartMessage(current, kMessageDebugMenuClosed, 0, 0);
    } else {
        dgOpenMenu();
        if (held == kChordOpenKeepRunning) sysSetUpdateWhileDebugMenu(true);
        if (current >= 0) gmSendPartMessage(current, kMessageDebugMenuOpened, 0, 0);
    }
}

}  // namespace debug
