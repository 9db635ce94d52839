// The manager's per-frame states, the selection and start of the next action, the finishing
// step with reactions and the automatic revival, and the battle-end test.
#include "user/rules/battle/behavior/battle_behavior_manager.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_behavior_manager";
BattleBehaviorManager* g_instance = nullptr;

// Accepts null, so the slot lookups can be tested directly without a separate check for an empty
// slot.
bool isPresent(const BaseBattleCharacter* f) { return f && f->active != 0; }

// None of conditions 0, 1, 3 and 9.
bool conditionsAllowAction(const BaseBattleCharacter& f)
{
    return !f.hasCondition(cond::kCondition0) && !f.hasCondition(cond::kSleep) && !f.hasCondition(cond::kStone) &&
           !f.hasCondition(cond::kDeath);
}

// Works on any list offering indexOf and erase. The const_cast serves the lookup, since the lists
// hold non-const pointers. A fighter that is not listed leaves the list unchanged.
template <typename List>
void eraseFighter(List& list, const BaseBattleCharacter* f)
{
    const s32 i = list.indexOf(const_cast<BaseBattleCharacter*>(f));
    if (i >= 0) list.erase(static_cast<u32>(i));
}
}  // namespace

BattleBehaviorManager::BattleBehaviorManager(BattleCharacterManager& characters, const BehaviorServices& services)
    : m_characters(characters), m_services(services)
{
    // One manager may exist at a time. A second one created while the first lives halts, and the
    // destructor releases the pointer so that a later battle can build its own.
    if (g_instance) OS_PanicHalt(kSrc, __LINE__, "BBM is created.");
    g_instance = this;
}

BattleBehaviorManager::~BattleBehaviorManager()
{
    if (g_instance == this) g_instance = nullptr;
}

BattleBehaviorManager* BattleBehaviorManager::instance() { return g_instance; }

void BattleBehaviorManager::reset()
{
    m_state = kStateIdle;
    m_queues.resetForPhase();
    m_systemRequestPending = false;
    if (m_services.player) m_services.player->setManager(this);
}

// A monster's action in progress also counts as idle here. A party member's action does not, nor
// does one without an actor, such as a system request.
bool BattleBehaviorManager::isIdle() const
{
    if (m_state == kStateIdle) return true;
    return m_state == kStateActing && m_request.actor && m_request.actor->isMonster();
}

// The running request loses its actor too, so finishByMode finds null and skips its work on that
// fighter.
void BattleBehaviorManager::removeById(s32 id)
{
    if (m_request.actor && m_request.actor->getId() == id) m_request.actor = nullptr;
    m_queues.removeById(id);
}

void BattleBehaviorManager::clearMonsters()
{
    MonsterPartySide& monsters = m_characters.monsterParty();
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        // The queues hold plain fighter pointers, so each present monster is taken out of them
        // before deleteMonsters runs.
        const BaseBattleCharacter* m = monsters.monster(s);
        if (isPresent(m)) removeById(m->getId());
    }
    monsters.deleteMonsters();
}

// There is a single slot: a second request made before the first one starts replaces its kind.
// selectNext takes it after pending reactions and before the periodic effects and the action
// queue.
void BattleBehaviorManager::requestSystemAction(s32 kind)
{
    m_systemRequestKind = kind;
    m_systemRequestPending = true;
}

// ---- the per-frame step

void BattleBehaviorManager::update()
{
    // The queues are brought up to date before the state step, so that a selection made in this
    // frame works on their current contents. The pass at the end follows whatever the step
    // changed.
    m_queues.removalPass();
    m_queues.transfer();
    switch (m_state) {
    case kStateIdle: stepIdle(); break;
    case kStateIdleEvent: stepIdleEvent(); break;
    case kStatePreEvent: stepPreEvent(); break;
    case kStateActing: stepActing(); break;
    case kStatePostEvent: stepPostEvent(); break;
    case kStateFinishing: stepFinishing(); break;
    case kStateMonsterDirector:
        // A director that is not installed counts as finished, so this state cannot hold the
        // battle up. The revival and equipment states follow the same rule.
        if (!m_services.monsterDirector || m_services.monsterDirector->update()) m_state = kStateIdle;
        break;
    case kStateRevival:
        if (!m_services.playerDirector || m_services.playerDirector->update()) m_state = kStateIdle;
        break;
    case kStateEquipmentChange:
        if (!m_services.equipment || m_services.equipment->update()) m_state = kStateIdle;
        break;
    default: break;
    }
    m_queues.removalPass();
}

s32 BattleBehaviorManager::encounterEvent(u32 offset) const
{
    const MonsterPartyRecord* record = m_services.flow ? m_services.flow->encounter() : nullptr;
    if (!record) return -1;
    s32 id = 0;
    // The offset is in bytes from the start of the record. Copying the bytes avoids relying on the
    // alignment or type of the field there. Without a record the result is -1, which startEvent
    // takes as no event.
    std::memcpy(&id, reinterpret_cast<const u8*>(record) + offset, sizeof(id));
    return id;
}

bool BattleBehaviorManager::startEvent(s32 offset)
{
    const s32 id = encounterEvent(static_cast<u32>(offset));
    if (id < 0 || !m_services.script) return false;
    // The script reports true when the event ended within the call, and the result is inverted:
    // true here means the event is still running and the caller must enter an event state. An
    // event that ends at once lets the caller carry on in the same frame.
    return !m_services.script->startEvent(id);
}

void BattleBehaviorManager::leaveEvent()
{
    BattleParameter& param = BattleParameter::instance();
    // In automatic battle the icon's visibility is left alone; otherwise the icon hidden at the
    // event's start comes back.
    if (m_services.flow && !param.isStateFlag(rule::kStateFlagAutoBattle)) m_services.flow->setAutoIconShown(true);
    param.clearStateFlag(rule::kStateFlagEvent);
}

void BattleBehaviorManager::stepIdle()
{
    // The checks run in order of precedence, and the first that applies takes the frame: script
    // event, fighters waiting to leave the field, special monster behaviour, weapon change, and
    // last the next action.
    if (startEvent(rule::kIdleEventOffset)) {
        m_state = kStateIdleEvent;
        BattleParameter::instance().setStateFlag(rule::kStateFlagEvent);
        if (m_services.flow) m_services.flow->setAutoIconShown(false);
        return;
    }
    if (m_services.player && m_services.player->isDefeatPending()) {
        m_state = kStateFinishing;
        m_finishStep = kFinishWaiting;
        // No action ended here, so this mode has no case in finishByMode and no queue entry is
        // consumed. Clearing the state word keeps an old defeat-done bit from ending the wait in
        // stepFinishing early.
        m_mode = kModePendingDefeat;
        m_services.player->setStateWord(0);
        return;
    }
    if (m_services.monsterDirector && m_services.monsterDirector->check(m_characters)) {
        m_state = kStateMonsterDirector;
        return;
    }
    // Members that changed weapons are never queued: they settle here, between turns.
    if (m_services.equipment && m_services.equipment->start(m_characters)) {
        m_state = kStateEquipmentChange;
        return;
    }
    selectAndStart(true);
}

void BattleBehaviorManager::selectAndStart(bool runPreEvent)
{
    if (!selectNext()) {
        m_state = kStateIdle;
        return;
    }
    // selectNext has already settled the mode, and its entry is still at the head of its list, so
    // startSelected can pick it up after the event. stepFinishing passes false between the two
    // halves of a double action, which keeps the event from running there.
    if (runPreEvent && startEvent(rule::kPreEventOffset)) {
        if (m_services.flow) m_services.flow->setAutoIconShown(false);
        m_state = kStatePreEvent;
        BattleParameter::instance().setStateFlag(rule::kStateFlagEvent);
        return;
    }
    if (!startSelected()) m_state = kStateIdle;
}

void BattleBehaviorManager::stepIdleEvent()
{
    if (!m_services.script || !m_services.script->stepEvent()) return;
    leaveEvent();
    m_state = kStateIdle;
    // The event itself may have decided the battle, so the end is tested before another action can
    // be selected. The result is written before the ending phase is requested.
    if (testBattleEnd()) {
        writeResult();
        if (m_services.flow) m_services.flow->setNextPhase(kEndingPhase);
    }
}

void BattleBehaviorManager::stepPreEvent()
{
    if (!m_services.script || !m_services.script->stepEvent()) return;
    leaveEvent();
    // The event may have changed the chosen fighter since selection. startSelected checks again,
    // and a refusal goes back to idle for a new selection.
    if (!startSelected()) m_state = kStateIdle;
}

void BattleBehaviorManager::stepActing()
{
    if (!isBehaviorDone()) return;
    // Queued actions and reactions have a post event; periodic effects and system requests go
    // straight to finishing.
    if ((m_mode == kModeQueue || m_mode == kModeReaction) && startEvent(rule::kPostEventOffset)) {
        if (m_services.flow) m_services.flow->setAutoIconShown(false);
        m_state = kStatePostEvent;
        BattleParameter::instance().setStateFlag(rule::kStateFlagEvent);
        return;
    }
    // This must follow isBehaviorDone, which zeroes the state word and would wipe the bit.
    m_services.player->addFlags(BehaviorPlayer::kDefeatFlashReset);
    m_state = kStateFinishing;
    m_finishStep = kFinishWaiting;
}

void BattleBehaviorManager::stepPostEvent()
{
    if (!m_services.script || !m_services.script->stepEvent()) return;
    leaveEvent();
    m_services.player->addFlags(BehaviorPlayer::kDefeatFlashReset);
    m_state = kStateFinishing;
    m_finishStep = kFinishWaiting;
}

// Besides testing for the end, this advances the playback by a frame and, once playback and
// effects are both over, closes the action: it clears the state word and updates the conditions of
// each fighter. After it returns true, another call for the same action would repeat that closing
// work.
bool BattleBehaviorManager::isBehaviorDone()
{
    BehaviorPlayer* player = m_services.player;
    player->update();
    if (!player->isFinished()) return false;
    if (m_services.effects && m_services.effects->anyRunning()) return false;
    player->end();
    player->setStateWord(0);
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        if (BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id))) f->updateConditions();
    }
    return true;
}

// Counterpart of startEventAction, to be polled until it returns true. It clears the acting flag
// on all fighters, not just the actor, and restores the mode saved at the start.
bool BattleBehaviorManager::finishEventAction()
{
    if (!isBehaviorDone()) return false;
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        if (BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id))) f->clearBattleFlag(flag::kActing);
    }
    m_mode = m_savedMode;
    return true;
}

// Advances the defeat sequence, not the action's playback, which isBehaviorDone drives.
bool BattleBehaviorManager::updateBehavior() { return m_services.player->runDefeatSequence(); }

// ---- selection and start

bool BattleBehaviorManager::canStillAct(BaseBattleCharacter* f) const
{
    // The character manager is asked about the pointer before anything is read through it, so the
    // order of these tests matters.
    if (!m_characters.isFighter(f) || !isPresent(f) || !conditionsAllowAction(*f)) return false;
    const BattleAction& chosen = f->actions[0];
    if (chosen.command == 0) return false;
    // Neither an action without a behaviour kind nor a pair magic without its partner
    // reaches execution.
    if (commandKindFor(chosen.command, f->isBattleFlag(flag::kJumping)) == kind::kNone) return false;
    if (chosen.command == command::kPairMagic && !chosen.partner) return false;
    return true;
}

// Picks what runs next without starting it: reactions, then a system request, then party MP,
// poison and healing effects, then the action queue. The chosen entry stays at the head of its
// list for startSelected, while periodic and queued entries that no longer apply are dropped on
// the way.
bool BattleBehaviorManager::selectNext()
{
    m_mode = kModeNone;
    if (!m_queues.reactionList.empty()) {
        const ReactionEntry& e = m_queues.reactionList[0];
        setExecutingAction(e.fighter->reserveActions[e.slot], e.fighter);
        m_mode = kModeReaction;
        return true;
    }
    if (m_systemRequestPending) {
        m_request.actor = nullptr;
        m_mode = kModeSystem;
        return true;
    }
    struct Tick {
        FighterList<BaseBattleCharacter*, ActionQueues::kFighterCapacity>* list;
        s32 mode;
    };
    const Tick ticks[] = {
        {&m_queues.mpTickList, kModePartyMp}, {&m_queues.poisonTickList, kModePoison}, {&m_queues.healTickList, kModeHeal}};
    for (const Tick& t : ticks) {
        while (!t.list->empty()) {
            BaseBattleCharacter* h = (*t.list)[0];
            // Whether the effect still applies is tested now, not when it was queued. A fighter
            // cured of poison in the meantime, for example, is erased and the next one is tried.
            bool due = false;
            if (t.mode == kModePartyMp) due = h->isBattleFlag(flag::kPartyMpEffect);
            if (t.mode == kModePoison) due = h->hasCondition(cond::kPoison);
            if (t.mode == kModeHeal) due = h->isPartyMember() && h->holding == rule::kHoldingHealer;
            if (due) {
                // A periodic effect has no command, so what the fighter's last action left is
                // cleared before the request is reused.
                h->currentAction.init();
                m_request.commandId = 0;
                m_request.actor = h;
                m_mode = t.mode;
                return true;
            }
            t.list->erase(0);
        }
    }
    while (!m_queues.actionQueue.empty()) {
        BaseBattleCharacter* h = m_queues.actionQueue[0];
        bool decidedNothing = false;
        // A monster decides when it reaches the head of the queue, so it judges the battle as it
        // stands now. One in the air keeps its action, since clearing it would lose the landing.
        if (h->isMonster() && !h->isBattleFlag(flag::kJumping)) {
            h->actions[0].init();
            h->actions[1].init();
            h->rollStopMark();
            if (h->canAct() && m_services.thinker) decidedNothing = m_services.thinker->think(*h);
        }
        if (canStillAct(h)) {
            setExecutingAction(h->actions[0], h);
            m_mode = kModeQueue;
            return true;
        }
        // The fighter loses its turn and the loop goes on to the next. A pair partner is released
        // here just when the monster's thinking decided on no action.
        m_queues.actionQueue.erase(0);
        if (decidedNothing) h->cancelPairPartner();
    }
    return false;
}

void BattleBehaviorManager::startBehavior() { m_services.player->start(&m_request); }

// Starts the first entry that execute accepts and erases those it refuses. The started entry stays
// at the head, because finishByMode removes it when the effect ends. With acting false no acting
// flag is set, matching the party MP case there, which clears none.
bool BattleBehaviorManager::startFromTick(FighterList<BaseBattleCharacter*, ActionQueues::kFighterCapacity>& list,
                                          s32 kind, bool acting)
{
    while (!list.empty()) {
        BaseBattleCharacter* h = list[0];
        if (execute(kind, h)) {
            m_state = kStateActing;
            startBehavior();
            if (acting) {
                h->setBattleFlag(flag::kActing);
                h->playStandbyMotion(0);
            }
            return true;
        }
        list.erase(0);
    }
    return false;
}

bool BattleBehaviorManager::startSelected()
{
    switch (m_mode) {
    case kModeQueue: {
        if (m_queues.actionQueue.empty()) return false;
        BaseBattleCharacter* h = m_queues.actionQueue[0];
        if (!canStillAct(h)) return false;
        h->clearBattleFlag(flag::kSecondHalf);
        // A double action (command 17) runs in two passes. The first runs actions[0] and leaves
        // the pending flag set and the fighter queued; the second runs actions[1], clears the flag
        // and lets the entry go. Clearing the flag for other commands keeps a leftover one from
        // starting actions[1].
        if (h->actions[0].command != command::kDouble) m_secondActionPending = false;
        s32 k;
        if (!m_secondActionPending) {
            m_characters.clearReserveAction0();
            k = setExecutingAction(h->actions[0], h);
        } else {
            h->setBattleFlag(flag::kSecondHalf);
            k = setExecutingAction(h->actions[1], h);
        }
        m_mode = kModeQueue;
        const bool ok = execute(k, h);
        if (!ok) {
            h->cancelPairPartner();
        } else {
            m_state = kStateActing;
            // A guest's jump is not counted at take-off (kind 16) but can be at landing (kind 17),
            // so the two parts do not count twice.
            if (h->isBattleFlag(flag::kGuest) && k != kind::kJump && h->isPartyMember() && m_services.members) {
                m_services.members->raiseGuestActionCount(*h);
            }
            if (!m_secondActionPending) {
                m_secondActionPending = h->currentAction.command == command::kDouble;
            } else {
                m_secondActionPending = false;
            }
            startBehavior();
            h->setBattleFlag(flag::kActing);
            h->playStandbyMotion(3);
        }
        // Between the halves the entry must stay, as the second half is found through the head of
        // the queue.
        if (!m_secondActionPending) eraseFighter(m_queues.actionQueue, h);
        return ok;
    }
    case kModeReaction: {
        if (m_queues.reactionList.empty()) return false;
        // Taken by value, so the fighter and slot stay the same whatever execute does to the list.
        // The entry is erased below whether or not it started, so a refused reaction is not tried
        // again.
        const ReactionEntry e = m_queues.reactionList[0];
        m_mode = kModeReaction;
        const s32 k = setExecutingAction(e.fighter->reserveActions[e.slot], e.fighter);
        const bool ok = execute(k, e.fighter);
        if (ok) {
            m_state = kStateActing;
            startBehavior();
            e.fighter->setBattleFlag(flag::kActing);
            e.fighter->playStandbyMotion(0);
        }
        m_queues.reactionList.erase(0);
        return ok;
    }
    case kModeSystem: {
        if (!m_systemRequestPending) return false;
        // Cleared before execute, so a refused request is dropped instead of being selected again
        // each frame.
        m_systemRequestPending = false;
        m_mode = kModeSystem;
        m_request.commandId = 0;
        if (!execute(m_systemRequestKind, nullptr)) return false;
        m_state = kStateActing;
        startBehavior();
        return true;
    }
    case kModePoison: return startFromTick(m_queues.poisonTickList, kind::kPoison, true);
    case kModeHeal: return startFromTick(m_queues.healTickList, kind::kPartyHeal, true);
    case kModePartyMp: return startFromTick(m_queues.mpTickList, kind::kPartyMp, false);
    default: return false;
    }
}

void BattleBehaviorManager::startEventAction(BaseBattleCharacter* actor, const BattleAction& action)
{
    // The action is copied into its actor, so an event action without one starts nothing;
    // the script's wait then ends at once.
    if (!actor) return;
    // The state is left as it is, because the action plays inside whatever state the script is
    // running in. The current mode is kept for finishEventAction to restore. An action that
    // execute refuses is fatal.
    m_savedMode = m_mode;
    m_mode = kModeEvent;
    const s32 k = setExecutingAction(action, actor);
    if (!execute(k, actor)) OS_PanicHalt(kSrc, __LINE__, "action initialize failed.");
    startBehavior();
    actor->setBattleFlag(flag::kActing);
    actor->playStandbyMotion(2);
}

// ---- automatic revival

BaseBattleCharacter* BattleBehaviorManager::findAutoReviver(BattleAction& action)
{
    // The reviver is itself a fallen member, the first in slot order with the ability, MP left and
    // no defeat-done mark. The targets are the other fallen members: with the reviver in slot 0
    // and slot 1 also down, slot 1 is targeted. If no one else is down there is no revival.
    action.init();
    PlayerPartySide& party = m_characters.playerParty();
    BaseBattleCharacter* reviver = nullptr;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount && !reviver; ++s) {
        BaseBattleCharacter* m = party.member(s);
        if (isPresent(m) && m->hasSetAbility(rule::kAbilityAutoRevive) && m->getCurrentMp() > 0 &&
            m->hasCondition(cond::kDeath) && !m->isBattleFlag(flag::kDefeatDone)) {
            reviver = m;
        }
    }
    // Old target marks are cleared even when no reviver was found, so none survive from an earlier
    // search.
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        if (BaseBattleCharacter* m = party.member(s)) m->clearBattleFlag(flag::kReviveTarget);
    }
    if (!reviver) return nullptr;
    bool any = false;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* m = party.member(s);
        if (m == reviver || !isPresent(m) || !m->hasCondition(cond::kDeath)) continue;
        const s32 slot = action.firstFreeTarget();
        // With the action's target slots full, the remaining fallen members are neither targeted
        // nor marked.
        if (slot < 0) break;
        action.setTarget(static_cast<u32>(slot), m->getId());
        m->setBattleFlag(flag::kReviveTarget);
        any = true;
    }
    if (!any) return nullptr;
    action.command = command::kAutoRevive;
    return reviver;
}

void BattleBehaviorManager::checkAutoRevive()
{
    // Outside the idle state this does nothing; after an action, stepFinishing makes its own
    // search.
    if (m_state != kStateIdle) return;
    BaseBattleCharacter* reviver = findAutoReviver(m_scratchAction);
    if (!reviver) return;
    m_state = kStateRevival;
    if (m_services.playerDirector) m_services.playerDirector->start(*m_services.player, *reviver, m_scratchAction);
}

// ---- finishing

void BattleBehaviorManager::stepFinishing()
{
    if (m_finishStep == kFinishWaiting) {
        m_services.player->runDefeatSequence();
        if (!(m_services.player->stateWord() & BehaviorPlayer::kDefeatDone)) return;
        BaseBattleCharacter* reviver = findAutoReviver(m_scratchAction);
        if (reviver && m_services.playerDirector) {
            m_finishStep = kFinishRevival;
            m_services.playerDirector->start(*m_services.player, *reviver, m_scratchAction);
        } else {
            m_finishStep = kFinishEnding;
        }
        for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
            BaseBattleCharacter* m = m_characters.playerParty().member(s);
            // The marks come after the search above. findAutoReviver skips marked members, so
            // marking first would rule out a reviver who has just fallen, while marking now keeps
            // the same fall from triggering the ability again.
            if (isPresent(m) && m->hasCondition(cond::kDeath)) m->setBattleFlag(flag::kDefeatDone);
        }
        return;
    }
    if (m_finishStep == kFinishRevival) {
        if (m_services.playerDirector->update()) m_finishStep = kFinishEnding;
        return;
    }
    // The test waits until any revival has played, so members brought back count as able to fight.
    if (testBattleEnd()) {
        writeResult();
        if (m_services.flow) m_services.flow->setNextPhase(kEndingPhase);
        return;
    }
    // This relies on the mode and actor of the action just ended, so it must run before
    // selectAndStart overwrites them.
    finishByMode();
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* m = m_characters.playerParty().member(s);
        if (m && !m->canAct() && m_services.flow) m_services.flow->dropMember(*m);
    }
    if (m_services.monsterDirector && m_services.monsterDirector->check(m_characters)) {
        m_state = kStateMonsterDirector;
        return;
    }
    selectAndStart(!m_secondActionPending);
}

void BattleBehaviorManager::finishByMode()
{
    BaseBattleCharacter* a = m_request.actor;
    switch (m_mode) {
    case kModeQueue:
        // Gathered before the actor is tested: even when the actor has been removed, others may
        // still react to its action.
        gatherReactions();
        if (!a) break;
        if (!m_secondActionPending) {
            a->clearBattleFlag(flag::kActing);
            a->playStandbyMotion(0);
            // A fighter in the air or holding something has more of its action to come, so its
            // pair partner is not cancelled.
            if (a->isBattleFlag(flag::kJumping) || a->holding != 0) {
                a->actionBlocked = 0;
            } else {
                a->cancelPairPartner();
            }
        } else {
            // Sleep, stone, death or condition 0 gained in the first half cancels the second. The
            // queue entry is not removed here; selectNext drops it, since canStillAct tests the
            // same conditions.
            if (!conditionsAllowAction(*a)) {
                m_secondActionPending = false;
                if (m_services.flow) m_services.flow->brightenMap();
            }
            const bool atHead = !m_queues.actionQueue.empty() && m_queues.actionQueue[0] == a;
            // While the actor still heads the queue it keeps its acting flag.
            if (!atHead) a->clearBattleFlag(flag::kActing);
        }
        break;
    case kModeReaction: {
        if (!a) break;
        a->clearBattleFlag(flag::kActing);
        a->playStandbyMotion(3);
        // The lookup uses the member's own chosen command, not the reaction's, to restore its
        // waiting pose. Bit 5 of the flags shows the weapons in both hands and bit 6 sets the pair
        // ability: flags of 0x40 hide the weapons and set the pair ability to 1.
        const AbilityRecord* ability = common::AbilityData::instance().findAbility(a->actions[0].command);
        if (a->isPartyMember() && a->actionState >= BaseBattleCharacter::kWaiting &&
            a->actionState <= BaseBattleCharacter::kPairWait && ability) {
            const bool shown = (ability->flags & (1u << 5)) != 0;
            if (m_services.members) {
                m_services.members->setWeaponShown(*a, 0, shown);
                m_services.members->setWeaponShown(*a, 1, shown);
            }
            a->setPairAbility((ability->flags >> 6) & 1u);
            a->playStandbyMotion(3);
        }
        if (a->isBattleFlag(flag::kJumping) || a->holding != 0) {
            a->clearBattleFlag(flag::kDefendStance);
            a->clearBattleFlag(flag::kEndureStance);
            // Existing queue entries go first, so the fighter is not listed twice once it is
            // requeued. This also clears the request's actor, and the code below goes on through
            // the local pointer. The reaction's action becomes the fighter's own, with its wait
            // progress set to the whole wait.
            removeById(a->getId());
            a->setBattleFlag(flag::kRequeued);
            a->actions[0] = a->currentAction;
            a->actionState = BaseBattleCharacter::kActing;
            a->setWaitProgress(a->calcActionWait());
        }
        break;
    }
    case kModePoison:
    case kModeHeal: {
        auto& list = m_mode == kModePoison ? m_queues.poisonTickList : m_queues.healTickList;
        if (list.empty()) break;
        BaseBattleCharacter* h = list[0];
        h->clearBattleFlag(flag::kActing);
        h->playStandbyMotion(3);
        list.erase(0);
        break;
    }
    case kModePartyMp:
        if (!m_queues.mpTickList.empty()) m_queues.mpTickList.erase(0);
        break;
    default: break;
    }
}

void BattleBehaviorManager::gatherReactions()
{
    BaseBattleCharacter* a = m_request.actor;
    // After the second half of a double action the reserve actions are kept, so reactions prepared
    // during the first half are still there to be queued.
    const bool secondHalfEnded = a && a->currentAction.command == command::kDouble && !m_secondActionPending;
    if (!secondHalfEnded) m_characters.clearReserveActions();
    if (m_services.thinker) {
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            BaseBattleCharacter* m = m_characters.monsterParty().monster(s);
            if (isPresent(m)) m_services.thinker->thinkCounter(*m);
        }
    }
    setupAutoItem(0);
    setupCounter(1);
    // Reactions are selected before the action queue, so queuing them now would put them between
    // the two halves. They stay in the reserve actions until the second half has ended.
    if (m_secondActionPending) return;
    for (u32 id = 0; id < BattleCharacterManager::kIdCount; ++id) {
        BaseBattleCharacter* f = m_characters.findCharacter(static_cast<s32>(id));
        if (!f) continue;
        for (u8 s = 0; s < 2; ++s) {
            // Command 0 marks an empty reserve slot. Reactions are added by ascending fighter id,
            // slot 0 before slot 1.
            if (f->reserveActions[s].command != 0) m_queues.addReaction(f, s);
        }
    }
}

// ---- the battle's end

bool BattleBehaviorManager::testBattleEnd()
{
    // The battle goes on while both sides have someone able to act. An escape ends it whatever
    // else is set, and its bit can stand beside the other two.
    m_resultBits = 0;
    bool over = false;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* m = m_characters.playerParty().member(s);
        if (!isPresent(m)) continue;
        if (m->canAct()) m_resultBits |= kPartyCanFight;
        if (m_services.player && m_services.player->battleEndRequested()) {
            m_resultBits |= kPartyEscaped;
            over = true;
        }
    }
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* m = m_characters.monsterParty().monster(s);
        if (isPresent(m) && m->canAct()) {
            m_resultBits |= kMonsterCanFight;
            break;
        }
    }
    if (over) return true;
    if ((m_resultBits & (kPartyCanFight | kMonsterCanFight)) == (kPartyCanFight | kMonsterCanFight)) return false;
    // If neither side can act, the result counts as the monsters still standing, so a mutual
    // knockout is no win for the party.
    if (m_resultBits == 0) m_resultBits = kMonsterCanFight;
    return true;
}

void BattleBehaviorManager::writeResult()
{
    // testBattleEnd leaves at least one of these bits set when it returns true, so it has to run
    // before this.
    if ((m_resultBits & (kPartyCanFight | kMonsterCanFight | kPartyEscaped)) == 0) {
        OS_PanicHalt(kSrc, __LINE__, "not reslut");
    }
    btlSetLastBattleResult((m_resultBits & kPartyCanFight) != 0, (m_resultBits & kMonsterCanFight) != 0,
                           (m_resultBits & kPartyEscaped) != 0);
}

}  // namespace btl
