// The holder's handlers of magic, items and the charge command, and the casting effect of
// the magic commands.
#include "user/battle/player_action/action_support.h"
#include "user/battle/player_action/player_holder.h"
#include "user/battle/playback/playback_flags.h"

namespace btl {

using namespace pact;

namespace {

// Carries out magic, items and the charge command, and times the casting effect. Each start method
// loads motions, effects and sounds and sets a state; its update method then either shows why the
// action is blocked or runs the effect sequence until the state word says that the results are
// over. State 38 is the wait after a blocked message, and the charge command also uses it while
// the actor charges. checkCastEffect works on the same state word and raises kRunEffect, the flag
// that lets updateMagic run its sequence.
constexpr u32 kNoExamineWait = 4020;
constexpr u32 kTintedAbility = 74;
constexpr u32 kFollowUps[] = {4804, 4805, 4808};
// 450 in fixed point with 12 fraction bits.
constexpr Fixed32 kFollowUpWait = 450 * 4096;
constexpr s32 kBlockedFrames = 60;
// This bit and kCastEffectStarted share the state word with the play flags, so neither may overlap
// one of those.
constexpr s32 kRunEffect = 0x100000;
constexpr s32 kCastEffectStarted = 0x80000;
constexpr s32 kItemWaitsExamine = 5052;
constexpr s32 kChargeMotion = 6107;
constexpr s32 kFlagEndsBattle = 6;
constexpr s32 kCastMotionBlack = 4004;
constexpr s32 kCastMotionWhite = 4005;

// Loads the effect package and sound group that the presentation record names for the parameter.
// Without a record it loads nothing, and the action goes on. atOnce picks loadSEGroup over
// startLoadSEGroup.
void loadActionLook(PlayerActionWorld& world, BattleBehavior& playback, u32 parameter, bool atOnce)
{
    PresentationRecord look;
    const PresentationRecords* records = playback.services().records;
    if (!records || !records->presentation(parameter, &look)) return;
    world.loadEffectPackage(look.package);
    if (atOnce) {
        world.loadSEGroup(look.soundGroup);
    } else {
        world.startLoadSEGroup(look.soundGroup);
    }
}

}  // namespace

// ---- magic

void BattlePlayerBehavior::startMagic(BattleBehavior& playback)
{
    reserved = 0;
    // Pair magic loads the same motion for both casters. The partner may be unset or not a player,
    // and then the actor's motion alone is loaded.
    if (actionId == kPairMagic) {
        if (BaseBattleCharacter* partner = actor->currentAction.partner) {
            if (BattlePlayer* pp = partner->asPlayer()) m_world.loadAbilityMotion(*pp, 5);
        }
        m_world.loadAbilityMotion(*actor, 5);
    } else {
        m_world.loadAbilityMotion(*actor, actionId);
    }
    u32 command = actor->currentAction.command;
    // The general magic command is split by the ability's kind: kind 0 becomes command 6, other
    // kinds command 5. checkCastEffect repeats this mapping, so the two must agree.
    if (command == ActionPerformance::kCommandMagic) command = m_world.magicKind(m_parameter) == 0 ? 6 : 5;
    CommandPresentation record;
    // A group of -1 means that the command has no sound group to load.
    if (m_world.commandPresentation(command, &record) && record.seGroup != -1) m_world.startLoadSEGroup(record.seGroup);
    playback.loadCastingPackage(m_parameter);
    if (actor->isBattleFlag(kFlagLeaves)) {
        playback.requestBattleEnd();
        actor->setBattleFlag(kFlagEndsBattle);
    }
    loadActionLook(m_world, playback, m_parameter, false);
    playback.preloadReflect();
    // updateMagic waits for kExamineOver with every ability. Raising it here for the others leaves
    // 4020 as the one that really waits.
    if (m_parameter != kNoExamineWait) playback.addFlags(play::kExamineOver);
    playback.setPlaybackState(40);
}

// State 40 checks whether the spell may be cast, state 38 holds the blocked message, and state 9
// runs the effect and finishes the step.
void BattlePlayerBehavior::updateMagic(BattleBehavior& playback)
{
    switch (playback.playbackState()) {
    case 40:
        // The first test that applies picks the message. A blocked cast leaves before the
        // follow-up, the quake and the dimming, so none of these needs undoing.
        if (actor->isBattleFlag(kFlagBlocked)) {
            blocked(playback, kMessageBlocked);
        } else if (actor->isBattleFlag(kFlagMagicBlocked)) {
            // Silence stops the cast unless the ability's record allows it under that condition.
            blocked(playback, kMessageMagicBlocked);
        } else if (actor->hasCondition(kCondSilence) && !m_world.abilityAllowsSilence(m_parameter)) {
            blocked(playback, kMessageSilenced);
        } else if (actor->isBattleFlag(kFlagMagicSealed)) {
            blocked(playback, kMessageSealed);
        } else {
            for (u32 f : kFollowUps) {
                // The follow-up is recorded once the cast has passed the checks. State 9 reads it
                // to decide on the weapons.
                if (m_parameter == f) m_world.setFollowUp(*actor, m_parameter, kFollowUpWait);
            }
            playback.addFlags(play::kEffectPhase | kRunEffect);
            playback.setPlaybackState(9);
            m_world.startAbilityQuake(*actor);
            // The screen change chosen here must be undone by its counterpart in state 9, which
            // tests the same ability.
            if (m_parameter == kTintedAbility) {
                m_world.startColourPlane();
            } else {
                playback.dimStage();
            }
        }
        break;
    case 38:
        blockedWait(playback, kBlockedFrames);
        break;
    case 9: {
        if (playback.stateWord() & kRunEffect) playback.runEffectSequence(0);
        const u32 need = play::kResultsOver | play::kExamineOver;
        // The word is read again because the sequence above may have changed it in this call.
        // Models still loading also hold the step open.
        if (!m_world.anyFighterBusy() && (playback.stateWord() & need) == need) {
            // With a follow-up pending the weapons are not shown again here.
            if (!m_world.hasFollowUp(*actor)) showBothWeapons(playback);
            playback.finishStep();
            if (m_parameter == kTintedAbility) {
                m_world.endColourPlane();
            } else {
                playback.undimStage();
            }
        }
        break;
    }
    default:
        break;
    }
}

// ---- items

void BattlePlayerBehavior::startItem(BattleBehavior& playback)
{
    const s32 item = static_cast<s32>(actor->currentAction.item);
    const s32 ability = m_world.itemAbility(item);
    // An item with no ability of its own uses its item number as the parameter, so its look is
    // searched for under that number.
    m_parameter = static_cast<u32>(ability > 0 ? ability : item);
    loadActionLook(m_world, playback, m_parameter, false);
    playback.preloadReflect();
    playback.setPlaybackState(1);
}

// The actor goes through motions 19, 20 and 36. The effect phase opens when 19 ends, and the actor
// counts as done once 36 is playing.
void BattlePlayerBehavior::updateItem(BattleBehavior& playback)
{
    switch (playback.playbackState()) {
    case 1:
        if (actor->isBattleFlag(kFlagItemBlocked)) {
            blocked(playback, kMessageItemBlocked);
        } else if (actor->isBattleFlag(kFlagItemSealed)) {
            blocked(playback, kMessageItemSealed);
        } else {
            actor->setMotionRequest(19);
            playback.setPlaybackState(10);
        }
        break;
    case 38:
        blockedWait(playback, kBlockedFrames);
        break;
    case 10: {
        if (bodyMotionFinished(*actor, 19)) {
            actor->setMotionRequest(20);
            m_world.startAbilityQuake(*actor);
            playback.addFlags(play::kEffectPhase);
        } else if (bodyMotionFinished(*actor, 20)) {
            actor->setMotionRequest(36);
        } else if (actor->currentMotionState == 36) {
            playback.addFlags(play::kActorDone);
        }
        playback.runEffectSequence(0);
        const u32 need = play::kActorDone | play::kResultsOver;
        // Item 5052 also waits for the examine to end; other items pass this test at once.
        const bool examined = static_cast<s32>(actor->currentAction.item) != kItemWaitsExamine ||
                              (playback.stateWord() & play::kExamineOver);
        if (!m_world.anyFighterBusy() && (playback.stateWord() & need) == need && examined) {
            setBodyMotion(*actor, 6);
            playback.finishStep();
            showBothWeapons(playback);
        }
        break;
    }
    default:
        break;
    }
}

// ---- charge

void BattlePlayerBehavior::startCharge(BattleBehavior& playback)
{
    // The state is set before the blocked check, because updateCharge shows the blocked message
    // from state 1. A blocked actor loads nothing.
    playback.setPlaybackState(1);
    if (actor->isBattleFlag(kFlagBlocked)) return;
    m_world.loadAbilityMotion(*actor, 40);
    // A charged actor loads what the release needs; otherwise the effect and sound of charging up
    // are loaded.
    if (actor->isBattleFlag(kFlagCharged)) {
        m_world.loadEffectPackage(276);
        loadActionLook(m_world, playback, m_parameter, true);
        loadRecordSE(m_world, 52);
    } else {
        m_world.loadEffectPackage(275);
        m_world.loadSEGroup(156);
    }
    playback.preloadReflect();
}

void BattlePlayerBehavior::updateCharge(BattleBehavior& playback)
{
    switch (playback.playbackState()) {
    case 1:
        // Nothing is decided until the loads are finished, since the motion and effects used below
        // depend on them.
        if (!waitForLoads(playback, -1)) break;
        if (actor->isBattleFlag(kFlagBlocked)) {
            blocked(playback, kMessageBlocked);
        } else if (actor->isBattleFlag(kFlagCharged)) {
            // The release has no actor motion to wait for in state 9, so the actor is marked done
            // at once.
            playback.addFlags(play::kEffectPhase | play::kActorDone);
            playback.setPlaybackState(9);
            playback.dimStage();
        } else {
            // This shares the message path of a blocked action. The charge motion starts after the
            // call, and state 38 then serves both cases.
            blocked(playback, kMessageNotCharged);
            actor->startMotion(kChargeMotion, false, 0);
            m_world.playSE(156, 2, true);
        }
        break;
    case 38:
        ++counter;
        if (modelAt(*actor, kChargeMotion, 2)) {
            const s32 h = createEffect(playback, 275, 1);
            FixedVec3 at{};
            // Without an anchor point the effect is not placed.
            if (m_world.anchorPoint(*actor, 2, &at)) placeEffect(playback, h, at);
        }
        if (actor->getMotionId() == kChargeMotion && actor->isMotionEnd()) {
            actor->waitBase = 0;
            setBodyMotion(*actor, 3);
        }
        // The step lasts at least 60 frames and also waits for the charge motion to end. A motion
        // over by frame 40 still waits until 60, while one ending at 80 holds the step until then.
        if (counter >= kBlockedFrames && actor->getMotionId() != kChargeMotion) {
            hideTop(playback);
            playback.finishStep();
        }
        break;
    case 9: {
        playback.runEffectSequence(0);
        bool busy = false;
        // The actor's own busy mark is left out, or it could keep itself waiting.
        forEachPartyMember(playback, [&](BattlePlayer& p) { busy = busy || (p.isBattleFlag(kFlagBusy) && &p != actor); });
        const u32 need = play::kActorDone | play::kResultsOver;
        // Parameter 4020 waits for the examine here as well, tested directly because startCharge
        // does not raise kExamineOver for the others.
        const bool examined = m_parameter != kNoExamineWait || (playback.stateWord() & play::kExamineOver);
        if (!busy && (playback.stateWord() & need) == need && examined) {
            showBothWeapons(playback);
            playback.finishStep();
            playback.undimStage();
        }
        break;
    }
    default:
        break;
    }
}

// Starts the casting effect at the right frame of the cast motion and raises kRunEffect when the
// actor's effect is done. Once that flag is up, here or from updateMagic, there is nothing left to
// do.
void BattlePlayerBehavior::checkCastEffect(BattleBehavior& playback)
{
    if (playback.stateWord() & kRunEffect) return;
    if (!(playback.stateWord() & kCastEffectStarted)) {
        u32 command = actor->currentAction.command;
        if (command == ActionPerformance::kCommandMagic) command = m_world.magicKind(m_parameter) == 0 ? 6 : 5;
        const s32 st = playback.playbackState();
        if (!actor->hasCondition(kCondFrog)) {
            // Command 6 just marks the effect as started, while command 5 clears reserve slot 0
            // and starts one.
            if (command == 6 && modelAt(*actor, kCastMotionBlack, 1)) {
                playback.addFlags(kCastEffectStarted);
            } else if (command == 5 && modelAt(*actor, kCastMotionWhite, 1)) {
                actor->setReserve(0, -1);
                startCommandEffect(playback, st, 2);
                playback.addFlags(kCastEffectStarted);
            }
        } else if (playback.stateWord() & play::kActorDone) {
            actor->setReserve(0, -1);
            startCommandEffect(playback, st, 2);
            playback.addFlags(kCastEffectStarted);
        }
    }
    if ((playback.stateWord() & kCastEffectStarted) && actor->isEffectDone()) playback.addFlags(kRunEffect);
}

}  // namespace btl
