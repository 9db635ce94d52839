// The presentation records the game's data hold: an action's presentation record (the player
// data's 32-byte keyed records, by action parameter), a monster's effects info for an action
// (monster data table 11 by action and monster, else table 5), a monster's kind, defeat style
// and number offset (its record and table 4), the spell record's type and flags, and an
// action's position record (the battle parameter's 100-byte records: an entry per battle
// layout and target side).
#pragma once

#include "user/battle/playback/playback_services.h"

namespace btl {

class GameRecords final : public PresentationRecords {
public:
    bool presentation(u32 parameter, PresentationRecord* out) const override;
    bool monsterEffects(u32 parameter, s32 monsterId, MonsterEffectInfo* out) const override;
    bool spell(u32 parameter, SpellInfo* out) const override;
    bool position(u32 parameter, s32 layout, s32 side, PositionEntry* out) const override;
    MonsterLook monster(const BaseBattleCharacter& monster) const override;
};

}  // namespace btl
