// The target rules as the battle rules reach them: validity for an ability, random picks,
// every fighter of a side, the set-up of an ability action and the default targets of a
// reserve action, all over one battle's fighters.
#pragma once

#include "user/rules/battle/behavior/behavior_services.h"

namespace btl {

class FighterRoster;

class BattleTargetSelection : public TargetSelection {
public:
    // Abilities that are commands with lists of their own and cannot be set up directly.
    static constexpr s32 kListCommands[] = {4, 5, 6, 13, 18, 83};

    explicit BattleTargetSelection(const FighterRoster& fighters) : m_fighters(fighters) {}

    bool canTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability) const override;
    bool canTargetByCommand(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability,
                            u32 command) const override;
    bool pickOnMonsterSide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) override;
    bool pickOnPartySide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) override;
    bool targetAllMonsterSide(BaseBattleCharacter& user, BattleAction& action) override;
    bool targetAllPartySide(BaseBattleCharacter& user, BattleAction& action) override;
    // The record is cleared and set up for the ability (an item becomes command 4, a spell
    // its school's command); true when the default rules find targets for it.
    bool setUpAction(BaseBattleCharacter& fighter, BattleAction& action, s32 ability) override;
    // Rule 0 the manual type's defaults, rule 1 the automatic type's.
    bool defaultTarget(BaseBattleCharacter& fighter, BattleAction& action, s32 rule) override;

private:
    const FighterRoster& m_fighters;
};

}  // namespace btl
