/*
 * Drives the active-time loop. Behaviours, the escape input and command selection run in every
 * update; then the update decides whether battle time is stopped, and if so returns before any
 * gauge or timer moves. Defeat is written as the battle result before the ending phase is
 * requested, because that phase reads it.
 */
#include "user/battle/phase/battle_main.h"

#include "user/battle/phase/active_time_world.h"
#include "user/battle/system/battle_system.h"
#include "user/battle/system/battle_time.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace btl {

// The runner's return value is not used; the phase is left through setNextPhase.
void BattleMain::bbUpdate(BattleSystem& system) { runSequence(inner, system); }

void BattleActiveTimeMain::bbBegin(BattleSystem&)
{
    m_world.resetBehaviors();
    escapeHoldFrames = 0;
    escapeActive = 0;
    m_world.showAutoIcon();
    m_world.clearBattleTimeCounter();
}

void BattleActiveTimeMain::bbEnd(BattleSystem&) { m_world.endDisplays(); }

void BattleActiveTimeMain::bbUpdate(BattleSystem& system)
{
    m_world.updateBehaviors();
    m_world.countReadyFrames();
    checkEscape();
    bool stopped = !m_world.behaviorsIdle();
    m_world.updateCommandSelection();
    const u8 settings = m_world.settings();
    // Outside wait mode, time keeps flowing while a command is chosen.
    if (isWaitMode(settings) && m_world.choosingCommand()) stopped = true;
    // Written before the early return, so that stopped frames are reported too.
    system.timeStopped = stopped ? 1 : 0;
    if (stopped) return;

    const Fixed32 step = battleTimeStepFor(settings);
    // Held frames count only while time flows, and checkEscape sees the new count in the next
    // update.
    if (m_world.escapeHeld()) ++escapeHoldFrames;
    m_world.advanceFighters(step);
    m_world.queueReady();
    m_world.countBattleTime();
    BattleParameter::instance().advanceBattleTime(step);
    // Stricter than behaviorsIdle, which also holds while a monster's action plays; these steps
    // wait until that is over.
    if (m_world.behaviorsAtRest()) {
        m_world.tickFighters(step);
        m_world.checkAutoRevive();
    }
    m_world.periodicEffects(step);
    // Defeat is decided only while nothing plays, so an action in progress finishes first.
    if (m_world.behaviorsAtRest() && !m_world.anyPlayerAlive()) {
        LastBattleResult = kBattleResultLost;
        system.setNextPhase(BattleSystem::kEnding);
    }
}

void BattleActiveTimeMain::checkEscape()
{
    const BattleParameter& param = BattleParameter::instance();
    const u16 encounter = m_world.encounterFlags();
    const bool possible = m_world.escapeHeld() && param.eventMode() == 0 && (encounter & kEncounterEscapeIgnored) == 0 &&
                          !param.isStateFlag(BattleParameter::kSummonCastExecute) &&
                          !param.isStateFlag(BattleParameter::kEventExecutioning);
    // Losing any one condition clears the whole attempt, so the hold starts again from zero.
    if (!possible) {
        escapeActive = 0;
        m_world.clearSystemRequest();
        escapeHoldFrames = 0;
        m_world.cancelEscapePoses();
        return;
    }
    m_world.startEscapePoses();
    if ((encounter & kEncounterEscapeAllowed) != 0 && m_world.anyMovable()) {
        // After 45 counted frames one roll is made; if it fails, another 45 are needed.
        if (escapeHoldFrames >= kEscapeHoldFrames) {
            if (m_world.rollEscape()) m_world.requestSystemAction(kSystemEscape);
            escapeHoldFrames = 0;
        }
    } else if (!escapeActive) {
        // Requested only on the first frame of a hold, because escapeActive is set just below.
        m_world.requestSystemAction(kSystemEscapeRefused);
    }
    escapeActive = 1;
}

}  // namespace btl
