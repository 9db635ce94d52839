// The monsters' actions and the shared behaviours installed in the running battle: the real
// monster holder in the playback's services (the run's presentation makes the playback from
// them), every shared behaviour in the playback's table, and the world they act in over the
// run: the monster data, the battle sound, the fades, and the run's monster party, behaviour
// manager and thinker for the behaviours that replace or command monsters.
#pragma once

#include <memory>

#include "user/battle/monster_action/boss_attack_behaviors.h"
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/battle/monster_action/boss_form_behaviors.h"
#include "user/battle/monster_action/game/visitor_symbol.h"
#include "user/battle/monster_action/equipment_change.h"
#include "user/battle/monster_action/install_monster_actions.h"
#include "user/battle/script/script_adapters.h"
#include "user/rules/battle/behavior/behavior_services.h"

namespace btl {

class BattleBehavior;
class BattleRun;

class RunMonsterBattle final : public MonsterActionBattle {
public:
    explicit RunMonsterBattle(BattleRun& run) : m_run(run) {}
    void replaceFormation(s32 formation) override;
    void resolveTargets(BaseBattleCharacter& monster, s32 targetType) override;
    void queueFirst(BaseBattleCharacter& monster) override;
    void dropAction(BaseBattleCharacter& monster) override;
    void refreshMember(BaseBattleCharacter& player) override;
    // Some present fighter's model is still being loaded or rebuilt.
    bool anyFighterBusy() const override;

    // form and party behaviours
    void forgetMonsters() override;
    bool addMonster(const MonsterPlacement& placement) override;
    void setPartyLayout(s32 layout) override;
    void showMonsterStatus(BaseBattleCharacter& monster) override;

    // paging and equipment change
    ActionPerformance* namePresentation() override;
    // The visitor stands on the stage's character manager once the stage has set it up
    // (among the script models before that).
    PresentedSymbol* visitorSymbol() override;
    void stepAside(bool partySide) override;
    void stepBack(bool partySide) override;
    s32 stanceId(const BaseBattleCharacter& player) const override;
    void refreshHandModel(BaseBattleCharacter& player, s32 hand) override;
    void dropHandModel(BaseBattleCharacter& player, s32 hand) override;
    void reloadWeaponMotions(BaseBattleCharacter& player) override;
    // 0 once the member's asked-for body-motion state has been taken up.
    s32 motionActionState(const BaseBattleCharacter& player) const override;
    bool areMotionsReady(const BaseBattleCharacter& player) const override;
    // A stance's motion is the motion numbered by the stance id.
    bool isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const override;
    void startStanceMotion(BaseBattleCharacter& player) override;
    void removeStanceMotion(BaseBattleCharacter& player, s32 stance) override;
    // The member's first action is cleared and its gauge fills again.
    void cancelDecidedAction(BaseBattleCharacter& player) override;

private:
    BattleRun& m_run;
    std::unique_ptr<CharacterMngScriptModels> m_stageModels;  // outlives the visitor
    EventSymbolVisitor m_visitor;
    bool m_visitorAttached = false;
};

// The equipment change's presentation as the behaviour manager runs it between turns.
class RunEquipmentChange final : public EquipmentChange {
public:
    explicit RunEquipmentChange(MonsterActionWorld& world) : m_performance(world) {}
    bool start(BattleCharacterManager& characters) override;
    bool update() override { return m_performance.update(); }

private:
    EquipmentChangePerformance m_performance;
};

class RunMonsterActions {
public:
    explicit RunMonsterActions(BattleRun& run);
    // The holder the playback's services take.
    SideBehavior& holder() { return m_actions.holder; }
    // The shared behaviours go into the playback's table.
    void install(BattleBehavior& playback);
    MonsterActions& actions() { return m_actions; }
    EquipmentChange& equipmentChange() { return m_equipment; }
    // The battle the monster actions act on (the paging's visitor is there).
    RunMonsterBattle& battle() { return m_battle; }

private:
    RunMonsterBattle m_battle;
    BattleMonsterActionWorld m_world;
    MonsterActions m_actions;
    BossFormBehaviors m_bossForms;
    BossAttackBehaviors m_bossAttacks;
    RunEquipmentChange m_equipment{m_world};
};

}  // namespace btl
