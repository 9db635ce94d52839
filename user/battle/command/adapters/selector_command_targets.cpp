/*
 * Passes one fighter's target choice to the interactive selector and answers the other target
 * questions from static rules, which leave the selector alone. A choice is opened by begin, polled
 * with update until it stops returning kRunning, and closed by end.
 */
#include "user/battle/command/adapters/selector_command_targets.h"

#include "user/battle/target/target_rules.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

void SelectorCommandTargets::begin(BattlePlayer& player, BattleAction& record, bool remember)
{
    m_selector.begin(m_fighters, player, record, remember);
}

CommandTargets::Result SelectorCommandTargets::update()
{
    if (!m_selector.update()) return kRunning;
    return m_selector.settled ? kSettled : kBackedOut;
}

void SelectorCommandTargets::end() { m_selector.end(); }

bool SelectorCommandTargets::accepts(BattlePlayer& player, BattleAction& record)
{
    // The check gets a copy, so fields it fills in never reach the caller's record.
    BattleAction probe = record;
    return BattleTargetSelector::checkDefaultTarget(m_fighters, player, probe);
}

bool SelectorCommandTargets::fillAutoTargets(BattlePlayer& player, BattleAction& record)
{
    return BattleTargetRules::fillAutoTargets(m_fighters, player, record);
}

bool SelectorCommandTargets::fillDefaultTargets(BattlePlayer& player, BattleAction& record)
{
    return BattleTargetRules::fillDefaultTargets(m_fighters, player, record);
}

}  // namespace btl
