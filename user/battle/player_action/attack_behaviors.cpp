// The fight and the kick.
#include <algorithm>

#include "platform/nitro/math/angle.h"
#include "user/battle/player_action/action_support.h"
#include "user/battle/player_action/player_behaviors.h"
#include "user/battle/playback/playback_flags.h"

namespace btl {

using namespace pact;

namespace {

constexpr s32 kPackageCommon = 286;
constexpr s32 kPackageFight = 240;
constexpr s32 kPackageAim = 269;
constexpr s32 kPackageAttachedHit = 202;
constexpr s32 kMotionFight = 2;
constexpr s32 kMotionStand = 3;
constexpr s32 kMotionCover = 35;
constexpr Fixed32 kCoverDistance = 6 * kUnit;
constexpr s32 kPlayerNumberTwinHands = 12;
constexpr s32 kPlayerNumberSecondHand = 10;
constexpr s32 kKindArrows = 8;
constexpr s32 kKindSeven = 7;
constexpr s32 kWeaponBell = 7302;
constexpr s32 kWeaponChime = 7301;
constexpr s32 kFlagForcedGuard = 56;
constexpr s32 kFlagSpecialHit = 57;
constexpr s32 kFlagCritical = 15;

constexpr s32 kKickPackage = 294;
constexpr s32 kKickMotionRun = 6108;
constexpr s32 kKickMotionHit = 6109;
constexpr s32 kKickMotionBack = 2004;
constexpr s32 kKickSEGroup = 153;
constexpr Fixed32 kBehindAbsent = 60 * kUnit;

// Per component, integer division before the multiplication.
FixedVec3 step(const FixedVec3& from, const FixedVec3& to, s32 parts, s32 n)
{
    // The division truncates: over a distance of 100 in 8 parts, part 4 gives 12 * 4 = 48, not 50.
    // Even n equal to parts may therefore fall short of the end, so the kick sets its end
    // positions directly.
    return FixedVec3{from.x + (to.x - from.x) / parts * n, from.y + (to.y - from.y) / parts * n,
                     from.z + (to.z - from.z) / parts * n};
}

// Pops the miss label and the result number, then at most one more label: the fall label wins,
// then label one, then label three.
void popTargetLabels(BattleBehavior& playback, BaseBattleCharacter& actor, BaseBattleCharacter& t)
{
    playback.popMissLabel(actor, t);
    playback.popResultNumber(t);
    if (playback.popFallLabel(t)) return;
    if (t.isBattleFlag(kFlagLabel1)) {
        playback.popLabelOne(t);
    } else if (t.isBattleFlag(kFlagLabel3)) {
        playback.popLabelThree(t);
    }
}

}  // namespace

// Turns the weapon in one hand into an effect package through the world's table. babStart uses it
// to choose what to load and strike to choose what to show, so both must get the same answer for a
// hand.
s32 PABNormalAttack::hitEffectPackage(const BattlePlayer& actor, s32 hand) const
{
    HandWeapon w = m_world.handWeapon(actor, hand);
    // In the temporary form or as a frog the actor strikes as if empty-handed, which means kind 0
    // and attribute 0 below.
    if (actor.isBattleFlag(kFlagTemporaryForm) || actor.hasCondition(kCondFrog)) w = HandWeapon{};
    u32 attribute = w.held ? w.attribute : 0;
    const u32 forced = m_world.forcedAttribute(actor);
    // A forced attribute replaces the weapon's and applies to an empty hand too; 0xFFFF means that
    // none is forced.
    if (forced != 0xFFFF) attribute = forced;
    return m_world.hitEffectPackage(w.held ? w.kindIndex : 0, attribute, actor.isBattleFlag(kFlagCritical),
                                    actor.isBattleFlag(kFlagSpecialHit));
}

// Picks the sound by priority: a miss first, then flags 0 to 2, then the temporary form, and only
// then the weapon. The early answers are fixed pairs that ignore the hand, while a frog still goes
// through the table with an empty hand.
SoundId PABNormalAttack::hitSound(const BattlePlayer& actor, s32 hand) const
{
    if (actor.isBattleFlag(kFlagMissed)) return {101, 10};
    if (actor.isBattleFlag(1) || actor.isBattleFlag(0) || actor.isBattleFlag(2)) return {101, 3};
    if (actor.isBattleFlag(kFlagTemporaryForm)) return {101, 11};
    HandWeapon w = m_world.handWeapon(actor, hand);
    if (actor.hasCondition(kCondFrog)) w = HandWeapon{};
    u32 attribute = w.held ? w.attribute : 0;
    const u32 forced = m_world.forcedAttribute(actor);
    if (forced != 0xFFFF) attribute = forced;
    s32 kind = w.held ? w.kindIndex : 0;
    // Kind 7 keeps its own sound only while holdsKind8Weapon is true; otherwise it sounds like an
    // empty hand.
    if (kind == kKindSeven && !m_world.holdsKind8Weapon(actor)) kind = 0;
    const SoundId s = m_world.hitSound(kind, attribute, actor.isBattleFlag(kFlagCritical),
                                       actor.isBattleFlag(kFlagSpecialHit), actor.isBattleFlag(kFlagForcedGuard));
    // Only the table answer {105, 2} from a held weapon is refined further, and only for the two
    // items tested below. Any other answer stands as it is.
    if (!(s == SoundId{105, 2}) || !w.held) return s;
    const bool bell = w.item == kWeaponBell;
    if (!bell && w.item != kWeaponChime) return s;
    const s32 id = bell ? 11 : 12;
    // The attribute bits are tested in a fixed order and the first match wins: a kWeaponBell with
    // attribute 0x30 returns {109, 11} and never reaches the 0x10 test.
    if (attribute & 0x20) return {109, id};
    if (attribute & 0x10) return {108, id};
    if (attribute & 0x08) return {111, id};
    if (attribute & 0x80) return {bell ? 23 : 24, 106};
    return {105, bell ? 3 : 2};
}

// Fixes the target and requests the packages, sounds and motions that strike will use, then leaves
// the machine in state 1. Without a player actor nothing is set up, and babUpdate ends at once.
void PABNormalAttack::babStart(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (!actor) return;
    m_target = firstTarget(playback, *actor);
    shown = 0;
    // Stays set until strike finds the actor's motion done.
    actor->waitBase = 1;
    const u32 command = playback.request()->commandId;
    if (command == kCommandAim) {
        m_world.addModelMotion(*actor, kAimMotion);
        m_world.loadEffectPackage(kPackageAim);
    }
    if (command != 1) {
        m_world.loadEffectPackage(kPackageCommon);
        loadRecordSE(m_world, command);
    }
    m_world.loadEffectPackage(kPackageFight);
    state = 1;
    m_world.prepareWeaponMotions(*actor);
    const s32 number = m_world.playerNumber(*actor);
    const bool held0 = m_world.handWeapon(*actor, 0).held;
    const HandWeapon second = m_world.handWeapon(*actor, 1);
    // Hand 0's sound is left out in one case only: player number 12 with hand 0 empty and a weapon
    // in hand 1. The next test then loads hand 1's sound instead.
    if (!(number == kPlayerNumberTwinHands && !held0 && second.held)) m_world.startLoadSEGroup(hitSound(*actor, 0).group);
    // Player number 10 gets hand 1's sound whatever that hand holds; number 12 needs a weapon
    // there, and others need one of the arrows kind.
    if ((number == kPlayerNumberTwinHands && second.held) || number == kPlayerNumberSecondHand ||
        (second.held && second.kindIndex == kKindArrows)) {
        m_world.startLoadSEGroup(hitSound(*actor, 1).group);
    }
    // Both hands are requested without a test, since an empty hand still has the plain hit of kind
    // 0 and a package of 0 is ignored by the loader.
    m_world.loadEffectPackage(hitEffectPackage(*actor, 0));
    m_world.loadEffectPackage(hitEffectPackage(*actor, 1));
}

// Runs on each update in state 2 and is driven by the motion frame. The first hit frame moves a
// covering target into place, the last hit frame lets the target react and sets state bit 0x10,
// and the end of the actor's motion, once that bit is set, applies the results and moves on to
// state 10.
void PABNormalAttack::strike(BattleBehavior& playback, BattlePlayer& actor)
{
    BaseBattleCharacter* t = m_target;
    const s32 f = motionFrame(actor);
    HitTiming r;
    const bool hasRecord = m_world.hitTiming(actor, actor.getMotionId(), &r);
    // Earliest and latest hit frame of the record, where -1 marks an unused entry. Frames {9, 15}
    // give 9 and 15; {12, -1} gives 12 for both; two unused entries leave both at -1.
    s32 first = -1, last = -1;
    if (hasRecord) {
        for (s16 frame : r.frame) {
            if (frame == -1) continue;
            first = first == -1 ? frame : std::min<s32>(first, frame);
            last = std::max<s32>(last, frame);
        }
    }
    BaseBattleCharacter* covered = playback.request()->coveredPlayer;
    const bool cover = (playback.stateWord() & play::kCover) != 0;
    // Equality keeps the move to the first hit frame. The busy flag set here is cleared below once
    // the cover motion has finished.
    if (t && cover && covered && first != -1 && f == first) {
        t->setBattleFlag(kFlagBusy);
        const FixedVec3* home = covered->getHomePosition();
        const AngleIndex a = static_cast<AngleIndex>(covered->getHomeRotation());
        if (home) {
            // Stands the target six units from the covered player's home, along the direction that
            // player faces there. The product has 24 fraction bits and the shift brings it back to
            // 12: a sine of 4096 gives 24576.
            t->setPosition(FixedVec3{home->x + static_cast<Fixed32>((static_cast<s64>(kCoverDistance) * AngleSin(a)) >> 12),
                                     home->y,
                                     home->z + static_cast<Fixed32>((static_cast<s64>(kCoverDistance) * AngleCos(a)) >> 12)});
        }
        t->setRotation(0, covered->getHomeRotation(), 0);
        if (BattlePlayer* tp = t->asPlayer()) tp->setMotionRequest(kMotionCover);
    }
    // Without a usable hit frame there is nothing to wait for, so this opens at once. The test is
    // >= so that an update that steps past the last frame still gets here.
    if (!hasRecord || last == -1 || f >= last) {
        // Bit 0x10 marks the target's part as done and keeps the reaction from starting again on
        // later updates.
        if (!(playback.stateWord() & 0x10)) {
            if (cover && t) {
                BattlePlayer* tp = t->asPlayer();
                // A covering player is sent home only after the cover motion has ended; until then
                // 0x10 stays clear and holds back the results.
                if (tp && bodyMotionFinished(*tp, kMotionCover)) {
                    placeAtHome(*t);
                    playback.addFlags(0x10);
                    t->clearBattleFlag(kFlagBusy);
                }
            } else {
                playback.addFlags(0x10);
                playback.react(t);
            }
        }
        // Bit 0 of shown limits the white flash to one per attack, as this block is entered on
        // every update after the last hit.
        if (!(shown & 1) && actor.isBattleFlag(kFlagCritical)) {
            shown |= 1;
            playback.flashWhite();
        }
    }
    if (hasRecord && t) {
        for (s32 h = 0; h < 2; ++h) {
            // The record entry and the hand are separate things: entry 1 may name hand 0, so
            // package and sound are looked up by the named hand and the frames by the entry.
            const s32 hand = r.hand[h];
            const s32 package = hitEffectPackage(actor, hand);
            const bool missed = t->isBattleFlag(kFlagMissed);
            playback.placeHitEffect(f, r.frame[h], static_cast<s16>(package), 1, t,
                                    package == kPackageAttachedHit ? 1 : 0, false, !missed);
            if (!missed) playback.glowAtFrame(f, r.frame[h], t);
            // The sound has its own frame in the record and may come before or after the visible
            // hit.
            if (f == r.soundFrame[h]) {
                const SoundId s = hitSound(actor, hand);
                m_world.playSE(s.group, s.number, true);
            }
        }
    }
    // setBodyMotion leaves motionDone alone, so the test that follows can still succeed in the
    // same update.
    if (actor.motionDone) {
        actor.waitBase = 0;
        setBodyMotion(actor, kMotionStand);
    }
    // Both conditions are needed, because the reaction or a cover may outlast the actor's motion.
    // Moving to state 10 makes sure that the results are applied only once.
    if (actor.motionDone && (playback.stateWord() & 0x10)) {
        forEachFighter(playback, [&](BaseBattleCharacter& x) {
            x.applyActionResult();
            playback.applyConditionChanges(x);
        });
        playback.showTargetResults(actor);
        state = 10;
        playback.addFlags(play::kHitEffectsOver);
    }
}

// Steps through states 1 (request the motion), 2 (strike), 10 (close the action) and 21 (wait for
// monster effects). Returns true when finished, which includes having no player actor.
bool PABNormalAttack::babUpdate(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    if (!actor) return true;
    switch (state) {
    case 1:
        actor->setMotionRequest(kMotionFight);
        state = 2;
        return false;
    case 2:
        strike(playback, *actor);
        return false;
    case 10: {
        const u32 word = playback.stateWord();
        if (!(word & play::kResultsOver)) {
            if (!(word & play::kResultsShown)) {
                if (m_world.labelIdle(actor->getId())) playback.addFlags(play::kResultsShown);
            } else if (numbersIdle(playback)) {
                playback.addFlags(play::kResultsOver);
            }
        }
        if (bodyMotionFinished(*actor, 6) || bodyMotionFinished(*actor, 7)) {
            playback.addFlags(play::kActorDone);
        } else if (bodyMotionFinished(*actor, 9) || bodyMotionFinished(*actor, 22)) {
            playback.addFlags(play::kActorDone);
            actor->setMotionRequest(7);
        }
        // Undoes the addModelMotion that babStart made for kCommandAim; the command is not tested
        // again here.
        m_world.removeModelMotion(*actor, kAimMotion);
        playback.showInflictionEffects();
        state = 21;
        return false;
    }
    case 21:
        return playback.areMonsterEffectsOver();
    default:
        return false;
    }
}

void PABKick::babStart(BattleBehavior& playback)
{
    BattlePlayer* actor = actorOf(playback);
    m_world.loadEffectPackage(kKickPackage);
    m_world.loadEffectPackage(286);
    m_world.startLoadSEGroup(kKickSEGroup);
    if (actor) m_world.loadAbilityMotion(*actor, 57);
    state = 13;
}

// Runs the kick through states 13 (turn and set off), 2 (approach and hit), 14 (return) and 10
// (wait for effects). Both end points are worked out afresh on each update and positions are
// interpolated from them, so rounding does not build up from frame to frame.
bool PABKick::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* actor = playback.request() ? playback.request()->actor : nullptr;
    if (!actor) return true;
    FixedVec3 h{};
    if (const FixedVec3* home = actor->getHomePosition()) h = *home;
    // An actor with this condition starts from, and returns to, a point 60 units behind its home.
    // Subtracting the facing direction is what makes it behind.
    if (actor->hasCondition(kCondAbsent)) {
        const AngleIndex a = static_cast<AngleIndex>(actor->getHomeRotation());
        h.x -= static_cast<Fixed32>((static_cast<s64>(kBehindAbsent) * AngleSin(a)) >> 12);
        h.z -= static_cast<Fixed32>((static_cast<s64>(kBehindAbsent) * AngleCos(a)) >> 12);
    }
    PositionEntry entry;
    const PresentationRecords* records = playback.services().records;
    const s32 layout = playback.services().battle ? playback.services().battle->layout() : 0;
    if (!records || !records->position(kPositionRecord, layout, actor->getActorTag() == 0 ? 1 : 0, &entry)) {
        // Without a position record the kick point becomes the origin rather than uninitialised
        // data.
        entry = PositionEntry{};
    }
    const FixedVec3 k = entry.position;
    switch (state) {
    case 13: {
        actor->startMotion(kKickMotionRun, true, 2);
        // The mask wraps a negative angle into 0 to 65535, so -16384 becomes 49152. Passing x
        // before z matches the sine on x and cosine on z used for facing above.
        const s32 angle = AngleAtan2(k.x - h.x, k.z - h.z) & 0xFFFF;
        actor->setAngle(angle);
        actor->setRotation(0, angle, 0);
        state = 2;
        counter = 0;
        actor->setBattleFlag(kFlagInCloseUp);
        return false;
    }
    case 2:
        ++counter;
        // Updates 1 to kApproachFrames - 1 glide; the next one falls through and does the whole
        // hit in a single update.
        if (counter < kApproachFrames) {
            actor->setPosition(step(h, k, kApproachFrames, counter));
            return false;
        }
        {
            const s32 handle = playback.createOnTargets(kKickPackage, 1, *actor);
            playback.placeByPositionRecord(handle, kPositionRecord, *actor);
            reserve(*actor, handle);
        }
        m_world.playSE(kKickSEGroup, 5, true);
        if (actor->isBattleFlag(kFlagStrongHit)) playback.flashWhite();
        actor->startMotion(kKickMotionHit, false, 2);
        // Set outright because step truncates and would not land exactly on the kick point.
        actor->setPosition(k);
        counter = 0;
        state = 14;
        // Done in the update of the hit, before the labels are popped; the state has already left
        // 2, so it cannot happen twice.
        forEachFighter(playback, [&](BaseBattleCharacter& f) {
            f.applyActionResult();
            playback.applyConditionChanges(f);
        });
        forEachTarget(playback, *actor, [&](BaseBattleCharacter& t) {
            // The actor's own number is held back until state 10.
            if (&t != actor) popTargetLabels(playback, *actor, t);
        });
        return false;
    case 14:
        ++counter;
        // Counts from the zero set at the hit. Past kReturnFrames the actor just stays home while
        // the hit motion finishes.
        if (counter < kReturnFrames) {
            actor->setPosition(step(k, h, kReturnFrames, counter));
        } else if (counter == kReturnFrames) {
            actor->setPosition(h);
            actor->setRotation(0, actor->getHomeRotation(), 0);
        }
        // The motion id is checked as well, so the end of some other motion does not close the
        // kick.
        if (actor->getMotionId() == kKickMotionHit && actor->isMotionEnd()) {
            actor->startMotion(kKickMotionBack, true, 2);
            actor->clearBattleFlag(kFlagInCloseUp);
            state = 10;
        }
        return false;
    case 10:
        if (!actor->isEffectDone()) return false;
        if (actor->isBattleFlag(kFlagSelfNumber)) playback.popResultNumber(*actor);
        return true;
    default:
        return false;
    }
}

}  // namespace btl
