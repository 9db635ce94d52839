// The holder's handlers of the money offer, steal, throw, leap and landing, guard and
// formation change.
#include "platform/nitro/math/angle.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/player_action/action_support.h"
#include "user/battle/player_action/player_holder.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/money/money.h"

namespace btl {

using namespace pact;

namespace {

// Runs party commands as pairs of methods: a start method that decides the outcome or loads what
// is needed, and an update method that is called frame by frame until it calls finishStep. The
// longer commands step through playback states and raise flags in the playback's state word. Those
// flags make effects, results and messages happen once and make later steps wait for earlier ones.
// Leap and landing are separate commands joined by kFlagOffField, which the leap sets and the
// landing clears.
constexpr s32 kOfferPayFrame = 20;
constexpr s32 kOfferEndFrame = 40;
constexpr s32 kStealMessageFrames = 40;
constexpr s32 kThrowMotion = 84;
constexpr s32 kThrowFrame = 13;
constexpr s32 kLandingMotion = 28;
constexpr s32 kLandingFrame = 2;
constexpr s32 kHitLabelKind = 2;
constexpr s32 kRowFrontMotion = 10;
constexpr s32 kRowBackMotion = 11;

// These two items differ from other thrown items in effect package (224 instead of 223), in sound
// (4 instead of 1) and in having their effect turned toward the thrower.
bool isShuriken(s32 item) { return item == 7401 || item == 7402; }

// A fighter without a condition set counts as standing, so the formation change includes it.
bool standing(BaseBattleCharacter& f)
{
    const common::ConditionSet* c = f.getConditionSet();
    return !c || !c->isDown();
}

// Both factors carry 12 fraction bits, so the product is shifted back by 12. It is formed in 64
// bits so that large coordinates do not overflow: 8192 (2.0) times 2048 (0.5) is 16777216, which
// shifts to 4096 (1.0).
Fixed32 mul(Fixed32 a, Fixed16 b) { return static_cast<Fixed32>((static_cast<s64>(a) * b) >> 12); }

}  // namespace

// ---- money offer

void BattlePlayerBehavior::startMoneyOffer(BattleBehavior& playback)
{
    // The end of the battle is requested before the payment is rolled, so it does not depend on
    // whether money changes hands.
    playback.requestBattleEnd();
    forEachPartyMember(playback, [](BattlePlayer& p) {
        const common::ConditionSet* c = p.getConditionSet();
        if (!c || c->allHaveFlag1()) p.setMotionRequest(4);
    });
    showTop(playback, kMessageOffer);
    m_world.loadSEGroup(101);
    m_world.playSE(101, 5, true);
    // The payment is tested for equality with frame 20, so a count left over from earlier would
    // miss it.
    counter = 0;
}

// Settles the offer on frame 20. Without a payment the step ends there; with one, the paid message
// stays up until frame 40.
void BattlePlayerBehavior::updateMoneyOffer(BattleBehavior& playback)
{
    ++counter;
    if (counter == kOfferPayFrame) {
        u32 money = m_world.partyMoney();
        s32 amount = m_world.monsterPartyMoney() / 2;
        // The price is half the monsters' money, limited to what the party holds. With 300 on the
        // monsters' side it is 150, but a party with 100 pays 100.
        if (static_cast<u32>(amount) > money) amount = static_cast<s32>(money);
        // A price of 0 skips the random draw; a draw of 0 also means that nothing is paid.
        if (amount != 0 && ds::rand16(2) != 0) {
            // This changes the local copy, so the party's money has to be written back afterwards.
            subMurnelClamped(&money, amount);
            m_world.setPartyMoney(money);
            m_world.showTopMessageWithNumber(kMessagePaid, amount);
        } else {
            playback.finishStep();
            hideTop(playback);
        }
    }
    if (counter >= kOfferEndFrame) {
        playback.finishStep();
        hideTop(playback);
    }
}

// ---- steal

void BattlePlayerBehavior::startSteal(BattleBehavior& playback)
{
    // The theft is decided here, before any motion plays. updateSteal later reads the outcome from
    // reserved and puts the item in the bag.
    if (frogStops(playback)) return;
    BaseBattleCharacter* target = firstTarget(playback, *actor);
    stealFlags |= kStealStarted;
    // -1 stands for no item. It stays that way without a target, with a target already stolen
    // from, or when the roll names no existing item.
    reserved = -1;  // the stolen item of this action
    m_world.setStolenItem(*actor, -1);
    if (target && !target->isBattleFlag(kFlagStolenFrom)) {
        const s32 item = m_world.rollSteal(*actor, *target);
        if (m_world.itemExists(item)) {
            reserved = item;
            m_world.setStolenItem(*actor, item);
            // Marks the monster so that a later steal skips the roll.
            target->setBattleFlag(kFlagStolenFrom);
        }
    }
    m_world.loadEffectPackage(277);
    m_world.loadSEGroup(158);
    m_world.loadAbilityMotion(*actor, 8);
    playback.setPlaybackState(4);
}

// The blocks below run in reverse order of the events they handle, so a flag raised in one frame
// is mostly acted on in the next. The effect starts first, then the motion ends, then the message
// appears, and 40 frames later the step finishes.
void BattlePlayerBehavior::updateSteal(BattleBehavior& playback)
{
    if (playback.playbackState() == 4) {
        counter = 0;
        actor->setMotionRequest(16);
        playback.setPlaybackState(16);
        return;
    }
    if (playback.playbackState() != 16) return;
    BaseBattleCharacter* target = firstTarget(playback, *actor);
    u32 word = playback.stateWord();
    if ((word & play::kResultsShown) && !(word & play::kResultsOver)) {
        // The count was set to 0 in the frame that showed the message, so it reaches 40 on the
        // 40th frame after it.
        if (++counter >= kStealMessageFrames) {
            hideTop(playback);
            counter = 0;
            playback.addFlags(play::kResultsOver);
        }
    }
    word = playback.stateWord();
    if ((word & play::kActorDone) && !(word & play::kResultsShown)) {
        if (reserved == -1) {
            // Reached when this action took nothing. The missed message needs a monster that still
            // has something to take; one already stolen from, or one without a steal item, gives
            // the other message.
            const bool missed = target && !target->isBattleFlag(kFlagStolenFrom) && m_world.hasStealItem(*target);
            showTop(playback, missed ? kMessageStealMissed : kMessageStealNothing);
        } else {
            m_world.addItem(reserved, 1);
            m_world.showTopMessageWithItemName(kMessageStolen, reserved);
        }
        counter = 0;
        playback.addFlags(play::kResultsShown);
    }
    if (!(playback.stateWord() & play::kEffectsStarted)) {
        playback.placeHitEffect(0, 0, 277, 1, target, 0, false, true);
        m_world.playSE(158, 2, true);
        playback.addFlags(play::kEffectsStarted);
    }
    if (!(playback.stateWord() & play::kActorDone) && bodyMotionFinished(*actor, 16)) {
        actor->waitBase = 0;
        actor->setMotionRequest(38);
        playback.addFlags(play::kActorDone);
    }
    if (playback.stateWord() & play::kResultsOver) playback.finishStep();
}

// ---- throw

void BattlePlayerBehavior::startThrow(BattleBehavior& playback)
{
    if (frogStops(playback)) return;
    BaseBattleCharacter* target = firstTarget(playback, *actor);
    // Without a target the command ends at once, before anything is loaded and before a playback
    // state is set.
    if (!target) {
        setBodyMotion(*actor, 0);
        playback.finishStep();
        return;
    }
    m_world.loadAbilityMotion(*actor, 22);
    m_world.loadEffectPackage(isShuriken(static_cast<s32>(actor->currentAction.item)) ? 224 : 223);
    m_world.loadEffectPackage(286);
    // A miss and a hit use different sound groups, and updateThrow picks its sound by the same
    // flag. The two choices must stay in step.
    m_world.startLoadSEGroup(target->isBattleFlag(kFlagMissed) ? 101 : 158);
    playback.setPlaybackState(36);
}

void BattlePlayerBehavior::updateThrow(BattleBehavior& playback)
{
    if (playback.playbackState() == 36) {
        actor->setMotionRequest(33);
        playback.setPlaybackState(31);
        return;
    }
    if (playback.playbackState() != 31) return;
    BaseBattleCharacter* first = firstTarget(playback, *actor);
    const s32 item = static_cast<s32>(actor->currentAction.item);
    // The throw frame drives the effects, the sound, the glow and the reaction, so these fall
    // together.
    const bool atFrame = modelAt(*actor, kThrowMotion, kThrowFrame);
    u32 word = playback.stateWord();
    if ((word & play::kEffectsStarted) && !(word & play::kHitEffectsOver)) {
        // The effects count as over when the actor and all targets report theirs done. This is
        // tested before the effects are created below, so the first test comes a frame later.
        bool ended = actor->isEffectDone();
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) { ended = ended && t.isEffectDone(); });
        if (ended) playback.addFlags(play::kHitEffectsOver);
    }
    if (!(playback.stateWord() & play::kEffectsStarted) && atFrame) {
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            // A missed target gets no hit effect; its miss label comes with the results.
            if (t.isBattleFlag(kFlagMissed)) return;
            const s32 h = createEffect(playback, isShuriken(item) ? 224 : 223, 1);
            if (h < 0) return;
            playback.attachToFighter(t, h, 0, false);
            if (isShuriken(item)) {
                FixedVec3 from{}, to{};
                t.getPosition(&from);
                actor->getPosition(&to);
                // The difference runs from the target to the actor, so the effect faces the
                // thrower. The mask wraps a negative angle into the 16-bit range.
                playback.services().effects->setRotationY(
                    h, static_cast<AngleIndex>(AngleAtan2(to.x - from.x, to.z - from.z) & 0xFFFF));
            }
        });
        // Raised even when no effect was created, as when the targets were missed. The results
        // wait on kHitEffectsOver, which needs this flag, so the step would otherwise not end.
        playback.addFlags(play::kEffectsStarted);
    }
    if (atFrame && first) {
        if (first->isBattleFlag(kFlagMissed)) {
            m_world.playSE(101, 10, true);
        } else {
            m_world.playSE(158, isShuriken(item) ? 4 : 1, true);
        }
    }
    word = playback.stateWord();
    // Tested before the results are popped below, so the pop-ups are first polled a frame after
    // they appear.
    if ((word & play::kResultsShown) && !(word & play::kResultsOver) && popUpsIdle(playback)) {
        playback.addFlags(play::kResultsOver);
    }
    word = playback.stateWord();
    if ((word & play::kHitEffectsOver) && !(word & play::kResultsShown)) {
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            playback.popMissLabel(*actor, t);
            playback.popResultNumber(t);
            t.applyActionResult();
        });
        playback.addFlags(play::kResultsShown);
    }
    if (first && !first->isBattleFlag(kFlagMissed) && atFrame) {
        playback.glowAtFrame(kThrowFrame, kThrowFrame, first);
        playback.reactAtFrame(kThrowFrame, kThrowFrame, first);
    }
    if (!(playback.stateWord() & play::kActorDone) && bodyMotionFinished(*actor, 33)) {
        actor->setMotionRequest(38);
        playback.addFlags(play::kActorDone);
    }
    // The motion, the effects and the pop-ups may end in differing order, and the step waits for
    // all three.
    const u32 all = play::kActorDone | play::kHitEffectsOver | play::kResultsOver;
    if ((playback.stateWord() & all) == all) playback.finishStep();
}

// ---- leap and landing

void BattlePlayerBehavior::startLeap(BattleBehavior& playback)
{
    m_world.loadSEGroup(153);
    m_world.loadEffectPackage(262);
    m_world.loadAbilityMotion(*actor, 16);
    playback.setPlaybackState(40);
}

void BattlePlayerBehavior::updateLeap(BattleBehavior& playback)
{
    if (playback.playbackState() == 40) {
        playback.setPlaybackState(24);
        actor->setMotionRequest(27);
    } else if (playback.playbackState() == 24 && actor->motionDone) {
        // From here the member is off the field: the formation change neither walks it nor waits
        // for it, until updateLanding clears the flag.
        actor->setBattleFlag(kFlagOffField);
        m_world.setLeapWord(*actor, 0);
        playback.finishStep();
    }
}

// Places the actor for the descent on the line from its home position through the target, short of
// the target by kLandingApproach plus the landing distance. Without a target the origin takes its
// place.
void BattlePlayerBehavior::startLanding(BattleBehavior& playback)
{
    FixedVec3 h{};
    if (const FixedVec3* home = actor->getHomePosition()) h = *home;
    FixedVec3 t{};
    if (BaseBattleCharacter* target = firstTarget(playback, *actor)) target->getPosition(&t);
    // x is the first argument, so angle 0 points along +z, which matches the use of sine for x and
    // cosine for z below.
    const s32 angle = AngleAtan2(t.x - h.x, t.z - h.z) & 0xFFFF;
    actor->setAngle(angle);
    actor->setRotation(0, angle, 0);
    // The division is done in whole numbers before scaling by 4096, so the distance is a whole
    // number of units without a fraction.
    const Fixed32 distance = (204800 / AngleAtan(10922)) * 4096;
    m_world.setLandingDistance(*actor, distance);
    const Fixed16 s = AngleSin(static_cast<AngleIndex>(angle));
    const Fixed16 c = AngleCos(static_cast<AngleIndex>(angle));
    // With the target straight along +z from home the angle is 0, so x stays the target's and z is
    // the target's less both distances.
    actor->setPosition(FixedVec3{t.x - mul(kLandingApproach, s) - mul(distance, s), kLandingHeight,
                                 t.z - mul(kLandingApproach, c) - mul(distance, c)});
    actor->requestModelState(1);
    m_world.loadEffectPackage(263);
    m_world.loadAbilityMotion(*actor, 17);
    playback.setPlaybackState(1);
    m_world.startLoadSEGroup(153);
}

void BattlePlayerBehavior::updateLanding(BattleBehavior& playback)
{
    switch (playback.playbackState()) {
    case 1:
        // 48 is the state that follows once the loads are finished.
        waitForLoads(playback, 48);
        return;
    case 48:
        // Pop-ups still on screen are left to finish before the landing motion starts.
        if (!popUpsIdle(playback)) return;
        counter = 0;
        actor->setMotionRequest(kLandingMotion);
        playback.setPlaybackState(25);
        return;
    case 25:
        break;
    default:
        return;
    }
    BaseBattleCharacter* t = firstTarget(playback, *actor);
    const bool atFrame = actor->currentMotionState == kLandingMotion && motionFrame(*actor) == kLandingFrame;
    u32 word = playback.stateWord();
    if ((word & play::kEffectsStarted) && !(word & play::kHitEffectsOver) && actor->isEffectDone()) {
        playback.addFlags(play::kHitEffectsOver);
    }
    if (!(playback.stateWord() & play::kEffectsStarted) && atFrame) {
        const s32 h = createEffect(playback, 263, 1);
        if (t) {
            if (h >= 0) playback.attachToFighter(*t, h, 1, false);
        } else {
            // With no fighter to attach to, the handle is kept with the actor and the effect is
            // put at the origin.
            reserve(*actor, h);
            placeEffect(playback, h, FixedVec3{0, 0, 0});
        }
        playback.addFlags(play::kEffectsStarted);
    }
    if (atFrame) m_world.playSE(153, 2, true);
    word = playback.stateWord();
    if ((word & play::kResultsShown) && !(word & play::kResultsOver) && m_world.labelIdle(actor->getId()) &&
        numbersIdle(playback)) {
        playback.addFlags(play::kResultsOver);
    }
    // The flag keeps the results from being applied twice if the model stays on the landing frame
    // for more than one update.
    if (!(playback.stateWord() & play::kResultsShown) && atFrame) {
        // Results and condition changes go to all fighters, not just the target, and are applied
        // before the labels are chosen.
        forEachFighter(playback, [&](BaseBattleCharacter& f) {
            f.applyActionResult();
            playback.applyConditionChanges(f);
        });
        if (t) {
            playback.popMissLabel(*actor, *t);
            playback.popResultNumber(*t);
            // At most one of these three labels appears: the fall label goes first, then label 1,
            // then label 3.
            if (!playback.popFallLabel(*t)) {
                if (t->isBattleFlag(kFlagLabel1)) {
                    playback.popLabelOne(*t);
                } else if (t->isBattleFlag(kFlagLabel3)) {
                    playback.popLabelThree(*t);
                }
            }
        } else if (PlaybackHud* hud = playback.services().hud) {
            // Without a target the label goes over the actor, 10 units up.
            hud->popLabel(actor->getId(), FixedVec3{0, 10 * kUnit, 0}, kHitLabelKind);
        }
        playback.addFlags(play::kResultsShown);
    }
    // The miss is read from the actor here, whereas the throw reads it from the target.
    if (!actor->isBattleFlag(kFlagMissed) && atFrame) {
        if (actor->isBattleFlag(kFlagStrongHit)) playback.flashWhite();
        playback.glowAtFrame(kLandingFrame, kLandingFrame, t);
        playback.reactAtFrame(kLandingFrame, kLandingFrame, t);
    }
    if (actor->motionDone) {
        actor->clearBattleFlag(kFlagOffField);
        m_world.refreshStance(*actor);
        playback.addFlags(play::kActorDone);
    }
    const u32 all = play::kActorDone | play::kHitEffectsOver | play::kResultsOver;
    if ((playback.stateWord() & all) == all) {
        // The actor's own number is popped last, and the step does not wait for it.
        if (actor->isBattleFlag(kFlagSelfNumber)) playback.popResultNumber(*actor);
        playback.finishStep();
    }
}

// ---- guard

void BattlePlayerBehavior::startGuard(BattleBehavior&)
{
    loadRecordSE(m_world, 32);
    m_world.loadEffectPackage(261);
    m_world.loadAbilityMotion(*actor, 18);
}

void BattlePlayerBehavior::updateGuard(BattleBehavior& playback)
{
    // The condition is set and the step finished once; later calls return here.
    if (m_guardStarted) return;
    m_guardStarted = true;
    if (common::ConditionSet* c = actor->getConditionSet()) c->set(kCondGuarding);
    playback.finishStep();
}

// ---- formation

void BattlePlayerBehavior::startFormation(BattleBehavior& playback)
{
    // The formation is flipped before the members' rows are read below.
    m_world.toggleFormation();
    m_world.loadSEGroup(101);
    PlaybackBattle* battle = playback.services().battle;
    forEachPartyMember(playback, [&](BattlePlayer& p) {
        if (!standing(p)) return;
        if (battle) p.row = battle->formationRow(p.partyPosition);
        // A member off the field or absent still gets its new row, but neither walks nor is marked
        // busy.
        if (p.isBattleFlag(kFlagOffField) || p.hasCondition(kCondAbsent)) return;
        p.setMotionRequest(p.row != 0 ? kRowBackMotion : kRowFrontMotion);
        p.setBattleFlag(kFlagBusy);
    });
    m_world.playSE(101, 4, true);
}

// Waits for the members that startFormation set walking, using the same tests. A fallen, absent or
// leaping member is left out, since its motionDone may not come from this walk.
void BattlePlayerBehavior::updateFormation(BattleBehavior& playback)
{
    bool walking = false;
    forEachPartyMember(playback, [&](BattlePlayer& p) {
        if (standing(p) && !p.isBattleFlag(kFlagOffField) && !p.hasCondition(kCondAbsent) && !p.motionDone) {
            walking = true;
        }
    });
    if (walking) return;
    playback.finishStep();
    // Clears the busy mark of the whole party; updateCharge waits on this mark in other members.
    forEachPartyMember(playback, [](BattlePlayer& p) { p.clearBattleFlag(kFlagBusy); });
}

}  // namespace btl
