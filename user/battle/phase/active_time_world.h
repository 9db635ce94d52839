// What the active-time main phase drives of the running battle: the behaviour manager, the
// party's and monsters' per-frame steps, the escape input and roll, the command selection and
// the battle script's time counter. The battle installs one over its real objects; tests use
// recording doubles.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class ActiveTimeWorld {
public:
    virtual ~ActiveTimeWorld() = default;

    // ---- behaviour manager
    virtual void resetBehaviors() = 0;
    virtual void updateBehaviors() = 0;
    // Battle time flows: idle, or a monster's action plays.
    virtual bool behaviorsIdle() const = 0;
    // The manager's state is 0 (nothing runs at all).
    virtual bool behaviorsAtRest() const = 0;
    virtual void requestSystemAction(s32 kind) = 0;
    virtual void clearSystemRequest() = 0;
    virtual void checkAutoRevive() = 0;

    // ---- the party
    virtual void countReadyFrames() = 0;
    // Every battle player not yet running away takes its escape pose.
    virtual void startEscapePoses() = 0;
    // Every battle player in its escape pose leaves it.
    virtual void cancelEscapePoses() = 0;
    // Some battle player is able to run.
    virtual bool anyMovable() const = 0;
    // Some battle player is able to act.
    virtual bool anyPlayerAlive() const = 0;

    // ---- escape
    virtual bool escapeHeld() const = 0;
    // The 16-bit flag word at offset 136 of the encounter's monster-party record.
    virtual u16 encounterFlags() const = 0;
    virtual bool rollEscape() = 0;

    // ---- command selection and HUD
    virtual void updateCommandSelection() = 0;
    // A command is being chosen for some party member.
    virtual bool choosingCommand() const = 0;
    virtual void showAutoIcon() = 0;
    // The phase's end: the command selection ends, the status display closes, the HUD takes
    // its end-of-battle mode.
    virtual void endDisplays() = 0;

    // ---- one frame of battle time
    // Every fighter's timers (ids 0-10), then the players' and the monsters' gauges.
    virtual void advanceFighters(Fixed32 step) = 0;
    // Queues the fighters whose action is ready.
    virtual void queueReady() = 0;
    // The battle script's battle-time frame counter; clear at begin, +1 per flowing frame.
    virtual void clearBattleTimeCounter() = 0;
    virtual void countBattleTime() = 0;
    // Countdown, drain and condition steps of every fighter in id order.
    virtual void tickFighters(Fixed32 step) = 0;
    virtual void periodicEffects(Fixed32 step) = 0;

    // The first settings byte of the game parameters (battle type and speed).
    virtual u8 settings() const = 0;
};

}  // namespace btl
