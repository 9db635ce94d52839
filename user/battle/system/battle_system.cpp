/*
 * Steps a battle through its phases. stepPhase runs the current phase through runSequence, moves
 * to m_next once that phase has ended, and then calls the frame work even when halted.
 */
#include "user/battle/system/battle_system.h"

namespace btl {

namespace {
BattleSystem* g_running = nullptr;
}  // namespace

bool runSequence(BaseBattle& sequence, BattleSystem& system)
{
    if (sequence.state == BaseBattle::kBegin) {
        sequence.bbBegin(system);
        // Written after bbBegin, so a kEnd set inside it is overwritten; ending takes effect from
        // bbUpdate on.
        sequence.state = BaseBattle::kUpdate;
    }
    if (sequence.state == BaseBattle::kUpdate) sequence.bbUpdate(system);
    if (sequence.state == BaseBattle::kEnd) {
        sequence.bbEnd(system);
        sequence.state = BaseBattle::kBegin;
        return true;
    }
    return false;
}

void BattleSystem::setPhases(BaseBattle* opening, BaseBattle* main, BaseBattle* ending)
{
    m_phases[kOpening] = opening;
    m_phases[kMain] = main;
    m_phases[kEnding] = ending;
    for (BaseBattle* p : m_phases) {
        if (p) p->state = BaseBattle::kBegin;
    }
    m_current = 0;
    m_next = 0;
    m_frames = 0;
    m_halted = 0;
    m_noFade = 0;
}

void BattleSystem::stepPhase()
{
    ++m_frames;
    if (!m_halted) {
        BaseBattle* p = phase(m_current);
        // A phase that ends without naming a successor leaves m_next unchanged and begins again in
        // the next frame.
        if (p && runSequence(*p, *this)) m_current = m_next;
    }
    if (m_work) m_work->afterPhase();
}

void BattleSystem::setNextPhase(u32 index)
{
    m_next = index;
    if (BaseBattle* p = phase(m_current)) p->state = BaseBattle::kEnd;
}

BattleSystem* BattleSystem::running() { return g_running; }
void BattleSystem::setRunning(BattleSystem* system) { g_running = system; }

}  // namespace btl
