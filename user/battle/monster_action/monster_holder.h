// The monsters' performer of actions: for a monster's action without a shared behaviour it
// runs the monster behaviour registered for the action id, and itself plays the three
// generic monster actions: the attack (action 1) against the monster's attack record, a
// special ability (action 4) described by the monster's effects info, and a spell (action 5).
// It decides when the action's own presentation is over; the end-of-action stages belong to
// the playback.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/monster_action_world.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

class BaseBattleCharacter;

// Base of the behaviours of single monsters (forms, summons, lasers...).
class MonsterActionBehaviorBase : public ActionBehavior {};

class BattleMonsterBehavior final : public SideBehavior {
public:
    static constexpr s32 kActionCount = 130;
    enum Action : s32 { kAttack = 1, kAbility = 4, kSpell = 5 };
    // Playback states of the generic actions.
    enum State : s32 {
        kLoading = 0,    // waiting for the loads
        kBlow = 1,       // the attack motion and its hit
        kEffects = 2,    // the ability's trigger, effect sequence and end test
        kCasting = 3,    // the spell's casting and effect sequence
        kName = 4,       // the name in the top window
        kNameShown = 5,  // the ability's name stays its time
    };
    // Commands the attack treats on their own.
    static constexpr u32 kCommandFight = 1;
    static constexpr u32 kCommandSecondAttack = 62;
    static constexpr u32 kCommandThirdAttack = 134;
    // Monsters whose counter attack shows no name.
    static constexpr s32 kSilentCounterMonsters[2] = {9, 33};
    static constexpr s32 kCounterSource = 1;
    static constexpr s32 kNameFrames = 24;
    static constexpr s32 kCounterNameFrames = 15;
    static constexpr s32 kCounterNameMessage = 70251;
    static constexpr s32 kFrogRecord = 106;
    static constexpr s32 kMiniRecord = 216;
    static constexpr s32 kCondFrog = 4;
    static constexpr s32 kCondSilence = 5;
    static constexpr s32 kCondMini = 12;

    explicit BattleMonsterBehavior(MonsterActionWorld& world) : m_world(world) {}

    // The behaviour played for an action id (null clears it).
    void setBehavior(s32 actionId, MonsterActionBehaviorBase* behavior);
    MonsterActionBehaviorBase* behavior(s32 actionId) const
    {
        return actionId >= 0 && actionId < kActionCount ? m_behaviors[actionId] : nullptr;
    }

    void reset() override
    {
        monster = nullptr;
        frameCount = 0;
    }
    void start(BattleBehavior& playback) override;
    void update(BattleBehavior& playback) override;

    // The attack record the monster strikes with for command `command`.
    AttackRecord attackRecordFor(BaseBattleCharacter& m, u32 command) const;
    s32 nameFrames(const BattleBehavior& playback) const;

    BaseBattleCharacter* monster = nullptr;
    s32 frameCount = 0;
    s32 actionId = -1;

private:
    void startAttack(BattleBehavior& playback);
    void attackLoading(BattleBehavior& playback);
    void attackName(BattleBehavior& playback);
    void attackBlow(BattleBehavior& playback);
    void startAbility(BattleBehavior& playback);
    void abilityLoading(BattleBehavior& playback);
    void abilityName(BattleBehavior& playback);
    void abilityNameShown(BattleBehavior& playback);
    void abilityEffects(BattleBehavior& playback);
    void endTest(BattleBehavior& playback);
    void startSpell(BattleBehavior& playback);
    void spellLoading(BattleBehavior& playback);
    void spellCasting(BattleBehavior& playback);

    bool loadsSettled() const;
    void showAbilityName(BattleBehavior& playback, u32 ability, bool ownNameOnly);
    void placeCommonEffect(BattleBehavior& playback);
    BaseBattleCharacter* firstTarget(BattleBehavior& playback) const;
    u32 command() const;
    u32 parameter() const;

    MonsterActionWorld& m_world;
    MonsterActionBehaviorBase* m_behaviors[kActionCount] = {};
};

}  // namespace btl
