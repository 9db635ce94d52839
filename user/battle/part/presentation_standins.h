// STAND-INS for the battle presentation still to come (the revival and monster directors):
// small objects behind the battle's interfaces so that a battle can be fought to its end.
#pragma once

#include "platform/base/types.h"
#include "user/battle/part/command_source.h"
#include "user/battle/playback/playback_services.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

class BattleCharacterManager;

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
