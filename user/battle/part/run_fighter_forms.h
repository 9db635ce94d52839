// The fighters' forms as the running battle has them, for the action playback's condition
// changes, defeats and glows: party members change form through the battle's player forms
// (frog, pig and mini models), monsters through their own form changes; stances end by their
// ability's allowed conditions; a cancelled action is dropped from the behaviour manager's
// queues.
#pragma once

#include "platform/base/types.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

class BattleRun;
class PlayerForms;

// The three-part boss's parts rules (all parts down, the standing parts' look) are the
// subclass's, which the running battle uses.
class RunFighterForms : public FighterForms {
public:
    // The model state a fighter is shown with, and the one condition 24 hides it with.
    static constexpr u8 kShownState = 1;
    static constexpr s32 kIdleRefresh = 3;

    explicit RunFighterForms(BattleRun& run) : m_run(run) {}
    // The party members' form changes (null: members keep their form).
    void setPlayerForms(PlayerForms* forms) { m_players = forms; }

    // A member through the mini form (refused when its conditions forbid it); a monster its own.
    void shrink(BaseBattleCharacter& f) override;
    // A member back to its own model at its full size; a monster ends the forms pending on it.
    void restore(BaseBattleCharacter& f) override;
    // Shadow gone and model released at once, as a defeat ends.
    void applyDefeatLook(BaseBattleCharacter& monster) override;
    void checkCondition33(BaseBattleCharacter& player) override;
    void setFloatHeight(BaseBattleCharacter& player, Fixed32 height) override;
    // The member's model shown at its place again.
    void replaceModel(BaseBattleCharacter& player) override;
    void setBodyState(BaseBattleCharacter& f, s32 state) override;
    // The held ability's allowed-condition set (a stance without an ability record allows all).
    bool stanceAllows(const BaseBattleCharacter& f, s32 condition) const override;
    void endStance(BaseBattleCharacter& f) override;
    // The bag items set aside for the member's hands go back.
    void releaseWeapons(BaseBattleCharacter& f) override;
    void noteCancelled(BaseBattleCharacter& f) override;
    // The member's parameters read again from its party record.
    void resyncWithRecord(BaseBattleCharacter& player) override;
    void clearPowerUp(BaseBattleCharacter& player) override;
    void returnToIdle(BaseBattleCharacter& player) override;
    // The white glow of a hit (it goes out by itself a few frames later).
    void startGlow(BaseBattleCharacter& f) override;
    // A member's turn highlight and its marker, and any hit flash, go out.
    void clearGlow(BaseBattleCharacter& f) override;

private:
    BattleRun& m_run;
    PlayerForms* m_players = nullptr;
};

}  // namespace btl
