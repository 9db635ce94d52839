// What the behaviour manager uses of the battle around it, as narrow interfaces: the
// behaviour player that acts an action out, the battle effects, the target rules and pickers
// of the command selection, the encounter's battle script, the monster action thinker, the
// two directors, what the rules ask of party members, and the battle flow's own steps. The
// battle installs the real ones; tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/formula/battle_calculation.h"

struct MonsterPartyRecord;

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;
struct BattleAction;
struct BehaviorRequest;

// The behaviour player: acts one action out on screen.
class BehaviorPlayer {
public:
    // State word bits the battle rules read or write.
    static constexpr u32 kDefeatDone = 1u << 1;
    static constexpr u32 kCover = 1u << 10;
    static constexpr u32 kDefeatFlashReset = 1u << 21;
    static constexpr u32 kNoEffect = 1u << 25;

    virtual ~BehaviorPlayer() = default;
    // Begins the playback (an action id of -1 is fatal "invalid battle action."); keeps only
    // the cover and no-effect bits of the state word.
    virtual void start(BehaviorRequest* request) = 0;
    // One frame of the playback; nothing once finished.
    virtual void update() = 0;
    // No action plays or the current one is over.
    virtual bool isFinished() const = 0;
    // Clears what the finished action left behind.
    virtual void end() = 0;
    virtual u32 stateWord() const = 0;
    virtual void setStateWord(u32 word) = 0;
    virtual u32 addFlags(u32 bits) = 0;
    // The party's escape has been played.
    virtual bool battleEndRequested() const = 0;
    // Fighters an action left down wait to be taken off the field.
    virtual bool isDefeatPending() = 0;
    // One frame of the defeat sequence; true on the frame it ends (the defeat-done bit set).
    virtual bool runDefeatSequence() = 0;
    // Links the playback back to its manager.
    virtual void setManager(void* manager) = 0;
};

// The battle effect manager: some effect instance still running.
class EffectsRunning {
public:
    virtual ~EffectsRunning() = default;
    virtual bool anyRunning() const = 0;
};

// The command selection's target rules and pickers.
class TargetSelection : public TargetRules {
public:
    // Picks one valid target for the user's ability on that side; false when none.
    virtual bool pickOnMonsterSide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) = 0;
    virtual bool pickOnPartySide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId) = 0;
    // Targets every valid fighter of that side for the action; false when none.
    virtual bool targetAllMonsterSide(BaseBattleCharacter& user, BattleAction& action) = 0;
    virtual bool targetAllPartySide(BaseBattleCharacter& user, BattleAction& action) = 0;
    // Prepares an action record for the ability when the fighter may use it now.
    virtual bool setUpAction(BaseBattleCharacter& fighter, BattleAction& action, s32 ability) = 0;
    // The default target rules of a fighter's reserve action (rule 0 the default, 1 the
    // second default).
    virtual bool defaultTarget(BaseBattleCharacter& fighter, BattleAction& action, s32 rule) = 0;
};

// The encounter's battle script: events run before, after and between actions.
class EncounterScript {
public:
    virtual ~EncounterScript() = default;
    // True when the event ran to its end within the call.
    virtual bool startEvent(s32 eventId) = 0;
    // One step of the running event; true once it has ended.
    virtual bool stepEvent() = 0;
};

// The monster action thinker.
class MonsterThinker {
public:
    virtual ~MonsterThinker() = default;
    // Decides the monster's action; true when it decided no action (command 0 or 3).
    virtual bool think(BaseBattleCharacter& monster) = 0;
    // The monster's counter thinking after an action.
    virtual void thinkCounter(BaseBattleCharacter& monster) = 0;
};

// Plays the automatic revival.
class PlayerDirector {
public:
    virtual ~PlayerDirector() = default;
    virtual void start(BehaviorPlayer& player, BaseBattleCharacter& reviver, BattleAction& action) = 0;
    virtual bool update() = 0;
};

// Plays the special monster behaviours.
class MonsterDirector {
public:
    virtual ~MonsterDirector() = default;
    // True when some monster has a special behaviour pending (it is then started).
    virtual bool check(BattleCharacterManager& characters) = 0;
    virtual bool update() = 0;
};

// The equipment change's presentation: party members whose decided action is a weapon change
// (queued, never acted) take their new hands and settle before their turns go on.
class EquipmentChange {
public:
    virtual ~EquipmentChange() = default;
    // Takes every member waiting on a weapon change; true when one was taken (it then runs).
    virtual bool start(BattleCharacterManager& characters) = 0;
    // One frame; true once every member taken has settled.
    virtual bool update() = 0;
};

// What the rules ask of a party member's player object.
class PartyMemberRules {
public:
    virtual ~PartyMemberRules() = default;
    virtual void raiseGuestActionCount(BaseBattleCharacter& member) = 0;
    // The character index of the member's record.
    virtual s32 characterId(const BaseBattleCharacter& member) const = 0;
    // The party member guarding the fighter of that id (the cover rule), or null.
    virtual BaseBattleCharacter* findCoverGuard(BaseBattleCharacter& attacker, s32 guardedId) = 0;
    virtual bool canUseItemNow(const BaseBattleCharacter& member, s32 item) const = 0;
    // The member is able to run away.
    virtual bool canRun(const BaseBattleCharacter& member) const = 0;
    // The member holds the item in one of its hands.
    virtual bool holdsInHand(const BaseBattleCharacter& member, s32 item) const = 0;
    virtual void setWeaponShown(BaseBattleCharacter& member, s32 hand, bool shown) = 0;
};

// The battle's own steps the manager triggers.
class BattleFlow {
public:
    virtual ~BattleFlow() = default;
    // The current encounter's monster-party record, or null.
    virtual const MonsterPartyRecord* encounter() const = 0;
    // Asks the battle system for its next phase (2: the ending).
    virtual void setNextPhase(s32 phase) = 0;
    virtual void setAutoIconShown(bool shown) = 0;
    // The battle map is brightened again.
    virtual void brightenMap() = 0;
    // The command selection drops a member that can no longer act.
    virtual void dropMember(BaseBattleCharacter& member) = 0;
    // The status display redraws the member's line.
    virtual void refreshStatusLine(BaseBattleCharacter& member) = 0;
    // A successful escape: the command selection ends and the displays take their
    // end-of-battle modes.
    virtual void endForEscape() = 0;
};

struct BehaviorServices {
    BehaviorPlayer* player = nullptr;
    EffectsRunning* effects = nullptr;
    TargetSelection* targets = nullptr;
    EncounterScript* script = nullptr;
    MonsterThinker* thinker = nullptr;
    PlayerDirector* playerDirector = nullptr;
    MonsterDirector* monsterDirector = nullptr;
    EquipmentChange* equipment = nullptr;
    PartyMemberRules* members = nullptr;
    BattleFlow* flow = nullptr;
};

}  // namespace btl
