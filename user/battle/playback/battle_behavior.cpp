// The playback's lifecycle: start, the per-frame stages, the finishing step and the end.
#include "user/battle/playback/battle_behavior.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_behavior";
constexpr s32 kInvalidActionLine = 369;
// The state bits that start() carries over from the previous action; it clears all others.
constexpr u32 kKeptBits = play::kCover | play::kKeptAcrossActions;
constexpr s32 kRowFrontMotion = 10;
constexpr s32 kRowBackMotion = 11;
constexpr s32 kPoiseToIdleMotion = 7;
constexpr s32 kIdleRefreshAfterAction = 3;
constexpr s32 kUndead = 38;
constexpr s32 kDeath = 9;
constexpr s32 kStone = 3;
}  // namespace

BattleBehavior::BattleBehavior(const PlaybackServices& services) : m_services(services) {}

// The flights are owned here and deleted with the playback. The registered behaviours are not, so
// whoever registers one must keep it alive while it can be used.
BattleBehavior::~BattleBehavior()
{
    for (Flight*& f : m_flights) {
        delete f;
        f = nullptr;
    }
}

void BattleBehavior::setBehavior(s32 actionId, ActionBehavior* behavior)
{
    // An id outside 0 to kActionCount - 1 is ignored. Registering null removes the entry, and
    // start() and update() then fall back to the holders.
    if (actionId >= 0 && actionId < kActionCount) m_behaviors[actionId] = behavior;
}

BaseBattleCharacter* BattleBehavior::fighter(s32 id) const
{
    if (!m_services.roster || id < 0 || id >= kFighterIds) return nullptr;
    return m_services.roster->findCharacter(id);
}

BattlePlayer* BattleBehavior::player(s32 slot) const
{
    if (!m_services.roster) return nullptr;
    BaseBattleCharacter* f = m_services.roster->partySlot(slot);
    return f ? f->asPlayer() : nullptr;
}

bool BattleBehavior::isStanding(BaseBattleCharacter& f)
{
    return f.active != 0 && !f.hasCondition(kDeath) && !f.hasCondition(kStone);
}

// Returns the bits passed in, not the resulting state word.
u32 BattleBehavior::addFlags(u32 bits)
{
    m_stateWord |= bits;
    return bits;
}

void BattleBehavior::setPlaybackState(s32 state)
{
    // A negative state leaves the current one unchanged.
    if (state >= 0) m_playbackState = state;
}

// When several flicker bits are set, one mode wins: boss flicker (3) first, then flicker 1, then
// flicker 2. Mode 0 is sent when none is set.
void BattleBehavior::updateLightMode()
{
    if (!m_services.battle) return;
    s32 mode = 0;
    if (m_stateWord & play::kBossFlicker) {
        mode = 3;
    } else if (m_stateWord & play::kFlicker1) {
        mode = 1;
    } else if (m_stateWord & play::kFlicker2) {
        mode = 2;
    }
    m_services.battle->setLightMode(mode);
}

bool BattleBehavior::isLoaderBusy() const { return m_services.battle && m_services.battle->isLoaderBusy(); }

void BattleBehavior::clearHitMarks()
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        if (BaseBattleCharacter* f = fighter(id)) {
            f->clearBattleFlag(play::kFlagHitStarted);
            f->clearBattleFlag(play::kFlagResultShown);
        }
        // -1 marks a counter as stopped; update() advances any other value by one per frame.
        m_effectFrame[id] = -1;
    }
}

void BattleBehavior::refreshIdleMotions(s32 mode)
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        if (BaseBattleCharacter* f = fighter(id)) f->playStandbyMotion(mode);
    }
}

// Resets what the last action left behind, marks the actor busy and hands over to whatever
// performs the action. A null request or action id -1 panics before anything is changed. The
// request pointer is kept and read by update() and end(), so it must stay valid until the action
// has ended.
void BattleBehavior::start(BehaviorRequest* request)
{
    if (!request || request->actionId == -1) OS_PanicHalt(kSrc, kInvalidActionLine, "invalid battle action.");
    std::printf("========================戦闘演出の開始========================\n");
    std::printf("action = %d\n", request->actionId);
    std::printf("ability = %u\n", request->commandId);
    std::printf("--------------------------------------------------------------\n");

    BaseBattleCharacter* actor = request->actor;
    PlaybackBattle* battle = m_services.battle;
    if (battle && request->commandId != 0 && actor && actor->isPartyMember()) {
        const s32 shows = battle->abilityShowsWeapons(request->commandId);
        // A negative answer leaves the weapons as they are; zero hides both hands and a positive
        // value shows them. For the pair command the partner follows the same answer.
        if (shows >= 0) {
            for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*actor, hand, shows != 0);
            BaseBattleCharacter* partner = actor->currentAction.partner;
            if (request->commandId == kPairCommand && partner) {
                for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*partner, hand, shows != 0);
            }
        }
    }

    m_stateWord &= kKeptBits;
    m_stage = kPerform;
    m_request = request;
    m_battleEndRequested = 0;
    m_sequenceCounter = 0;
    m_defeatCounters[0] = m_defeatCounters[1] = 0;
    finished = 0;
    m_playbackState = 0;
    m_rowWalkers = 0;

    m_flash.reset();
    if (m_services.playerHolder) m_services.playerHolder->reset();
    if (m_services.monsterHolder) m_services.monsterHolder->reset();

    if (actor) actor->setBattleFlag(play::kFlagBusy);
    clearHitMarks();

    const s32 id = request->actionId;
    // A behaviour registered for the action id takes precedence. Without one, the actor's tag
    // picks the holder: 0 for players, 1 for monsters, and 0 as well when there is no actor.
    if (id >= 0 && id < kActionCount && m_behaviors[id]) {
        m_behaviors[id]->babStart(*this);
        return;
    }
    const s32 kind = actor ? actor->getActorTag() : 0;
    if (kind == 0) {
        if (m_services.playerHolder) m_services.playerHolder->start(*this);
    } else if (kind == 1) {
        if (m_services.monsterHolder) m_services.monsterHolder->start(*this);
    }
}

// Runs one frame of the current stage. Each stage reports its end through finishStep(), which
// alone picks the next stage, so a stage that is not done simply leaves m_stage as it is.
void BattleBehavior::update()
{
    if (finished) return;
    // Counted before the stage runs, so a counter set to 0 by this frame's stage reads 1 in the
    // next frame's.
    for (s32& frame : m_effectFrame) {
        if (frame != -1) ++frame;
    }
    updateFlights();
    switch (m_stage) {
    case kPerform: {
        const s32 id = m_request->actionId;
        if (id >= 0 && id < kActionCount && m_behaviors[id]) {
            // Only a registered behaviour ends the stage by its return value. The holder branches
            // below do not call finishStep(); the holders get the playback itself to act on.
            if (m_behaviors[id]->babUpdate(*this)) finishStep();
        } else if (m_request->actorKind == 0) {
            if (m_services.playerHolder) m_services.playerHolder->update(*this);
        } else if (m_request->actorKind == 1) {
            if (m_services.monsterHolder) m_services.monsterHolder->update(*this);
        }
        m_flash.draw();
        break;
    }
    case kHpCost:
        // The costs wait until no number is on screen, so theirs do not overlap those of the
        // action. Without a HUD they are applied at once.
        if (m_services.hud && m_services.hud->anyNumberShowing()) break;
        applyHpCosts();
        finishStep();
        break;
    case kFormRelease:
        if (!m_services.formRelease || m_services.formRelease->update(*this)) finishStep();
        break;
    case kRowChange:
        if (!rowWalkDone()) break;
        endRowWalk();
        finishStep();
        break;
    case kLoaderWait:
        if (!isLoaderBusy()) finishStep();
        break;
    default:
        break;
    }
}

bool BattleBehavior::hasHpCost() const
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && isStanding(*f) && f->selfDamage > 0) return true;
    }
    return false;
}

void BattleBehavior::applyHpCosts()
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f || !isStanding(*f) || f->selfDamage <= 0) continue;
        // Read before the cost is applied and cleared, because the number shown afterwards still
        // needs it.
        const s32 amount = f->selfDamage;
        f->applySelfDamage();
        f->selfDamage = 0;  // paid: the next finishing step must not find it again
        popNumber(*f, amount, f->hasCondition(kUndead), false);
    }
}

void BattleBehavior::startFormRelease()
{
    if (m_services.formRelease) m_services.formRelease->start(*this);
    m_stage = kFormRelease;
    refreshIdleMotions(kIdleRefreshAfterAction);
}

bool BattleBehavior::rowChangeNeeded() const
{
    if (!m_services.battle) return false;
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BattlePlayer* p = player(slot);
        // Fallen, petrified or inactive players are left out here and in startRowChange(). The two
        // tests must agree, or a row change could start with nobody walking.
        if (p && isStanding(*p) && p->row != m_services.battle->formationRow(p->partyPosition)) return true;
    }
    return false;
}

void BattleBehavior::startRowChange()
{
    m_rowWalkers = 0;
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BattlePlayer* p = player(slot);
        if (!p || !isStanding(*p)) continue;
        // Needs the battle service; rowChangeNeeded() returns false without it, so finishStep()
        // does not get here in that case.
        const s32 r = m_services.battle->formationRow(p->partyPosition);
        if (r == p->row) continue;
        p->row = r;
        p->setBattleFlag(play::kFlagBusy);
        p->setMotionRequest(r != 0 ? kRowBackMotion : kRowFrontMotion);
        // One bit per party slot: if slots 0 and 2 change rows, the mask is 1 + 4 = 5, and
        // rowWalkDone() and endRowWalk() look at just those two.
        m_rowWalkers |= 1u << slot;
    }
    m_stage = kRowChange;
}

bool BattleBehavior::rowWalkDone() const
{
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        if (!(m_rowWalkers & (1u << slot))) continue;
        BattlePlayer* p = player(slot);
        // A slot that no longer holds a player counts as done, so it cannot hold up the stage.
        if (p && p->motionDone == 0) return false;
    }
    return true;
}

void BattleBehavior::endRowWalk()
{
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        if (!(m_rowWalkers & (1u << slot))) continue;
        BattlePlayer* p = player(slot);
        if (!p) continue;
        // The acting player stays busy after its walk; end() clears its flag.
        if (p != m_request->actor) p->clearBattleFlag(play::kFlagBusy);
        p->playStandbyMotion(kIdleRefreshAfterAction);
    }
    m_rowWalkers = 0;
}

void BattleBehavior::finishAction() { finished = 1; }

// Picks what follows the stage that just ended, in a fixed order: HP costs, form release, row
// change, loader wait, finish. Stages with nothing to do are skipped. With a cost due and a form
// expiring, the first call after the performance enters kHpCost, the next kFormRelease, and the
// one after that checks the rows. Returns true once the action is finished, false while another
// stage follows.
bool BattleBehavior::finishStep()
{
    // Collected on every call, whatever the stage, but the result matters only after the
    // performance and the HP costs.
    const bool formsExpire = [&] { return m_services.formRelease && m_services.formRelease->collect(); }();
    switch (m_stage) {
    case kPerform:
        if (hasHpCost()) {
            m_stage = kHpCost;
            return false;
        }
        if (formsExpire) {
            startFormRelease();
            return false;
        }
        break;
    case kHpCost:
        if (formsExpire) {
            startFormRelease();
            return false;
        }
        break;
    case kFormRelease:
        break;
    case kRowChange:
        // Rows are not compared again after a walk; only the loader can still delay the finish.
        if (isLoaderBusy()) {
            m_stage = kLoaderWait;
            return false;
        }
        finishAction();
        return true;
    // The loader wait ends here, without another look at costs, forms or rows.
    default:
        finishAction();
        return true;
    }
    if (rowChangeNeeded()) {
        startRowChange();
        return false;
    }
    if (isLoaderBusy()) {
        m_stage = kLoaderWait;
        return false;
    }
    finishAction();
    return true;
}

// Undoes what the action set up: flags, action conditions, motions, effects, loaders and hidden
// weapons. The request's fields are copied first, and a missing request counts as action -1 with
// command 0 and no actor.
void BattleBehavior::end()
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    const s32 actionId = m_request ? m_request->actionId : -1;
    const u32 command = m_request ? m_request->commandId : 0;
    PlaybackBattle* battle = m_services.battle;

    bool actorPresent = false;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f) continue;
        if (f == actor) actorPresent = true;
        f->clearBattleFlag(play::kFlagHitStarted);
        f->actionConditions.clearAll();
    }
    BattlePlayer* p = actor ? actor->asPlayer() : nullptr;
    if (actorPresent) actor->clearBattleFlag(play::kFlagBusy);
    BattlePlayer* q = nullptr;
    if (p) {
        q = p->currentAction.partner ? p->currentAction.partner->asPlayer() : nullptr;
        const bool pair = actionId == kPairAppearAction;
        if (battle) {
            // A pair appearance uses its own motion instead of the action id, and the partner's
            // copy is released too.
            battle->releaseActionMotions(*p, pair ? kPairAppearMotion : actionId);
            if (pair && q) battle->releaseAbilityMotion(*q, kPairAppearMotion);
        }
        // An actor in a continuing stance keeps its motion and wait base; otherwise it is sent
        // back to idle, with its partner after a pair appearance.
        if (!(battle && battle->inContinuingStance(*p))) {
            p->setMotionRequest(kPoiseToIdleMotion);
            p->waitBase = 0;
            if (pair && q) {
                q->setMotionRequest(kPoiseToIdleMotion);
                q->waitBase = 0;
            }
        }
    }

    if (m_services.effects) {
        m_services.effects->destroyAll();
        m_services.effects->destroyAllAndUnload();
    }
    if (battle) {
        battle->clearLoaders();
        battle->releaseSEGroups();
    }

    if (actorPresent) {
        const bool stance = battle && battle->inContinuingStance(*actor);
        if (!stance) {
            actor->waitBase = 0;
            if (command == kPairCommand && q) q->waitBase = 0;
        }
        if (p && battle) {
            // start() may have hidden the weapons, so both hands are shown again, except during a
            // continuing stance. The pair partner's return regardless of the actor's stance.
            if (!stance) {
                for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*p, hand, true);
            }
            if (command == kPairCommand && q) {
                for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*q, hand, true);
            }
        }
    }
    // Comes last, so the standby motions are chosen after flags, conditions and motion requests
    // have been settled.
    refreshIdleMotions(kIdleRefreshAfterAction);
    std::printf("========================戦闘演出の終了========================\n");
}

}  // namespace btl
