// Who chooses a command during the active-time phase: ready party members are queued by
// rank (at most 5), the first runs the command selector, the others wait or take the
// choice over (X or a tap on their fighter); players who may not choose get automatic or
// random actions; auto battle (Y) acts for everybody after 15 frames. The active-time loop
// calls update and then isHaltingTime, which stops time in WAIT mode while a list or a
// target choice is open.
#pragma once

#include "platform/base/types.h"
#include "user/battle/command/services/command_chooser.h"
#include "user/battle/command/services/command_services.h"
#include "user/rules/battle/queue/fighter_list.h"

namespace btl {

class BattleCommandSelectorManager {
public:
    enum State : u32 { kIdle = 0, kChoosing = 1 };
    static constexpr u32 kQueueCapacity = 5;
    static constexpr u32 kAutoBattleDelay = 15;
    static constexpr s32 kFighterIds = 11;
    static constexpr s32 kPartySlots = 5;
    static constexpr s32 kNoTouchedFighter = 100;
    static constexpr s32 kSwitchMotion = 38;
    static constexpr s32 kFixedCommand = 20;
    // Queue rank by party position: the highest goes first.
    static constexpr s32 kQueueRank[kPartySlots] = {3, 1, 0, 2, 4};

    BattleCommandSelectorManager(CommandChooser& selector, const CommandServices& services);

    void start();
    void end();
    void update();
    bool isHaltingTime() const;
    // The behaviour manager takes a player out of selection; always true.
    bool removePlayer(BattlePlayer* player);

    // ---- the steps of update
    void enqueue(BattlePlayer& player);
    bool startNext();
    bool switchTo(s32 index);
    bool switchByTouch();
    void pruneQueue();
    void queueReadyPlayers();
    void runAutoBattle();
    void runAutomaticPlayers();
    void checkAutoToggle();
    bool isSwitchRequested() const;
    bool canChoose(BattlePlayer* player) const;

    State state() const { return m_state; }
    const FighterList<BattlePlayer*, kQueueCapacity>& queue() const { return m_queue; }

private:
    // Command 20 on itself for a player whose fixed-action flag is set.
    void commitFixedAction(BattlePlayer& player);
    bool isPlayerReady(BattlePlayer* player) const;

    CommandChooser& m_selector;
    CommandServices m_services;
    State m_state = kIdle;
    FighterList<BattlePlayer*, kQueueCapacity> m_queue;
    bool m_enabled = false;
};

}  // namespace btl
