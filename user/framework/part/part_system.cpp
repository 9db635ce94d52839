/*
 * Supplies the game's side of GamePartSystem::update: the work before a frame, the test that
 * abandons the frame for a reset, and the notice sent during a switch.
 */
#include "user/framework/part/part_system.h"

#include "system/ds/device/card/ds_card.h"
#include "user/framework/part/part_api.h"

namespace sys {

MorvoPartSystem& MorvoPartSystem::instance()
{
    static MorvoPartSystem system;
    return system;
}

void MorvoPartSystem::preFrame()
{
    m_checker.check();
    if (m_frameService) m_frameService();
    if (m_monitor) m_monitor->onFrame();
    if (m_checker.requested() && m_monitor) m_monitor->onReset();
}

bool MorvoPartSystem::isResetRequested()
{
    return !ds::CCard::instance().IsBusy() && m_checker.requested();
}

void MorvoPartSystem::onTransition(bool reset)
{
    if (!reset) return;
    // clear also lifts a soft-reset disable, so it runs before the observers, whose own setting
    // then survives.
    m_checker.clear();
    gmNotifyReset(true);
}

void MorvoPartSystem::reset()
{
    *this = MorvoPartSystem();
}

}  // namespace sys
