// The behaviour manager: decides frame by frame which fighter acts next and runs one action
// at a time. It keeps the fighters whose gauge filled in its action queue, lets the
// encounter's battle script run its events around each action, applies the action's rules
// (`execute` and the command handlers), hands the action to the behaviour player, waits for
// it, then runs the reactions it provoked and tests for the end of the battle. Besides the
// queue it serves the poison, party-heal and party-MP ticks, the active-time loop's requests
// without an actor (escape) and the battle script's event actions.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/queue/action_queue.h"

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;

class BattleBehaviorManager {
public:
    enum State : s32 {
        kStateIdle = 0,
        kStateIdleEvent = 1,
        kStatePreEvent = 2,
        kStateActing = 3,
        kStatePostEvent = 4,
        kStateFinishing = 5,
        kStateMonsterDirector = 6,
        kStateRevival = 7,
        kStateEquipmentChange = 8,  // members settle after changing weapons
    };
    enum Mode : s32 {
        kModeNone = -1,
        kModeQueue = 0,
        kModeReaction = 1,
        kModeSystem = 2,
        kModeEvent = 3,
        kModePoison = 4,
        kModeHeal = 5,
        kModePartyMp = 6,
        kModePendingDefeat = 7,
    };
    enum FinishStep : s32 { kFinishWaiting = 0, kFinishRevival = 1, kFinishEnding = 2 };
    enum ResultBit : u32 { kPartyCanFight = 1, kMonsterCanFight = 2, kPartyEscaped = 4 };
    static constexpr s32 kEndingPhase = 2;

    // A second manager is fatal "BBM is created.".
    BattleBehaviorManager(BattleCharacterManager& characters, const BehaviorServices& services);
    ~BattleBehaviorManager();
    BattleBehaviorManager(const BattleBehaviorManager&) = delete;
    BattleBehaviorManager& operator=(const BattleBehaviorManager&) = delete;

    static BattleBehaviorManager* instance();

    // State 0, the queues emptied (the removal and party-MP lists kept), no system request,
    // the behaviour player linked back.
    void reset();
    // The per-frame step: removal pass, transfer, the state's step, removal pass.
    void update();
    // Battle time flows: idle, or a monster's action plays.
    bool isIdle() const;

    // ---- the fighter lists
    void enqueue(BaseBattleCharacter* fighter, bool priority) { m_queues.enqueue(fighter, priority, m_state == kStateIdle); }
    bool isQueued(const BaseBattleCharacter* fighter) const { return m_queues.isQueued(fighter); }
    void requestRemoval(BaseBattleCharacter* fighter) { m_queues.requestRemoval(fighter); }
    void addPoisonTick(BaseBattleCharacter* fighter) { m_queues.addPoisonTick(fighter); }
    void addHealTick(BaseBattleCharacter* fighter) { m_queues.addHealTick(fighter); }
    void addMpTick(BaseBattleCharacter* fighter) { m_queues.addMpTick(fighter); }
    void removeById(s32 id);
    // Every present monster leaves the lists; then the monster party deletes its monsters.
    void clearMonsters();
    void clearQueues() { m_queues.clearQueues(); }

    // ---- requests from the active-time loop and the battle script
    void requestSystemAction(s32 kind);
    void clearSystemRequest() { m_systemRequestPending = false; }
    void checkAutoRevive();
    void startEventAction(BaseBattleCharacter* actor, const BattleAction& action);
    bool isBehaviorDone();
    bool finishEventAction();
    bool updateBehavior();

    // ---- action execution
    // Copies the action into the actor's current action and returns its kind (also stored
    // in the request).
    s32 setExecutingAction(const BattleAction& action, BaseBattleCharacter* actor);
    bool execute(s32 kind, BaseBattleCharacter* actor);
    bool validateTargets(BaseBattleCharacter* actor);
    bool retargetFromParty(BaseBattleCharacter& fighter);
    bool retargetFromMonsters(BaseBattleCharacter& fighter);
    bool pickTargetOnMonsterSide(BaseBattleCharacter& actor);
    bool pickTargetOnPartySide(BaseBattleCharacter& actor);
    bool prepareSpell(BaseBattleCharacter& fighter, s32 spellId);

    // ---- command handlers
    bool fight(BaseBattleCharacter& actor);
    void applyPhysical(BaseBattleCharacter& actor);
    void hitTarget(BaseBattleCharacter& actor, BaseBattleCharacter* target);
    bool castSpell(s32 kind, BaseBattleCharacter& actor);
    bool pairMagic(s32 kind, BaseBattleCharacter* player);
    bool useItem(BaseBattleCharacter& actor);
    bool useItemOnParty(BaseBattleCharacter* player);
    bool throwItem(BaseBattleCharacter& actor);
    bool partySong(BaseBattleCharacter& actor);
    bool randomSpell(BaseBattleCharacter& actor);
    void specialAbility(BaseBattleCharacter& actor);
    void setupAutoItem(u32 slot);
    void setupCounter(u32 slot);

    // ---- the battle's end
    // Fills the result bits; true when the battle is over.
    bool testBattleEnd();
    // Writes the battle result from the result bits (fatal "not reslut" without one).
    void writeResult();

    // ---- what the manager holds
    s32 state() const { return m_state; }
    s32 mode() const { return m_mode; }
    s32 finishStep() const { return m_finishStep; }
    u32 resultBits() const { return m_resultBits; }
    bool secondActionPending() const { return m_secondActionPending; }
    BehaviorRequest& request() { return m_request; }
    ActionQueues& queues() { return m_queues; }
    const BehaviorServices& services() const { return m_services; }
    // An event action runs (no item is consumed and no MP paid during one).
    bool inEventAction() const { return m_mode == kModeEvent; }

private:
    void stepIdle();
    void stepIdleEvent();
    void stepPreEvent();
    void stepActing();
    void stepPostEvent();
    void stepFinishing();
    void finishByMode();
    // After an event step ended: the auto icon, battle state flag 3 cleared.
    void leaveEvent();
    bool startEvent(s32 offset);
    s32 encounterEvent(u32 offset) const;
    bool selectNext();
    bool startSelected();
    bool startFromTick(FighterList<BaseBattleCharacter*, ActionQueues::kFighterCapacity>& list, s32 kind, bool acting);
    void startBehavior();
    void selectAndStart(bool runPreEvent);
    void gatherReactions();
    BaseBattleCharacter* findAutoReviver(BattleAction& action);
    bool canStillAct(BaseBattleCharacter* fighter) const;
    void setNoEffect();
    void clearTargetsWithNoEffect(BaseBattleCharacter& actor);
    void closeAction(s32 kind, BaseBattleCharacter* actor);
    bool runRuleStep(s32 kind, BaseBattleCharacter* actor);
    CalculationContext context() const;
    void payMp(BaseBattleCharacter& member, s32 cost);

    BattleCharacterManager& m_characters;
    BehaviorServices m_services;
    s32 m_state = kStateIdle;
    s32 m_finishStep = kFinishWaiting;
    ActionQueues m_queues;
    u32 m_resultBits = 0;
    BehaviorRequest m_request;
    bool m_systemRequestPending = false;
    s32 m_systemRequestKind = 0;
    s32 m_mode = kModeNone;
    s32 m_savedMode = kModeNone;
    bool m_secondActionPending = false;
    BattleAction m_scratchAction;
};

}  // namespace btl
