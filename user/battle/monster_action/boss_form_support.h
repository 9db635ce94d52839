// Steps the bosses' form and party behaviours share: finding a monster by monster id, the
// present monsters, the re-form of a monster as another, the change of its record alone, and
// the rebuild of the monster party for a new formation.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/monster_action_world.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl::bform {

// Fades of the form changes (out and in), and of the party rebuilds that dock.
inline constexpr s32 kFadeFrames = 10;
inline constexpr s32 kShortFadeFrames = 5;
// HP and MP a master record gives are taken within 0..999,999.
inline constexpr s32 kRecordValueLimit = 999999;

// The monster of a monster slot carrying that monster id, or null when none does.
BaseBattleCharacter* monsterWithId(BattleBehavior& playback, s32 monsterId);

// Each monster slot's monster that is present, in slot order.
template <typename Fn>
void forEachPresentMonster(BattleBehavior& playback, Fn fn)
{
    FighterRoster* roster = playback.services().roster;
    for (s32 slot = 0; roster && slot < BattleBehavior::kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = roster->monsterSlot(slot);
        if (m && m->active) fn(*m);
    }
}

// Monster x is re-formed as monster y: its model released, present again, its action reset,
// its conditions cleared, y's master record taken with the record's HP (current, maximum and
// base maximum) and MP (maximum, refilled), no pending model state, and its model made anew.
void reform(MonsterActionWorld& world, BaseBattleCharacter& x, s32 y);

// Monster x takes y's record alone: its model released, its action reset, the record taken,
// its model made anew (HP, MP and conditions stay).
void changeRecord(MonsterActionWorld& world, BaseBattleCharacter& x, s32 y);

// The monster party is built anew for the formation. The old monsters are gone afterwards,
// the actor among them: the request no longer names it.
void rebuildParty(BattleBehavior& playback, MonsterActionWorld& world, s32 formation);

}  // namespace btl::bform
