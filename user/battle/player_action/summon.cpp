// The summon: the battle fades to black and is set aside, the summon's cut-scene plays
// through an event cast, then the battle is rebuilt, fades back in and shows the results.
#include "user/battle/player_action/action_support.h"
#include "user/battle/player_action/player_holder.h"
#include "user/battle/playback/playback_flags.h"

namespace btl {

using namespace pact;

namespace {

// These are playback states and their numbers are not a guide to the order. The normal course is
// kSettle, kBlack, kCutScene, kFadeIn, kResults; kBlocked is the branch of a refused summon.
enum SummonStep : s32 {
    kSettle = 1,
    kBlocked = 38,
    kBlack = 44,
    kFadeIn = 45,
    kCutScene = 46,
    kResults = 47,
};

constexpr s32 kStateFlagCastRunning = 0;
constexpr s32 kStateFlagEvent = 3;
constexpr s32 kEndingMonsterParty = 902;
constexpr u32 kFormAbility = 1517;
constexpr s32 kFormSEGroup = 196;
constexpr s32 kBlockedFrames = 20;
constexpr s32 kFadeInFrames = 15;
constexpr s32 kCutSceneRate = 30;
constexpr s32 kBattleRate = 15;
// Fixed32 has 12 fraction bits, so 2 * 4096 is 2.0 and the off-field height below is -100.0.
constexpr Fixed32 kCastNear = 2 * 4096;
constexpr Fixed32 kCastFar = 8192 * 4096;
constexpr Fixed32 kOffFieldY = -100 * 4096;

}  // namespace

// The blocked flag is tested before silence, so a member with both gets the blocked message.
void BattlePlayerBehavior::startSummon(BattleBehavior& playback)
{
    if (actor->isBattleFlag(kFlagBlocked)) {
        blocked(playback, kMessageBlocked);
    } else if (actor->hasCondition(kCondSilence)) {
        blocked(playback, kMessageSilenced);
    } else {
        playback.setPlaybackState(kSettle);
    }
}

// Waiting steps return from inside the switch. kCutScene alone breaks out of it, and the code
// below plays the cast and then rebuilds the battle.
void BattlePlayerBehavior::updateSummon(BattleBehavior& playback)
{
    SummonStage* stage = m_summon;
    switch (playback.playbackState()) {
    case kBlocked:
        blockedWait(playback, kBlockedFrames);
        return;
    case kSettle:
        // A missing stage keeps the action in this step. The later steps are entered from here, so
        // they use the stage without testing it.
        if (!popUpsIdle(playback) || !stage) return;
        playback.setPlaybackState(kBlack);
        stage->fadeOut();
        return;
    case kBlack: {
        // Models and HUD are taken away after both screens are black, so that the player does not
        // see them vanish.
        if (!stage->isFadedOut()) return;
        stage->releasePartyModels();
        stage->setMonstersHidden(true);
        playback.setPlaybackState(kCutScene);
        stage->hideHud();
        if (stage->hasAutoIcon()) stage->setAutoIconShown(false);
        stage->setStateFlag(kStateFlagCastRunning, true);
        stage->resetFaces();
        stage->clearStatusForCutScene();
        stage->clearButtons();
        s32 eventId = 0;
        // Without an event or a cast m_cast stays null; the next update then skips the cut-scene
        // and goes straight to rebuilding.
        if (stage->summonEvent(m_parameter, &eventId)) m_cast = stage->createCast();
        if (m_cast) {
            stage->whitenToonTable();
            m_cast->start(eventId, 0);
            m_cast->setNearFar(kCastNear, kCastFar);
            stage->useCastCamera(*m_cast);
            stage->setCameraMode(SummonStage::kCameraModeCast);
            stage->openFaces();
        }
        stage->setFrameRate(kCutSceneRate);
        stage->setSummonEvent(1);
        return;
    }
    case kCutScene:
        break;
    case kFadeIn:
        if (!stage->isFadedIn()) return;
        playback.setPlaybackState(kResults);
        playback.addFlags(play::kHitEffectsOver);
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) { playback.applyConditionChanges(t); });
        return;
    case kResults:
        playback.checkResultsOver();
        playback.showResults();
        // Both calls above repeat on each update until the results-over bit appears.
        if (playback.stateWord() & play::kResultsOver) playback.finishStep();
        return;
    default:
        return;
    }

    stage->clearButtons();
    if (m_cast) {
        // The step is left once the cast reports its end.
        if (!m_cast->update()) return;
        stage->closeFaces();
        // The scenes are switched back to the battle camera before the cast is destroyed, because
        // until then they use the cast's own camera.
        stage->useBattleCamera();
        stage->setCameraMode(SummonStage::kCameraModeBattle);
        m_cast.reset();
        // Against this monster party the battle ends with the cut-scene, so this update returns
        // before the rebuilding below.
        if (stage->monsterPartyId() == kEndingMonsterParty) {
            stage->endBattle();
            return;
        }
    }
    stage->setSummonEvent(0);
    stage->greyToonTable();
    if (m_parameter == kFormAbility) {
        actor->setBattleFlag(kFlagTemporaryForm);
        if (common::ConditionSet* c = actor->getConditionSet()) c->clearAll();
        m_world.clearFormState(*actor, true);
        if (PlaybackBattle* battle = playback.services().battle) battle->notifyMpChanged(*actor);
        stage->refreshStatusMember(*actor);
        m_world.loadSEGroup(kFormSEGroup);
        m_world.playSE(kFormSEGroup, 0, true);
    }
    stage->restoreStage();
    actor->waitBase = 0;
    stage->rebuildPartyModels();
    stage->setMonstersHidden(false);
    stage->showHud();
    if (stage->hasAutoIcon() && !stage->stateFlag(kStateFlagEvent)) stage->setAutoIconShown(true);
    stage->setStageHidden(false);
    forEachPartyMember(playback, [](BattlePlayer& p) {
        // An absent member stays hidden and is given no place. One off the field does get its
        // model shown, but far below the ground.
        if (p.hasCondition(kCondAbsent)) {
            p.requestModelState(0);
            return;
        }
        if (p.isBattleFlag(kFlagOffField)) {
            p.setPosition(FixedVec3{0, kOffFieldY, 0});
        } else {
            placeAtHome(p);
        }
        p.requestModelState(1);
    });
    playback.setPlaybackState(kFadeIn);
    // The fade starts after models, places and HUD are back, which hides the rebuilding behind the
    // black screens.
    stage->fadeIn(kFadeInFrames);
    hideTop(playback);
    stage->setStateFlag(kStateFlagCastRunning, false);
    stage->setFrameRate(kBattleRate);
    stage->setStatusShown(true);
}

}  // namespace btl
