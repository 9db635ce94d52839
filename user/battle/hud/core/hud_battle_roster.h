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
    // The fighters carry no names yet: false.
    bool playerName(s32 id, char16_t* dst, u32 room) const override;
    Ability ability(s32 id) const override;
    // Battle system sounds are not reachable from here yet: nothing plays.
    void playCursorSound() override {}

private:
    Fighter facts(const BaseBattleCharacter* f) const;
    const HudGame& m_game;
};

}  // namespace btl
