// STAND-INS for the battle presentation still to come (action playback, target and command
// selection, the revival and monster directors): small objects behind the
// battle's interfaces so that a battle can be fought to its end. Each action plays for a few
// frames and shows nothing (its results land halfway); every party member whose gauge fills fights the first monster
// that can be targeted.
#pragma once

#include "platform/base/types.h"
#include "user/battle/part/command_source.h"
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

// Targets every present fighter that is not dead; pickers take the first by id.
class StandinTargets : public TargetSelection {
public:
    explicit StandinTargets(const BattleCharacterManager& characters) : m_characters(characters) {}
    bool canTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability) const override;
    bool pickOnMonsterSide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) override;
    bool pickOnPartySide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) override;
    bool targetAllMonsterSide(BaseBattleCharacter& user, BattleAction& action) override;
    bool targetAllPartySide(BaseBattleCharacter& user, BattleAction& action) override;
    bool setUpAction(BaseBattleCharacter& fighter, BattleAction& action, s32 ability) override;
    bool defaultTarget(BaseBattleCharacter& fighter, BattleAction& action, s32 rule) override;

private:
    bool pick(BaseBattleCharacter& user, s32 side, s32 ability, s32* outId) const;
    bool targetAll(BaseBattleCharacter& user, s32 side, BattleAction& action) const;
    const BattleCharacterManager& m_characters;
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

// Every party member whose gauge has filled fights the first monster that can be targeted.
class StandinCommandSource : public CommandSource {
public:
    StandinCommandSource(BattleCharacterManager& characters, TargetSelection& targets)
        : m_characters(characters), m_targets(targets)
    {
    }
    void update() override;
    bool isChoosing() const override { return false; }
    void end() override {}

private:
    BattleCharacterManager& m_characters;
    TargetSelection& m_targets;
};

}  // namespace btl
