// The behaviours that change the monsters on the field: the explosion and the giant (a new
// monster party), the water form's charge, the revival of a body's parts, the barrier's break
// and the guard form.
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/monster_action/shared_behaviors.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

namespace {
constexpr s32 kFadeFrames = 5;
constexpr s32 kExplosionFadeOut = 10;
// The update that changes the model sets frameCount to 0; the next counts 1 and holds, the one
// after counts 2 and starts the fade-in. The new model thus gets one whole update behind the white
// screen.
constexpr s32 kSecondUpdate = 2;
// The water-form class's forms, by the monster id it has before the change.
constexpr s32 kWaterFrom = 223, kWaterFromOther = 199, kWaterForm = 168;
// The guard form turns 168 into 223 and any other id into 225. The water form's table runs the
// other way, 223 into 168 and any other id into 199, so the ids work in two pairs: 168 with 223,
// and 199 with 225.
constexpr s32 kGuardFrom = 168, kGuardForm = 223, kGuardFormOther = 225;
// A waiting action with either of these abilities is dropped when the barrier breaks.
constexpr u32 kBarrierAbilities[2] = {100, 74};
constexpr s32 kFormSlot = 0;   // counter slot 0: the guard form is taken
constexpr s32 kShapeSlot = 1;  // counter slot 1: the water form is taken

// The monster party is replaced: the request's actor no longer exists, and the playback's
// end must not reach it.
void forgetActor(BattleBehavior& playback)
{
    // Whatever is still needed from the actor has to be read before this call: the giant reads its
    // HP first, and the explosion copies its action at the start.
    if (BehaviorRequest* r = playback.request()) r->actor = nullptr;
}

// Returns the first slot's monster with this id, or null when there is no roster or no match.
// Callers look the monster up again in each update instead of keeping a pointer.
BaseBattleCharacter* monsterWithId(BattleBehavior& playback, s32 monsterId)
{
    FighterRoster* roster = playback.services().roster;
    for (s32 slot = 0; roster && slot < BattleBehavior::kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = roster->monsterSlot(slot);
        if (m && m->getMonsterId() == monsterId) return m;
    }
    return nullptr;
}
}  // namespace

// ---- the explosion

void BABLoudExplosion::babStart(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actorOf(playback);
    // The defeat is recorded at the start, while the actor is still on the field; later the whole
    // monster party is replaced.
    if (m && playback.services().battle) playback.services().battle->recordDefeat(*m);
    showTop(playback, kMessage);
    state = frameCount = 0;
    flags = 0;
    fadeFrames = 0;
    loadPackage(playback, kPackage);
    // The action is copied because its targets are walked after the formation has been replaced,
    // when the actor can no longer be asked. Without an actor a default action stands in.
    action = m ? m->currentAction : BattleAction{};
    m_world.startLoadSEGroup(kSoundGroup);
}

// State 0 waits for the message and the loads, then starts the effect and its sound. From then on
// the flags give the order: fade-out started, formation replaced, fade-in started, and last the
// results. Each flag is set once and keeps its step from running again.
bool BABLoudExplosion::babUpdate(BattleBehavior& playback)
{
    if (state == 0) {
        if (!messageWaitOver(playback, kMessageFrames)) return false;
        hideTop(playback);
        state = 2;
        const s32 h = createEffect(playback, kPackage, 1);
        if (BaseBattleCharacter* m = actorOf(playback); m && h >= 0) playback.attachToFighter(*m, h, 1, false);
        // The count starts again here, so the fade-out is timed from the effect's start and not
        // from the message.
        frameCount = 0;
        m_world.playSE(kSoundGroup, 1, true);
        return false;
    }
    // The test is for equality, so the fade-out starts once, on the 20th update after the effect
    // was created.
    if (++frameCount == kFadeAt) {
        m_world.fadeOutWhite(kExplosionFadeOut);
        flags |= kFadeOutStarted;
    }
    // The formation is exchanged only under a fully white screen, so the change itself is not
    // seen.
    if ((flags & kFadeOutStarted) && !(flags & kReplaced) && m_world.isFadedOut()) {
        forgetActor(playback);
        m_world.replaceFormation(kFormation);
        flags |= kReplaced;
        fadeFrames = 0;
    }
    if (flags & kReplaced) {
        // The replacing update leaves fadeFrames at 1 and the next leaves it at 2, so the fade-in
        // starts on the second update after the replacement.
        if (fadeFrames > 1 && !(flags & kFadeInStarted)) {
            m_world.fadeIn(kFadeFrames);
            flags |= kFadeInStarted;
        }
        ++fadeFrames;
    }
    // The flag is tested first because isFadedIn alone is not enough: it can also hold when no
    // fade has been run, which the water form's charge relies on.
    if (!(flags & kFadeInStarted) || !m_world.isFadedIn()) return false;
    // Targets are found by id at this point, after the replacement, and an id that no longer leads
    // to a fighter is skipped. Party members also have their display refreshed.
    for (s16 id : action.targets) {
        BaseBattleCharacter* t = fighterById(playback, id);
        if (!t) continue;
        t->applyActionResult();
        playback.popResultNumber(*t);
        if (t->isPartyMember()) m_world.refreshMember(*t);
    }
    return true;
}

// ---- the giant

void BABGrowingGigantic::babStart(BattleBehavior&)
{
    state = 0;
    m_world.startLoadSEGroup(kSoundGroup);
}

// State 0 waits for the loads and starts the fade-out, state 6 exchanges the party under the white
// screen, and state 11 waits for the picture to return and restarts the giant's gauge.
bool BABGrowingGigantic::babUpdate(BattleBehavior& playback)
{
    switch (state) {
    case 0:
        if (playback.isAnythingLoading()) return false;
        state = 6;
        m_world.playSE(kSoundGroup, 3, true);
        m_world.fadeOutWhite(kFadeFrames);
        return false;
    case 6: {
        if (!m_world.isFadedOut()) return false;
        BaseBattleCharacter* m = actorOf(playback);
        // The HP is read before the actor is forgotten and its party replaced. With no actor it is
        // 0, and the giant then gets 0 HP.
        const s32 h = m ? m->hp.current : 0;
        forgetActor(playback);
        m_world.replaceFormation(kFormation);
        state = 11;
        if (BaseBattleCharacter* giant = monsterWithId(playback, kGiant)) {
            CurMaxValue* v = giant->getHp();
            // The carried HP is held between 0 and the giant's own maximum. With a maximum of
            // 5000, 7200 becomes 5000, 3000 stays, and -3 becomes 0.
            v->current = h < 0 ? 0 : (h < v->maximum ? h : v->maximum);
        }
        m_world.fadeIn(kFadeFrames);
        return false;
    }
    case 11:
        if (!m_world.isFadedIn()) return false;
        if (BaseBattleCharacter* giant = monsterWithId(playback, kGiant)) {
            giant->actionState = BaseBattleCharacter::kGaugeFilling;
            giant->waitBase = 0;
            giant->waitProgress = 0;
        }
        return true;
    default:
        return false;
    }
}

// ---- the water form's charge

void BAChargeWater::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
    state = 1;
    m_world.startLoadSEGroup(kSoundGroup);
}

// From the guard form the path is 1, 6, 10, 11, 2, with the model changed behind a white screen.
// Otherwise it goes from 1 straight to 11, as the model already fits. State 2 only waits for the
// sound to end. A missing actor ends the behaviour at once.
bool BAChargeWater::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actorOf(playback);
    if (!m) return true;
    switch (state) {
    case 1:
        if (!messageWaitOver(playback, kMessageFrames)) return false;
        hideTop(playback);
        state = 11;
        // The guard form's counter decides the path here, before state 11 clears it.
        if (m->getCharacterVariable(kFormSlot) != 0) {
            m_world.fadeOutWhite(kFadeFrames);
            state = 6;
        }
        return false;
    case 6:
        if (!m_world.isFadedOut()) return false;
        frameCount = 0;
        m_world.changeModel(*m, m->getMonsterId() == kWaterFrom ? kWaterForm : kWaterFromOther, false);
        state = 10;
        return false;
    case 10:
        if (++frameCount < kSecondUpdate) return false;
        state = 11;
        m_world.fadeIn(kFadeFrames);
        return false;
    case 11:
        // On the short path no fade was started, and the screen already counts as faded in, so the
        // charge goes on without a wait.
        if (!m_world.isFadedIn()) return false;
        if (m_world.createBodyEffect(*m)) m_world.playSE(kSoundGroup, 1, true);
        // The two counters exclude each other: the charge sets the water slot and clears the guard
        // slot, and the guard form does the reverse. The barrier's break clears only the water
        // slot.
        m->setCharacterVariable(kShapeSlot, 1);
        m->setCharacterVariable(kFormSlot, 0);
        m_world.enterWaterForm(*m);
        state = 2;
        return false;
    default:
        return !m_world.isSEPlaying(kSoundGroup, 1);
    }
}

// ---- the revival

void BABRevival::babStart(BattleBehavior& playback)
{
    const s32 name = m_world.abilityNameMessage(kAbility);
    // A negative message number means there is no name to show; the 60 frames are waited all the
    // same.
    if (name >= 0) showTop(playback, name);
    frameCount = 0;
    state = 1;
}

// The whole revival happens in the 60th update, which moves the state to 2; the update after that
// reports the end.
bool BABRevival::babUpdate(BattleBehavior& playback)
{
    if (state != 1) return true;
    if (++frameCount < kMessageFrames) return false;
    hideTop(playback);
    state = 2;
    BaseBattleCharacter* actor = actorOf(playback);
    FighterRoster* roster = playback.services().roster;
    for (s32 slot = 0; roster && slot < BattleBehavior::kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = roster->monsterSlot(slot);
        // The actor keeps its own HP and conditions. Every other occupied slot is restored without
        // a test for defeat, so a part still standing is refilled and loses its conditions too.
        if (!m || m == actor) continue;
        CurMaxValue* v = m->getHp();
        v->current = v->maximum;
        if (common::ConditionSet* c = m->getConditionSet()) c->clearAll();
        m->active = 1;
        m->clearBattleFlag(kFlagGone);
    }
    // The parts are redrawn after the loop, when all of them are already marked present again.
    if (actor) m_world.redrawParts(*actor);
    return false;
}

// ---- the barrier's break

void BABBarrierBreak::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
    state = 1;
    m_world.startLoadSEGroup(kSoundGroup);
}

bool BABBarrierBreak::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actorOf(playback);
    if (!m) return true;
    // Once the barrier is broken, the behaviour only waits for its sound to end.
    if (state != 1) return !m_world.isSEPlaying(kSoundGroup, 3);
    if (!messageWaitOver(playback, kMessageFrames)) return false;
    state = 2;
    hideTop(playback);
    m_world.destroyBodyEffect(*m);
    m_world.playSE(kSoundGroup, 3, true);
    m_world.breakBarrier(*m);
    m->setCharacterVariable(kShapeSlot, 0);
    // Only an action chosen already, with the gauge no longer filling, and using ability 100 or 74
    // is dropped. Any other action stays and is carried out.
    const u32 a = m->actions[0].ability;
    if (m->actionState != BaseBattleCharacter::kGaugeFilling && (a == kBarrierAbilities[0] || a == kBarrierAbilities[1])) {
        m_world.dropAction(*m);
    }
    return false;
}

// ---- the guard form

void BABDefencePosture::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
    state = 1;
    m_world.startLoadSEGroup(kSoundGroup);
}

// State 1 waits for the message, 6 changes the model under the white screen, 10 holds it for one
// update, and the last state waits for the fade-in before it sets the counters.
bool BABDefencePosture::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actorOf(playback);
    if (!m) return true;
    switch (state) {
    case 1:
        if (!messageWaitOver(playback, kMessageFrames)) return false;
        state = 6;
        hideTop(playback);
        m_world.fadeOutWhite(kFadeFrames);
        m_world.playSE(kSoundGroup, 5, true);
        return false;
    case 6:
        if (!m_world.isFadedOut()) return false;
        frameCount = 0;
        m_world.changeModel(*m, m->getMonsterId() == kGuardFrom ? kGuardForm : kGuardFormOther, true);
        // The body effect is removed while the screen is still white, together with the old model.
        m_world.destroyBodyEffect(*m);
        state = 10;
        return false;
    case 10:
        if (++frameCount < kSecondUpdate) return false;
        state = 11;
        m_world.fadeIn(kFadeFrames);
        return false;
    default:
        if (!m_world.isFadedIn()) return false;
        m->setCharacterVariable(kShapeSlot, 0);
        m->setCharacterVariable(kFormSlot, 1);
        // Unlike the barrier's break, the guard form drops the waiting action whatever its ability
        // is.
        m_world.dropAction(*m);
        return true;
    }
}

}  // namespace btl
