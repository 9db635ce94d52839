/*
 * Forwards a summon's display requests to the HUD and the status display, checking each pointer
 * separately so that one can be missing while the other still responds.
 */
#include "user/battle/part/run_summon_hud.h"

#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/core/battle_2d.h"

namespace btl {

RunSummonHud RunSummonHud::current()
{
    // The HUD instance is fetched only once it exists. The returned object holds bare pointers, so
    // take a new one for each use instead of storing it.
    return RunSummonHud(Battle2D::exists() ? Battle2D::instance() : nullptr, BattleStatus2DMng::instance());
}

void RunSummonHud::hide()
{
    if (m_hud) m_hud->hideHud();
}

void RunSummonHud::show()
{
    if (m_hud) m_hud->showHud();
}

bool RunSummonHud::hasAutoIcon() const { return m_hud && m_hud->autoIcon != nullptr; }

void RunSummonHud::setAutoIconShown(bool shown)
{
    if (m_hud) m_hud->setAutoIconShown(shown);
}

void RunSummonHud::clearButtons()
{
    if (!m_hud) return;
    m_hud->hideButtons(kBothButtonGroups);
    m_hud->lists.closeSubListIfOpen();
}

void RunSummonHud::setStatusShown(bool shown)
{
    if (m_status) m_status->enabled = shown;
}

void RunSummonHud::clearStatusForCutScene()
{
    if (!m_status) return;
    // Disabled before the full 480 by 320 area is wiped and the layout closed;
    // setStatusShown(true) enables it again.
    m_status->enabled = false;
    m_status->clearRect(0, 0, kScreenWidth, kScreenHeight);
    m_status->setLayout(kClosedLayout, false, 0, 0);
}

void RunSummonHud::refreshMember(s32 characterId)
{
    if (!m_status) return;
    m_status->notifyHpChanged(characterId);
    m_status->notifyMpChanged(characterId);
}

}  // namespace btl
