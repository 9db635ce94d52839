// The command selection's target choice over the interactive target selector and the
// target rules of one battle's fighters.
#pragma once

#include "user/battle/command/services/command_services.h"
#include "user/battle/target/battle_target_selector.h"

namespace btl {

class FighterRoster;

class SelectorCommandTargets : public CommandTargets {
public:
    SelectorCommandTargets(const FighterRoster& fighters, TargetChoiceHud& hud) : m_fighters(fighters), m_selector(hud) {}

    void begin(BattlePlayer& player, BattleAction& record, bool remember) override;
    Result update() override;
    void end() override;
    bool accepts(BattlePlayer& player, BattleAction& record) override;
    bool fillAutoTargets(BattlePlayer& player, BattleAction& record) override;
    bool fillDefaultTargets(BattlePlayer& player, BattleAction& record) override;

    const BattleTargetSelector& selector() const { return m_selector; }

private:
    const FighterRoster& m_fighters;
    BattleTargetSelector m_selector;
};

}  // namespace btl
