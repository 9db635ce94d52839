// The monster action thinker: what a monster that no battle script drives does when its turn
// comes, and which counter-attacks it prepares when it is hit. It keeps no state of its own:
// a monster's place in its action list lives in the monster, and the decision is written to
// the monster's action records. Its data are the monster's AI record, condition records,
// action lists and counter lists of the monster tables.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/rules/battle/behavior/behavior_services.h"

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;
class BattleMonster;
struct BattleAction;

// The action the behaviour manager is executing: its actor (none when no action runs) and
// its command.
class ActionInProgress {
public:
    virtual ~ActionInProgress() = default;
    virtual BaseBattleCharacter* currentActor() const = 0;
    virtual u32 executingCommand() const = 0;
};

class MonsterActionThinker : public MonsterThinker {
public:
    static constexpr u32 kTargetTypeCount = 13;
    static constexpr s32 kComingSoonKind = 63;
    static constexpr s32 kFrogExemptMonster = 105;
    static constexpr s32 kSelfRevealAbility = 20;
    static constexpr s32 kFlagSelfReveal = 51;
    static constexpr s32 kFlagPlayback = 32;
    static constexpr s32 kFlagTargetedAlways = 23;
    static constexpr s32 kFlagNoCounterCondition = 30;
    static constexpr u32 kMarkedAbility = 80;
    static constexpr u32 kListWrap = 10;
    static constexpr Fixed32 kPairWait = 150 * 4096;

    MonsterActionThinker(BattleCharacterManager& characters, TargetSelection& targets, const ActionInProgress& running)
        : m_characters(characters), m_targets(targets), m_running(running)
    {
    }

    // Decides the monster's turn into its action record 0; true when the command is 0 or 3.
    bool think(BaseBattleCharacter& monster) override;
    // Prepares up to two counter actions in the monster's counter records.
    void thinkCounter(BaseBattleCharacter& monster) override;

    // Fills the action's targets for target type 0-12; false when none could be found. A
    // type above 12 is fatal "invalid monster target type.".
    bool resolveTarget(BaseBattleCharacter& monster, s32 targetType, BattleAction& action);
    // The forced turn of a confused, berserk, frog or pig monster; false when not forced.
    bool decideForcedAction(BattleMonster& monster, s32* ability, s32* targetType) const;
    // Every condition kind the record asks for passes.
    bool checkConditions(s32 conditionId, BattleMonster& monster) const;
    // One condition kind 0-62 (63 is fatal "coming soon...").
    bool checkKind(u32 kind, BattleMonster& monster) const;
    s32 findTurnCondition(BattleMonster& monster) const;
    s32 findCounterCondition(BattleMonster& monster) const;

    // Command, item and spell of an action for an ability id, and back.
    static u32 commandOfAbility(s32 abilityId);
    static void setAbility(BattleAction& action, s32 abilityId);
    static s32 abilityIdOf(const BattleAction& action);

private:
    bool valid(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, const BattleAction& action) const;
    BaseBattleCharacter* pickRandomMarkedPlayer(BaseBattleCharacter& user, const BattleAction& action) const;
    void commitDecision(BaseBattleCharacter& monster) const;

    BattleCharacterManager& m_characters;
    TargetSelection& m_targets;
    const ActionInProgress& m_running;
};

}  // namespace btl
