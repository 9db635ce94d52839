// The script services over the landed battle classes: the behaviour manager, the HUD's top
// message window and the master data. The battle system creates these and hands them to
// the engine with the services it builds itself (parties, flow, sound, models, effects).
#pragma once

#include "user/battle/script/script_services.h"

namespace btl {

class BattleBehaviorManager;
class BattleTopWindow;

class BehaviorManagerScript : public ScriptBehavior {
public:
    explicit BehaviorManagerScript(BattleBehaviorManager& manager) : m_manager(manager) {}
    BaseBattleCharacter* actor() const override;
    s32 mode() const override;
    u32 executingCommand() const override;
    void startEventAction(BaseBattleCharacter* actor, const BattleAction& action) override;
    bool finishEventAction() override;
    bool isBehaviorDone() override;
    void clearBehaviorState() override;
    bool updateBehavior() override;
    void clearQueues() override;

private:
    BattleBehaviorManager& m_manager;
};

class TopWindowMessages : public ScriptMessages {
public:
    explicit TopWindowMessages(BattleTopWindow& window) : m_window(window) {}
    void show(u32 messageNo, bool keep) override;
    void hide() override;

private:
    BattleTopWindow& m_window;
};

// Spells, abilities and items from the master tables; conditions from the condition table
// and the battle formulas.
class MasterScriptData : public ScriptMasterData {
public:
    static constexpr u32 kPhysicalByte = 37;

    bool spellKind(s32 id, s32* kind) const override;
    bool itemExists(s32 id) const override;
    bool isPhysicalAbility(u32 command) const override;
    s32 conditionTime(s32 condition) const override;
    bool conditionFlag(s32 condition, s32 k) const override;
    bool canAddCondition(s32 condition, BaseBattleCharacter& target) const override;
};

}  // namespace btl
