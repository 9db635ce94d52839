/*
 * Turns a held pad chord into one open or close of the global debug menu. A frame counter and a
 * latch work together: the counter drops to 0 on any other held word, which releases the latch.
 */
#include "user/debug/menu_open_monitor.h"

#include "system/debug/dg_menu_system.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/debug/morvo_dg_factory.h"
#include "user/framework/part/part_api.h"

namespace debug {

MorvoDebugMenuOpenMonitor::MorvoDebugMenuOpenMonitor() : m_pad(&ds::CPad::instance()) {}

MorvoDebugMenuOpenMonitor& MorvoDebugMenuOpenMonitor::instance()
{
    static MorvoDebugMenuOpenMonitor monitor;
    return monitor;
}

void MorvoDebugMenuOpenMonitor::notify(u32)
{
    // Sends no message to the current part and leaves the latch alone, so a chord still held from
    // an earlier toggle does not reopen the menu.
    dgClose();
    dgSetMenuPadSource(nullptr);
}

void MorvoDebugMenuOpenMonitor::onFrame() { onHold(m_pad ? m_pad->getHold() : 0); }

void MorvoDebugMenuOpenMonitor::onHold(u16 held)
{
    if (held == kChordOpen || held == kChordOpenKeepRunning) {
        ++m_heldFrames;
    } else {
        m_heldFrames = 0;
    }
    if (m_heldFrames == 0) m_latched = 0;
    // Holding 0x0044 for three frames toggles on the first only; the latch stops the other two.
    if (m_heldFrames == 0 || m_latched) return;

    // Before the first part starts there is nobody to tell.
    const s32 current = gmGetCurrentPartId();
    if (!dgIsOpen()) {
        dgSetMenuPadSource(m_pad);
        sysSetUpdateWhileDebugMenu(held != kChordOpen);
        m_latched = 1;
        if (current >= 0) gmSendPartMessage(current, kMessageDebugMenuOpened, 0, 0);
        dgOpen();
    } else {
        m_latched = 1;
        dgSetMenuPadSource(nullptr);
        dgClose();
        if (current >= 0) gmSendPartMessage(current, kMessageDebugMenuClosed, 0, 0);
    }
}

}  // namespace debug
