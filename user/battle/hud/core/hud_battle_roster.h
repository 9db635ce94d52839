// The HUD's view of the running battle: the character manager's parties and fighters and the
// ability table. Fighter screen points come from the fighters (players) and from the game
// view's camera (monsters).
#pragma once

#include "user/battle/hud/core/hud_game.h"
#include "user/battle/hud/list/hud_roster.h"

namespace btl {

class BaseBattleCharacter;

class HudBattleRoster final : public HudRoster {
public:
    explicit HudBattleRoster(const HudGame& game) : m_game(game) {}

    Fighter partySlot(u32 slot) const override;
    Fighter monsterSlot(u32 slot) const override;
    Fighter byId(s32 id) const override;
    static constexpr s32 kSystemSoundGroup = 0;
    static constexpr s32 kCursorSound = 3;

    // The party member's name from its party record, cut to the room (with its terminator);
    // false for a fighter that is no party member or has no name.
    bool playerName(s32 id, char16_t* dst, u32 room) const override;
    Ability ability(s32 id) const override;
    // The cursor's system sound, through the battle's sounds (nothing without them).
    void playCursorSound() override;

private:
    Fighter facts(const BaseBattleCharacter* f) const;
    const HudGame& m_game;
};

}  // namespace btl
