/*
 * Turns held buttons into a single reset request that stays set until clear.
 */
#include "user/framework/part/soft_reset_checker.h"

#include "system/ds/device/pad/ds_pad.h"

namespace sys {

void SoftResetChecker::check()
{
    if (m_disabled || m_latched) return;
    checkHold(ds::CPad::instance().getHold());
}

void SoftResetChecker::checkHold(u16 held)
{
    if (m_disabled || m_latched) return;
    // Extra buttons do not matter: 0x030D passes, 0x0300 does not.
    const u8 chord = (held & kChord) == kChord ? 1 : 0;
    if (chord && chord != m_previousChord) {
        m_requested = 1;
        m_latched = 1;
    }
    m_previousChord = chord;
}

void SoftResetChecker::clear()
{
    // m_previousChord is kept, so a chord still held must be seen released before it fires again.
    m_requested = 0;
    m_latched = 0;
    m_disabled = 0;
}

}  // namespace sys
