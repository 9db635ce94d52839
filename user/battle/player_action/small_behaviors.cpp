// Prayer, examine, the load-only actions, pretend-to-cry, bluff, endure, the mental wave and
// its recovery, the appearance of a hidden member and bind cancel.
#include "user/battle/player_action/action_support.h"
#include "user/battle/player_action/player_behaviors.h"
#include "user/battle/playback/playback_flags.h"

namespace btl {

using namespace pact;

namespace {

constexpr s32 kPackageCommon = 286;
constexpr s32 kFlagLabel4 = 47;
constexpr s32 kFlagEndure = 4;

}  // namespace

// The loads happen when the actor has not missed, but state 1 is set either way: babUpdate reads
// the same flag again and picks the failure message or the results.
void PABPrayer::babStart(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (actor && !actor->isBattleFlag(kFlagMissed)) {
        loadRecordSE(m_world, 64);
        m_world.loadAbilityMotion(*actor, 35);
        m_world.loadEffectPackage(270);
    }
    state = 1;
}

// State 1 shows the first result and goes to 3, which applies the result, shows the second and
// ends. A miss goes to 5 instead, which holds the failure message and ends without applying
// anything.
bool PABPrayer::babUpdate(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (!actor) return true;
    switch (state) {
    case 1:
        if (actor->isBattleFlag(kFlagMissed)) {
            showTop(playback, kMessageFailed);
            state = 5;
            counter = 0;
            return false;
        }
        state = 3;
        actor->setRotation(0, actor->getHomeRotation(), 0);
        setBodyMotion(*actor, 3);
        // Result 0 is just displayed here. Applying it waits for state 3, so the fighters' values
        // change after the first numbers have run.
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            playback.popNumber(t, t.results[0].amount, t.results[0].isRecovery != 0, t.results[0].isMp != 0);
        });
        return false;
    case 3:
        // Without this wait the second set of numbers would start on top of the first.
        if (!popUpsIdle(playback)) return false;
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            t.applyActionResult();
            playback.popNumber(t, t.results[1].amount, t.results[1].isRecovery != 0, t.results[1].isMp != 0);
        });
        return true;
    case 5:
        ++counter;
        // The counter is raised before the test, so the message stays for at least 40 updates: the
        // 39th call sees 39 and waits, the 40th sees 40 and may go on. Loading still under way
        // holds it longer.
        if (counter <= 39 || playback.isAnythingLoading()) return false;
        hideTop(playback);
        return true;
    default:
        return false;
    }
}

void PABExamine::babStart(BattleBehavior& playback)
{
    m_world.loadSEGroup(100);
    m_world.loadSEGroup(158);
    m_world.loadEffectPackage(kPackageCommon);
    m_world.loadEffectPackage(278);
    // Bit 0x100000 is the one babUpdate tests before it runs effect sequence 28, so it has to be
    // set before the first update.
    playback.addFlags(play::kActorDone | play::kEffectPhase | 0x100000);
}

bool PABExamine::babUpdate(BattleBehavior& playback)
{
    if (playback.stateWord() & 0x100000) playback.runEffectSequence(28);
    const u32 need = play::kResultsOver | play::kExamineOver;
    // Comparing with the whole mask demands both bits; a plain non-zero test would end the action
    // on the first of them. A busy fighter holds it open as well.
    return !m_world.anyFighterBusy() && (playback.stateWord() & need) == need;
}

void PABLoadOnly::babStart(BattleBehavior& playback)
{
    loadRecordSE(m_world, static_cast<u32>(m_record));
    m_world.loadEffectPackage(m_package);
    BattlePlayer* actor = actorOf(playback);
    // A negative m_motion stands for an action without a motion of its own, so the sound and the
    // effect package are loaded alone.
    if (actor && m_motion >= 0) m_world.loadAbilityMotion(*actor, m_motion);
}

void PABPrtendToCry::babStart(BattleBehavior& playback)
{
    loadRecordSE(m_world, 67);
    m_world.loadEffectPackage(273);
    if (BattlePlayer* actor = actorOf(playback)) m_world.loadAbilityMotion(*actor, 38);
}

bool PABPrtendToCry::babUpdate(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (!actor) return true;
    // The targets are handled in one pass and the action ends in the same update, so the changes
    // are applied once.
    forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
        playback.applyConditionChanges(t);
        // Label four is the fallback: it appears when popLabelSix returns false and the target
        // carries flag 47.
        if (!playback.popLabelSix(t) && t.isBattleFlag(kFlagLabel4)) playback.popLabelFour(t);
    });
    return true;
}

void PABBluff::babStart(BattleBehavior& playback)
{
    loadRecordSE(m_world, 67);
    m_world.loadEffectPackage(274);
    if (BattlePlayer* actor = actorOf(playback)) m_world.loadAbilityMotion(*actor, 39);
}

bool PABBluff::babUpdate(BattleBehavior& playback)
{
    if (BattlePlayer* actor = actorOf(playback)) playback.popLabelSix(*actor);
    return true;
}

void PABEndure::babStart(BattleBehavior&)
{
    m_world.loadSEGroup(153);
    m_world.loadEffectPackage(kPackageCommon);
    state = 13;
}

bool PABEndure::babUpdate(BattleBehavior& playback)
{
    if (BattlePlayer* actor = actorOf(playback)) {
        // The flag and the body motion are set in one update, and the action ends at once, with or
        // without an actor.
        actor->setBattleFlag(kFlagEndure);
        setBodyMotion(*actor, 2);
    }
    return true;
}

void PABMentalWave::babStart(BattleBehavior&)
{
    m_world.loadEffectPackage(kPackageCommon);
    m_world.startLoadSEGroup(100);
    state = 0;
    m_world.startLoadSEGroup(155);
    m_world.loadEffectPackage(279);
}

bool PABMentalWave::babUpdate(BattleBehavior& playback)
{
    // The actor is read from the request as a plain fighter, not through actorOf, so that a
    // non-player can use this action too. Without a request or an actor the action ends at once.
    BaseBattleCharacter* actor = playback.request() ? playback.request()->actor : nullptr;
    if (!actor) return true;
    if (state == 0) {
        m_world.playSE(155, 3, true);
        state = 2;
        const s32 h = createEffect(playback, 279, 1);
        // The handle is reserved on the actor, whose isEffectDone is what the later updates poll
        // to find the end.
        reserve(*actor, h);
        const bool player = actor->getActorTag() == 0;
        const s32 layout = playback.services().battle ? playback.services().battle->layout() : 0;
        FixedVec3 p{};
        AngleIndex a = 0;
        // Each layout has a place and an angle for either side. The two angles of a pair differ by
        // 0x8000, half of the 16-bit turn (0x4000 and 0xC000, 0x1555 and 0x9555), so the sides'
        // effects face opposite ways.
        if (layout == 0) {
            p = player ? FixedVec3{24 * kUnit, 0, 0} : FixedVec3{-25 * kUnit, 0, 0};
            a = player ? 0x4000 : 0xC000;
        } else {
            p = player ? FixedVec3{5 * kUnit, 0, 9 * kUnit} : FixedVec3{-15 * kUnit, 0, -5 * kUnit};
            a = player ? 0x1555 : 0x9555;
        }
        placeEffect(playback, h, p);
        // A negative handle means that no effect was made, so there is nothing to turn.
        if (BattleEffect* fx = playback.services().effects; fx && h >= 0) fx->setRotationY(h, a);
        return false;
    }
    return actor->isEffectDone();
}

bool PABMentalWaveRecover::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* actor = playback.request() ? playback.request()->actor : nullptr;
    if (!actor) return true;
    // Results wait for earlier pop-ups to finish. They are applied once, since the update that
    // applies them also returns true.
    if (!popUpsIdle(playback)) return false;
    forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
        t.applyActionResult();
        playback.popNumber(t, t.results[0].amount, t.results[0].isRecovery != 0, t.results[0].isMp != 0);
    });
    return true;
}

bool PABShowSennet::babUpdate(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (!actor) return true;
    if (state == 0) {
        // The model is shown and motion 41 requested once loading is over; state 2 then keeps
        // later updates from requesting them again.
        if (playback.isAnythingLoading()) return false;
        state = 2;
        actor->requestModelState(1);
        if (m_bgm) m_bgm->reapplyHidden(*actor);
        actor->setMotionRequest(41);
        if (m_bgm) m_bgm->stop(5);
        return false;
    }
    if (!actor->motionDone) return false;
    // The absent condition is cleared before rebuildPartyRows below, so the rows are rebuilt with
    // the member already counted as present.
    if (common::ConditionSet* c = actor->getConditionSet()) c->clear(kCondAbsent);
    actor->setRotation(0, actor->getHomeRotation(), 0);
    setBodyMotion(*actor, 0);
    if (m_bgm) {
        m_bgm->rebuildPartyRows();
        m_bgm->releaseData(1);
        m_bgm->play(kBgm);
    }
    return true;
}

void PABBindCancel::babStart(BattleBehavior&)
{
    state = 0;
    m_world.loadEffectPackage(5);
    m_world.loadSEGroup(163);
}

bool PABBindCancel::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* actor = playback.request() ? playback.request()->actor : nullptr;
    if (!actor) return true;
    switch (state) {
    case 0: {
        // Sound 163 and effect 5 are used right below, so all four loaders must be idle first.
        if (playback.isLoaderBusy() || m_world.isSEGroupLoading() || m_world.isMotionLoading() ||
            m_world.isEffectPackageLoading()) {
            return false;
        }
        state = 2;
        m_world.playSE(163, 0, false);
        const s32 h = createEffect(playback, 5, 1);
        reserve(*actor, h);
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            FixedVec3 p{};
            if (t.getPosition(&p)) placeEffect(playback, h, p);
        });
        return false;
    }
    case 2:
        // The conditions are cleared on the update after the effect ends, not on this one.
        if (actor->isEffectDone()) state = 12;
        return false;
    case 12:
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            // Conditions go first, so that refreshStance works from the cleared set. A target that
            // is no player has no stance to refresh and just loses its conditions.
            if (common::ConditionSet* c = t.getConditionSet()) c->clearAll();
            if (BattlePlayer* p = t.asPlayer()) m_world.refreshStance(*p);
        });
        return true;
    default:
        return false;
    }
}

}  // namespace btl
