// The monsters' actions and the shared behaviours installed in the running battle: the real
// monster holder in the playback's services (the run's presentation makes the playback from
// them), every shared behaviour in the playback's table, and the world they act in over the
// run: the monster data, the battle sound, the fades, and the run's monster party, behaviour
// manager and thinker for the behaviours that replace or command monsters.
#pragma once

#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/battle/monster_action/install_monster_actions.h"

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
    void redrawParts(BaseBattleCharacter&) override {}
    void refreshMember(BaseBattleCharacter& player) override;
    // The party members' motion actions are not waited for by the monsters' actions.
    bool anyFighterBusy() const override { return false; }

private:
    BattleRun& m_run;
};

class RunMonsterActions {
public:
    explicit RunMonsterActions(BattleRun& run);
    // The holder the playback's services take.
    SideBehavior& holder() { return m_actions.holder; }
    // The shared behaviours go into the playback's table.
    void install(BattleBehavior& playback);
    MonsterActions& actions() { return m_actions; }

private:
    RunMonsterBattle m_battle;
    BattleMonsterActionWorld m_world;
    MonsterActions m_actions;
};

}  // namespace btl
