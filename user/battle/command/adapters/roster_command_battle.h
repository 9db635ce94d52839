// The battle facts and settings the command selection reads, over one battle's fighters and
// the battle and game parameters.
#pragma once

#include "user/battle/command/services/command_services.h"

namespace btl {

class FighterRoster;

class RosterCommandBattle : public CommandBattle {
public:
    static constexpr s32 kFighterIds = 11;
    static constexpr s32 kPartySlots = 5;
    static constexpr u32 kStateSummonCasting = 0;
    static constexpr u32 kStateEventExecuting = 3;
    static constexpr u32 kEncounterAutoLocked = 1u << 3;
    static constexpr u8 kSettingWait = 1u << 0;  // settings byte 0

    explicit RosterCommandBattle(const FighterRoster& fighters) : m_fighters(fighters) {}

    BaseBattleCharacter* fighter(s32 id) override;
    BattlePlayer* partyPlayer(s32 slot) override;
    bool isAlive(const BaseBattleCharacter& fighter) const override;
    bool isEventMode() const override;
    bool isSummonCasting() const override;
    bool isEventExecuting() const override;
    bool isWireless() const override { return false; }
    bool isAutoToggleLocked() const override;
    bool isWaitMode() const override;
    bool autoBattle() const override;
    void setAutoBattle(bool on) override;
    s32 partyCountInBattle() const override;
    // No wireless battle runs here.
    void thinkWirelessMonsters() override {}
    void linkPairedPlayers() override;

private:
    const FighterRoster& m_fighters;
};

}  // namespace btl
