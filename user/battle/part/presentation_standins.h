// STAND-INS for the battle presentation still to come (the party's and monsters' own action
// performances, the revival and monster directors): small objects behind the battle's
// interfaces so that a battle can be fought to its end.
#pragma once

#include "platform/base/types.h"
#include "user/battle/part/command_source.h"
#include "user/battle/playback/playback_services.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

class BattleCharacterManager;

// STAND-IN for the party's and the monsters' own performances of an action (their action
// behaviours are still to come): a party member steps forward; the hit effects start on the
// targets, the results land and their numbers pop up; once they have gone a party member steps
// back home. Then the playback's finishing step runs.
class StandinSideHolder : public SideBehavior {
public:
    // Frames a step forward or back may take before the performance goes on without it.
    static constexpr s32 kMotionWaitLimit = 16;
    enum Step : s32 { kIdle = 0, kStepForward, kHit, kStepBack, kDone };

    explicit StandinSideHolder(bool monsters) : m_monsters(monsters) {}
    void reset() override
    {
        m_step = kIdle;
        m_frames = 0;
    }
    void start(BattleBehavior& playback) override;
    void update(BattleBehavior& playback) override;
    Step step() const { return m_step; }

private:
    void toHit(BattleBehavior& playback);
    bool m_monsters;
    Step m_step = kIdle;
    s32 m_frames = 0;
};

// STAND-IN for the escape's shared behaviour: the party's escape is played at once and the
// battle asked to end.
class StandinEscapeBehavior : public ActionBehavior {
public:
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior&) override { return true; }
};


class StandinPlayerDirector : public PlayerDirector {
public:
    void start(BehaviorPlayer&, BaseBattleCharacter&, BattleAction&) override {}
    bool update() override { return true; }
};

class StandinMonsterDirector : public MonsterDirector {
public:
    bool check(BattleCharacterManager&) override { return false; }
    bool update() override { return true; }
};

}  // namespace btl
