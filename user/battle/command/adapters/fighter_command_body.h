// What choosing does to a battle player's body, over the fighter itself and the battle's
// view of it (screen points through the fighter services' view).
#pragma once

#include "user/battle/command/services/command_services.h"

namespace btl {

class FighterCommandBody : public CommandBody {
public:
    static constexpr s32 kWeaponKindNoAttack = 8;  // a weapon of this kind does not attack
    static constexpr s32 kBothHands = -2;
    static constexpr s32 kNoHand = -1;
    // Where the current-player cursor goes without a view.
    static constexpr s32 kNoViewX = 0;
    static constexpr s32 kNoViewY = 0;

    void setWaitBase(BattlePlayer& player, s32 value) override;
    void showWeapons(BattlePlayer& player, bool shown) override;
    void requestMotion(BattlePlayer& player, s32 motion) override;
    void startTurnHighlight(BattlePlayer& player) override;
    void endTurnHighlight(BattlePlayer& player) override;
    void refreshRecord(BattlePlayer& player) override;
    void screenPoint(BattlePlayer& player, s32* x, s32* y) override;
    s32 attackHand(BattlePlayer& player) override;
    void reserveWeapon(BattlePlayer& player, s32 hand, s32 id) override;
};

}  // namespace btl
