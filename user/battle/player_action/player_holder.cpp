/*
 * Drives one party action from its request to the end of the playback's step. `start` records the
 * actor and action id, then begins the registered behaviour or the id's handler; `update` runs
 * once a frame, holding back until loading is over and the action-name presentation has played.
 * From then on the behaviour reports its end through its return value, while handlers walk the
 * playback's own state number and finish the step themselves. The helpers between them share
 * `actor`, `counter` and `m_parameter`, so they rely on `start` having run first.
 */
#include "user/battle/player_action/player_holder.h"

#include "user/battle/player_action/action_support.h"
#include "user/battle/playback/playback_flags.h"

namespace btl {

using namespace pact;

namespace {

// The battle's action source value for which the presentation is started in its quick form.
constexpr s32 kCounterSource = 1;

}  // namespace

BattlePlayerBehavior::BattlePlayerBehavior(PlayerActionWorld& world, SummonStage* summon, BGMControl* bgm)
    : m_world(world),
      m_summon(summon),
      m_performance(world),
      m_attack(world),
      m_examine(world),
      m_rollUp(world, 37, 271, 21),
      m_prayer(world),
      m_cry(world),
      m_bluff(world),
      m_endure(world),
      m_kick(world),
      m_wave(world),
      m_waveRecover(world),
      m_show(world, bgm),
      m_bindCancel(world),
      m_remodel(world, 54, 286, -1),
      m_attract(world, 80, 286, -1)
{
    // Rows are indexed by action id. None of these ids has a case in the handler switches, so an
    // action is driven from one side only and its step is not finished twice.
    m_behaviors[1] = &m_attack;
    m_behaviors[14] = &m_examine;
    m_behaviors[21] = &m_rollUp;
    m_behaviors[35] = &m_prayer;
    m_behaviors[38] = &m_cry;
    m_behaviors[39] = &m_bluff;
    m_behaviors[56] = &m_endure;
    m_behaviors[57] = &m_kick;
    m_behaviors[72] = &m_wave;
    m_behaviors[73] = &m_waveRecover;
    m_behaviors[75] = &m_show;
    m_behaviors[76] = &m_bindCancel;
    m_behaviors[89] = &m_remodel;
}

// Drops the borrowed actor between uses; `state` and `actionId` keep their old values because
// `start` overwrites both.
void BattlePlayerBehavior::reset()
{
    counter = 0;
    stealFlags = 0;
    actor = nullptr;
    reserved = 0;
}

// Reads `actionId`, so `start` must store the new id before calling this for a refused action.
// Double magic and summon also lose their base wait; item and throw only have both hands' weapons
// hidden.
void BattlePlayerBehavior::releaseWeapons(BattleBehavior& playback)
{
    if (!actor) return;
    if (actionId == kMagicDouble || actionId == kSummon) actor->waitBase = 0;
    if (actionId == kMagicDouble || actionId == kSummon || actionId == kItem || actionId == kThrow) {
        if (PlaybackBattle* battle = playback.services().battle) {
            for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*actor, hand, false);
        }
    }
}

void BattlePlayerBehavior::showBothWeapons(BattleBehavior& playback)
{
    if (PlaybackBattle* battle = playback.services().battle) {
        for (s32 hand = 0; hand < 2; ++hand) battle->showWeapon(*actor, hand, true);
    }
}

void BattlePlayerBehavior::start(BattleBehavior& playback)
{
    state = kPrepare;
    actor = actorOf(playback);
    actionId = playback.request()->actionId;
    m_refused = false;
    // A missing actor is not a refusal, since the money offer runs without one, and an actor
    // without a condition set counts as able to act.
    if (actor) {
        const common::ConditionSet* c = actor->getConditionSet();
        if (!actor->active || (c && !c->isActionable())) {
            releaseWeapons(playback);
            // The step is not finished here but on the next `update`, and neither behaviour nor
            // handler is started for it.
            m_refused = true;
            return;
        }
    }
    stealFlags = 0;
    m_guardStarted = false;
    m_parameter = actor ? actor->currentAction.ability : 0;
    if (PlayerActionBehaviorBase* b = behavior(actionId)) b->babStart(playback);
    startHandler(playback);
}

void BattlePlayerBehavior::update(BattleBehavior& playback)
{
    if (m_refused) {
        // An actor that cannot act has nothing to perform: the action ends here.
        m_refused = false;
        playback.finishStep();
        return;
    }
    switch (state) {
    case kPrepare: {
        if (playback.isAnythingLoading()) return;
        // Set before the early return and the presentation test, so an action that shows no
        // presentation still goes on to run in the next frame.
        state = kRunning;
        if (playback.stateWord() & play::kKeptAcrossActions) return;
        const PlaybackBattle* battle = playback.services().battle;
        const bool quick = battle && battle->actionSource() == kCounterSource;
        if (m_performance.start(playback, actor, quick)) state = kPresenting;
        return;
    }
    case kPresenting:
        if (m_performance.update()) state = kRunning;
        return;
    case kRunning:
        if (PlayerActionBehaviorBase* b = behavior(actionId)) {
            // For an id with a row, the handler call below falls through to its default case and
            // does nothing.
            if (b->babUpdate(playback)) playback.finishStep();
        }
        updateHandler(playback);
        return;
    default:
        return;
    }
}

// Meant to be polled each frame: while any of the four loaders is busy nothing changes. Once all
// are idle the frame counter restarts at 0 and the playback moves to `next`.
bool BattlePlayerBehavior::waitForLoads(BattleBehavior& playback, s32 next)
{
    if (playback.isLoaderBusy() || m_world.isSEGroupLoading() || m_world.isMotionLoading() ||
        m_world.isEffectPackageLoading()) {
        return false;
    }
    counter = 0;
    playback.setPlaybackState(next);
    return true;
}

void BattlePlayerBehavior::startCommandEffect(BattleBehavior& playback, s32 next, u32 anchor)
{
    const s32 package = playback.castingPackage(m_parameter);
    SpellInfo spell;
    const PresentationRecords* records = playback.services().records;
    // Stays 0 when there are no records or no spell entry, which selects the attached effect
    // below.
    const s32 type = records && records->spell(m_parameter, &spell) ? spell.type : 0;
    if (package >= 0 && actor) {
        const s32 h = createEffect(playback, static_cast<s16>(package), 1);
        reserve(*actor, h);
        if (h >= 0) {
            FixedVec3 p{};
            // Only spell type 1 with anchor 2 is placed at a fixed point, the actor's position at
            // this moment; every other combination is attached to the actor.
            if (type == 1 && anchor == 2) {
                if (actor->getPosition(&p)) placeEffect(playback, h, p);
            } else {
                playback.attachToFighter(*actor, h, 0, false);
            }
        }
    }
    // The state advances even when no effect was created, so a command without a casting package
    // does not stall.
    playback.setPlaybackState(next);
}

// On true the step is already finished, so the caller must return without doing more for this
// action.
bool BattlePlayerBehavior::frogStops(BattleBehavior& playback)
{
    if (!actor->hasCondition(kCondFrog)) return false;
    setBodyMotion(*actor, 0);
    playback.finishStep();
    return true;
}

// Clears `counter` because `blockedWait` counts the message's display time in it.
void BattlePlayerBehavior::blocked(BattleBehavior& playback, s32 message)
{
    showTop(playback, message);
    counter = 0;
    playback.setPlaybackState(38);
}

bool BattlePlayerBehavior::blockedWait(BattleBehavior& playback, s32 frames)
{
    // Counts before comparing: with `frames` 30, calls 1 to 29 return false and call 30 hides the
    // message and ends the step.
    ++counter;
    if (counter < frames) return false;
    hideTop(playback);
    playback.finishStep();
    return true;
}

void BattlePlayerBehavior::startHandler(BattleBehavior& playback)
{
    // The party's escape is the money offer, asked for by the active-time loop without an
    // actor; every other handler acts for its actor.
    if (actionId == kMoneyOffer) {
        startMoneyOffer(playback);
        return;
    }
    // The handlers, and helpers such as `frogStops`, dereference the actor without testing it;
    // this check is what allows that.
    if (!actor) return;
    switch (actionId) {
    case kMagic: case kMagicDouble: case kMagicWide: case kPairMagic: case kMagicOther: startMagic(playback); break;
    case kSummon: startSummon(playback); break;
    case kItem: case kItemOther: startItem(playback); break;
    case kSteal: startSteal(playback); break;
    case kLeap: startLeap(playback); break;
    case kLanding: startLanding(playback); break;
    case kGuard: startGuard(playback); break;
    case kThrow: startThrow(playback); break;
    case kFormation: startFormation(playback); break;
    case kCharge: startCharge(playback); break;
    default: break;
    }
}

void BattlePlayerBehavior::updateHandler(BattleBehavior& playback)
{
    if (actionId == kMoneyOffer) {
        updateMoneyOffer(playback);
        return;
    }
    if (!actor) return;
    switch (actionId) {
    case kMagic: case kMagicDouble: case kMagicWide: case kPairMagic: case kMagicOther:
        updateMagic(playback);
        // Runs after the magic update in every frame, including the one in which that update
        // finishes the step.
        checkCastEffect(playback);
        break;
    case kSummon: updateSummon(playback); break;
    case kItem: case kItemOther: updateItem(playback); break;
    case kSteal: updateSteal(playback); break;
    case kLeap: updateLeap(playback); break;
    case kLanding: updateLanding(playback); break;
    case kGuard: updateGuard(playback); break;
    case kThrow: updateThrow(playback); break;
    case kFormation: updateFormation(playback); break;
    case kCharge:
        updateCharge(playback);
        checkCastEffect(playback);
        break;
    default: break;
    }
}

}  // namespace btl
