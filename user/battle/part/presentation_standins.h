// STAND-INS for the battle presentation still to come (action playback, target and command
// selection, the battle script, the revival and monster directors): small objects behind the
// battle's interfaces so that a battle can be fought to its end. Each action plays for a few
// frames and shows nothing (its results land halfway); battle script events end at once.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

class BattleCharacterManager;
class BattleMonsterParty;

class StandinBehaviorPlayer : public BehaviorPlayer {
public:
    // Where a fallen monster's kill is recorded (the defeat presentation's part).
    BattleMonsterParty* monsters = nullptr;

    static constexpr int kActionFrames = 8;
    void start(BehaviorRequest* request) override;
    void update() override;
    bool isFinished() const override { return m_remaining <= 0; }
    void end() override {}
    u32 stateWord() const override { return m_word; }
    void setStateWord(u32 word) override { m_word = word; }
    u32 addFlags(u32 bits) override
    {
        m_word |= bits;
        return bits;
    }
    bool battleEndRequested() const override { return m_escapeDone; }
    bool isDefeatPending() override { return false; }
    bool runDefeatSequence() override
    {
        m_word |= kDefeatDone;
        return true;
    }
    void setManager(void* manager) override { m_manager = manager; }

private:
    // The hit lands: every target of the actor's action takes its results.
    void land();
    void* m_manager = nullptr;
    BehaviorRequest* m_request = nullptr;
    u32 m_word = 0;
    int m_remaining = 0;
    bool m_escapeDone = false;
};

class StandinEffects : public EffectsRunning {
public:
    bool anyRunning() const override { return false; }
};

class StandinScript : public EncounterScript {
public:
    bool startEvent(s32) override { return true; }
    bool stepEvent() override { return true; }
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
