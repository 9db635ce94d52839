/*
 * Lets the command selection query and steer the running battle: fighters come from m_fighters,
 * battle state from BattleParameter, and the auto-battle flag and wait setting from the game
 * parameter. Queries read their source again when called, so no copy has to be kept in step.
 * linkPairedPlayers() is the one method here that changes fighters.
 */
#include "user/battle/command/adapters/roster_command_battle.h"

#include "user/battle/target/target_rules.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
constexpr u32 kSettingsByte = 0;
}

BaseBattleCharacter* RosterCommandBattle::fighter(s32 id)
{
    return id >= 0 && id < kFighterIds ? m_fighters.findCharacter(id) : nullptr;
}

BattlePlayer* RosterCommandBattle::partyPlayer(s32 slot)
{
    if (slot < 0 || slot >= kPartySlots) return nullptr;
    BaseBattleCharacter* f = m_fighters.partySlot(slot);
    // An inactive fighter is treated like an empty slot, as in partyCountInBattle(), which does
    // not ask whether the fighters it counts are alive.
    return f && f->active ? f->asPlayer() : nullptr;
}

bool RosterCommandBattle::isAlive(const BaseBattleCharacter& f) const { return BattleTargetRules::isAlive(f); }

bool RosterCommandBattle::isEventMode() const { return BattleParameter::instance().eventMode() != 0; }

bool RosterCommandBattle::isSummonCasting() const { return BattleParameter::instance().isStateFlag(kStateSummonCasting); }

bool RosterCommandBattle::isEventExecuting() const { return BattleParameter::instance().isStateFlag(kStateEventExecuting); }

bool RosterCommandBattle::isAutoToggleLocked() const
{
    const MonsterPartyRecord* r = MonsterPartyTable::instance().findCurrent();
    // Without a record for the current encounter the toggle stays unlocked.
    return r && (r->flags & kEncounterAutoLocked) != 0;
}

bool RosterCommandBattle::isWaitMode() const { return (gpGetGameParameter()->getSetting(kSettingsByte) & kSettingWait) != 0; }

bool RosterCommandBattle::autoBattle() const { return gpGetGameParameter()->getBattleModeFlag() != 0; }

void RosterCommandBattle::setAutoBattle(bool on) { gpGetGameParameter()->setBattleModeFlag(on ? 1 : 0); }

s32 RosterCommandBattle::partyCountInBattle() const
{
    s32 n = 0;
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        const BaseBattleCharacter* f = m_fighters.partySlot(slot);
        if (f && f->active) ++n;
    }
    return n;
}

void RosterCommandBattle::linkPairedPlayers()
{
    BaseBattleCharacter* waiting[2] = {};
    s32 n = 0;
    // Waiting fighters are collected before they are linked, so linking cannot affect the search.
    // With slots 1 and 3 waiting, 1 gets 3 and 3 gets 1; a lone waiter is left as it is, and a
    // third is not reached in this call.
    for (s32 slot = 0; slot < kPartySlots && n < 2; ++slot) {
        BaseBattleCharacter* f = m_fighters.partySlot(slot);
        if (f && f->active && f->actionState == BaseBattleCharacter::kPairWait) waiting[n++] = f;
    }
    if (n < 2) return;
    waiting[0]->joinPairPartner(waiting[1]);
    waiting[1]->joinPairPartner(waiting[0]);
}

}  // namespace btl
