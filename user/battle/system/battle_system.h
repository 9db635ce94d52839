// One battle's phase machine: opening, main (active time) and ending, stepped once per frame.
// A phase asks for its successor with setNextPhase; the current phase then ends in that frame
// and the new one begins in the next. Once halted (the battle is over) no phase runs, but the
// frame counter and the per-frame work behind the phases still do.
#pragma once

#include "platform/base/types.h"
#include "user/battle/system/base_battle.h"

namespace btl {

// What runs after the phase step every frame, halted or not: the character manager's
// per-frame update, then the status display's.
class BattleFrameWork {
public:
    virtual ~BattleFrameWork() = default;
    virtual void afterPhase() = 0;
};

class BattleSystem {
public:
    enum Phase : u32 { kOpening = 0, kMain = 1, kEnding = 2, kPhaseCount = 3 };

    BattleSystem() = default;
    BattleSystem(const BattleSystem&) = delete;
    BattleSystem& operator=(const BattleSystem&) = delete;

    // The phase table (a null entry is skipped) and every phase back to state 0; current and
    // next index 0, frame counter 0, halt and no-fade clear.
    void setPhases(BaseBattle* opening, BaseBattle* main, BaseBattle* ending);
    void setFrameWork(BattleFrameWork* work) { m_work = work; }

    // One frame of the phase machine.
    void stepPhase();
    // The next phase, and the current phase's state := 2 (end).
    void setNextPhase(u32 index);
    // The battle is over: the battle part fades out and asks for the next part.
    void halt() { m_halted = 1; }
    // A script or the summon presentation ends the battle: halted, and no end fade.
    void haltWithoutFade()
    {
        m_halted = 1;
        m_noFade = 1;
    }

    bool isHalted() const { return m_halted != 0; }
    bool isNoFade() const { return m_noFade != 0; }
    u32 currentPhase() const { return m_current; }
    u32 nextPhase() const { return m_next; }
    u32 frameCounter() const { return m_frames; }
    BaseBattle* phase(u32 index) const { return index < kPhaseCount ? m_phases[index] : nullptr; }

    // 1 while active time does not flow (written each frame by the main phase).
    u32 timeStopped = 0;
    // The party formation when the battle started.
    u32 formationAtStart = 0;

    // The running battle's system (null outside one), for the battle script commands.
    static BattleSystem* running();
    static void setRunning(BattleSystem* system);

private:
    BaseBattle* m_phases[kPhaseCount] = {};
    BattleFrameWork* m_work = nullptr;
    u32 m_current = 0;
    u32 m_next = 0;
    u8 m_halted = 0;
    u32 m_frames = 0;
    u8 m_noFade = 0;
};

}  // namespace btl
