/*
 * Plays three boss attacks as small state machines, stepped once per update until they return
 * true. The two beams share a base that loads the common package, shows the ability's name over
 * the common effect and starts the attack motion; each then places its own effects and waits for
 * them. The blast runs its own states, taking its package and sounds from the records of its
 * ability. Results are applied near the end in all three, after the attack's main effects are
 * over. A missing monster ends an attack at once, without results.
 */
#include "user/battle/monster_action/boss_attack_beams.h"

#include "platform/nitro/math/angle.h"
#include "user/battle/monster_action/boss_attack_steps.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/monster/monster_model_ops.h"

namespace btl {

using namespace mact;

namespace {
// Effect numbers within the beam package.
constexpr s16 kBeamNumber = 1, kImpactNumber = 2, kChargeNumber = 3, kWaveNumber = 4;
// The first two sounds belong to the beam sound group, the last to the blast's own group.
constexpr s32 kBeamSound = 6, kChargeSound = 7, kBlastSound = 5;
}  // namespace

// ---- the beams' common steps

void BossBeam::startBeam(BattleBehavior& playback)
{
    // Only the common package is requested here; the beam package follows while the name is on
    // screen. The fields are reset because the same object plays the attack again later.
    loadPackage(playback, kCommonPackage);
    state = kLoading;
    frameCount = 0;
    effect = -1;
    flags = 0;
}

// Returns true in the one update that starts the motion, so a caller can tie something to that
// moment, as the wave does with its charge. Later calls find state 2 and return false.
bool BossBeam::stepToAttack(BattleBehavior& playback, u32 command, s32 motion)
{
    BaseBattleCharacter* m = monsterActor(playback);
    if (state == kLoading) {
        if (playback.isAnythingLoading()) return false;
        state = kName;
        if (m) effect = static_cast<s16>(boss::effectAtHome(playback, m_world, *m, kCommonPackage, 1));
        boss::showAbilityName(playback, m_world, command);
        frameCount = 0;
        // Requested now so that the load runs behind the name. The next state waits for it, and a
        // slow load therefore keeps the name up longer than 24 frames.
        loadPackage(playback, kBeamPackage);
        m_world.playSE(kCommonSoundGroup, 0, true);
        return false;
    }
    if (state == kName) {
        // The counter goes up before the test, so the 24th update in this state is the first that
        // can pass.
        if (++frameCount < kNameFrames || playback.isAnythingLoading()) return false;
        state = kAttack;
        hideTop(playback);
        frameCount = 0;
        if (m) m->startMotion(motion, false, kMotionBlend);
        return true;
    }
    return false;
}

bool BossBeam::attackMotionOver(BaseBattleCharacter& m, s32 motion)
{
    // The motion id is compared so that the end of some other motion is not taken for the
    // attack's. The flag keeps the return to idle from being repeated.
    if ((flags & kMotionOver) || m.getMotionId() != motion || !m.isMotionEnd()) return false;
    m_world.returnToIdle(m, kMotionBlend);
    flags |= kMotionOver;
    return true;
}

void BossBeam::finish(BattleBehavior& playback, BaseBattleCharacter& m)
{
    boss::applyEveryResult(playback);
    playback.showTargetResults(m);
    boss::clearStateBits(playback, play::kFlicker2);
}

// ---- the single beam

void MABMorvoLazorSingle::babStart(BattleBehavior& playback)
{
    m_world.startLoadSEGroup(kCommonSoundGroup);
    m_world.startLoadSEGroup(kBeamSoundGroup);
    startBeam(playback);
    BaseBattleCharacter* m = monsterActor(playback);
    if (MonsterModelOps* ops = monsterModelOps(); ops && m) ops->registerJoint(m->getModelIndex(), kHandJoint);
}

bool MABMorvoLazorSingle::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = monsterActor(playback);
    // True tells the caller that the behaviour is over.
    if (!m) return true;
    if (state != kAttack) {
        stepToAttack(playback, kCommand, kMotion);
        return false;
    }
    // Only the first target counts. If it is not found, the chest point falls back to the hand, no
    // impact is made, and the attack still runs to its end.
    BaseBattleCharacter* target = fighterById(playback, m->currentAction.targets[0]);
    // The beam leaves at frame 8 of the motion; a motion that steps past that frame (or ends
    // before it) places it at once, so that the attack always goes on.
    const bool inMotion = m->getMotionId() == kMotion;
    if (!(flags & kPlaced) && inMotion && (pact::motionFrame(*m) >= kBeamFrame || m->isMotionEnd())) {
        const FixedVec3 hand = boss::jointPosition(*m, kHandJoint);
        const FixedVec3 chest = target ? boss::jointPosition(*target, kChestJoint) : hand;
        // Height is left out of the difference, so the beam turns only about the vertical axis.
        const AngleIndex facing = static_cast<AngleIndex>(AngleAtan2(hand.x - chest.x, hand.z - chest.z));
        effect = static_cast<s16>(boss::effectFacing(playback, kBeamPackage, kBeamNumber, hand, facing));
        flags |= kPlaced;
        m_world.playSE(kBeamSoundGroup, kBeamSound, true);
    }
    // Must come after the placing above. If the motion ended before frame 8 and idle began first,
    // the motion test would fail from then on and the beam would never be placed.
    attackMotionOver(*m, kMotion);
    // Both flags are needed before the effect is looked at: until the beam is placed, the handle
    // still holds the common effect from the name state.
    if (flags != (kPlaced | kMotionOver) || boss::isAlive(playback, effect)) return false;
    // The impact's handle is not kept, so the results are applied without waiting for it to end.
    if (target) {
        const s32 impact = createEffect(playback, kBeamPackage, kImpactNumber);
        placeEffect(playback, impact, boss::jointPosition(*target, kChestJoint));
    }
    finish(playback, *m);
    return true;
}

// ---- the wave over all targets

void MABMorvoLazorAll::babStart(BattleBehavior& playback)
{
    m_world.startLoadSEGroup(kBeamSoundGroup);
    m_world.startLoadSEGroup(kCommonSoundGroup);
    startBeam(playback);
}

bool MABMorvoLazorAll::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = monsterActor(playback);
    if (!m) return true;
    if (state != kAttack) {
        if (stepToAttack(playback, kCommand, kMotion)) {
            // The charge takes over the handle of the common effect, which is not waited for.
            effect = static_cast<s16>(
                boss::effectFacing(playback, kBeamPackage, kChargeNumber, boss::homeOf(*m), m->getHomeRotation()));
            m_world.playSE(kBeamSoundGroup, kChargeSound, true);
        }
        return false;
    }
    if (attackMotionOver(*m, kMotion)) {
        effect = static_cast<s16>(playback.createOnTargets(kBeamPackage, kWaveNumber, *m));
        playback.placeByPositionRecord(effect, kCommand, *m);
        flags |= kPlaced;
    }
    // The flag guards the handle: before the wave exists it refers to the charge, whose end must
    // not finish the attack.
    if (!(flags & kPlaced) || boss::isAlive(playback, effect)) return false;
    finish(playback, *m);
    return true;
}

// ---- the blast

void MABBigbang::babStart(BattleBehavior& playback)
{
    BaseBattleCharacter* m = monsterActor(playback);
    const s32 monsterId = m ? m->getMonsterId() : -1;
    nameMessage = m_world.abilityNameMessage(kAbility);
    MonsterEffectInfo info;
    const PresentationRecords* records = playback.services().records;
    // The record is looked up by ability and monster together, with -1 for a missing monster.
    // Without one, the fields take fixed defaults, so nothing is left from an earlier run.
    hasEffects = records && records->monsterEffects(kAbility, monsterId, &info);
    package = hasEffects ? info.package : 0;
    number = hasEffects ? info.number : 0;
    soundGroup = hasEffects ? info.soundGroup : -1;
    soundNumber = hasEffects ? info.soundNumber : 0;
    m_world.startLoadSEGroup(kSoundGroup);
    AbilityEffects groups;
    if (m_world.abilityEffects(kAbility, monsterId, &groups)) {
        for (s16 g : groups.soundGroups) {
            // Negative entries are skipped as empty.
            if (g >= 0) m_world.loadSEGroup(g);
        }
    }
    loadPackage(playback, package);
    loadPackage(playback, BossBeam::kCommonPackage);
    state = kLoading;
    frameCount = 0;
    effect = -1;
}

bool MABBigbang::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = monsterActor(playback);
    if (!m) return true;
    switch (state) {
    case kLoading:
        if (playback.isAnythingLoading()) return false;
        state = kName;
        effect = boss::effectAtHome(playback, m_world, *m, BossBeam::kCommonPackage, 1);
        if (nameMessage >= 0) playback.showNameRecord(&nameMessage);
        frameCount = 0;
        m_world.playSE(kSoundGroup, kBlastSound, true);
        return false;
    case kName:
        // No load test is needed here, unlike in the beams: both packages were requested at the
        // start and the loading state has waited for them.
        if (++frameCount < kNameFrames) return false;
        state = kBlast;
        hideTop(playback);
        playback.placeByPositionRecord(playback.createOnTargets(package, number, *m), kAbility, *m);
        m_world.playSE(soundGroup, soundNumber, true);
        frameCount = 0;
        playback.addFlags(play::kFlicker1);
        return false;
    case kBlast: {
        const BattleEffect* fx = playback.services().effects;
        // Waits for every running battle effect, not only the blast's own. Without an effects
        // service it goes on at once.
        if (fx && fx->anyRunning()) return false;
        state = kAfter;
        frameCount = 0;
        // The first flicker flag is taken away before the second is set, so the two are not left
        // on together.
        boss::clearStateBits(playback, play::kFlicker1);
        playback.addFlags(play::kFlicker2);
        return false;
    }
    case kAfter:
        if (++frameCount < kAfterFrames) return false;
        boss::applyEveryResult(playback);
        playback.showTargetResults(*m);
        boss::clearStateBits(playback, play::kFlicker2);
        return true;
    default: return true;
    }
}

}  // namespace btl
