// The holder's special ability (action 4) with its end test, and the spell (action 5).
#include "platform/base/panic.h"
#include "user/battle/monster_action/monster_holder.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

namespace {
// Plays the monster's special ability and its spell as chains of playback states. The ability
// loads, shows its name for a set time, then runs its effects alongside the monster's motion; the
// spell shows its name while still loading, then casts and runs its effects. Both share frameCount
// and the playback's state word with the attack. Each sets finished when its own pair of state
// bits is complete and no fighter is busy, or at once if it cannot be performed.
constexpr const char* kSrc = "user/battle/battle_monster_behavior";
constexpr s32 kNoEffectsInfoLine = 810;
constexpr s32 kOwnSoundMonster = 211;  // uses its own sound group for abilities
constexpr s32 kOwnSoundGroup = 115;
constexpr s32 kOwnSoundNumber = 5;
// Abilities that tint the screen blue (and complete the water-form class's shape change).
constexpr u32 kTintAbilities[2] = {74, 100};
constexpr s32 kShapeChangeClass = 7;
// Ability 149 used by these monsters leaves them on idle motion 101 afterwards.
constexpr u32 kIdleChangeAbility = 149;
constexpr s32 kIdleChangeMonsters[2] = {205, 196};
constexpr s16 kChangedIdle = 101;
constexpr s32 kAbilityBlend = 10;
// State word bit that lets spellCasting run the effect sequence; it is raised together with
// kEffectPhase once the name has had its time.
constexpr u32 kSpellEffectRuns = 0x100000;
constexpr u32 kNoExamineSpell = 4020;
// Spells whose name these casters always show as their own.
constexpr u32 kOwnNameSpells[2][2] = {{4524, 162}, {4513, 106}};
constexpr s16 kCastingPlaced = 266;  // stands at the caster's position; the others follow it
constexpr s32 kCastingBlend = 2;

// The same test starts and ends the colour plane, so a plane that was started is also ended.
bool tints(u32 p) { return p == kTintAbilities[0] || p == kTintAbilities[1]; }
}  // namespace

// ---- B. special ability

void BattleMonsterBehavior::startAbility(BattleBehavior& playback)
{
    // Ending here comes before any load or tint, so there is nothing to undo.
    if (!monster->hasCurrentTarget()) {
        playback.finished = 1;
        return;
    }
    AbilityEffects info;
    if (!m_world.abilityEffects(parameter(), monster->getMonsterId(), &info)) {
        OS_PanicHalt(kSrc, kNoEffectsInfoLine, "effectsInfo is NULL.");
    }
    for (s16 g : info.soundGroups) {
        // Negative entries are empty slots.
        if (g >= 0) m_world.loadSEGroup(g);
    }
    loadPackage(playback, info.package);
    loadPackage(playback, kCommonPackage);
    // Monster 211 gets its own group in place of the common one. abilityName makes the same choice
    // when it plays the sound, so both must agree.
    m_world.startLoadSEGroup(monster->getMonsterId() == kOwnSoundMonster ? kOwnSoundGroup : kCommonSoundGroup);
    playback.setPlaybackState(kLoading);
    playback.preloadReflect();
}

void BattleMonsterBehavior::abilityLoading(BattleBehavior& playback)
{
    if (!loadsSettled()) return;
    frameCount = 0;
    playback.setPlaybackState(kName);
    if (tints(parameter())) m_world.startColourPlane();
}

void BattleMonsterBehavior::abilityName(BattleBehavior& playback)
{
    // This state lasts a single call: it places the effect, plays the sound and opens the name,
    // then leaves the waiting to abilityNameShown.
    frameCount = 0;
    placeCommonEffect(playback);
    if (monster->getMonsterId() == kOwnSoundMonster) {
        m_world.playSE(kOwnSoundGroup, kOwnSoundNumber, true);
    } else {
        m_world.playSE(kCommonSoundGroup, 0, true);
    }
    showAbilityName(playback, parameter(), false);
    playback.setPlaybackState(kNameShown);
}

void BattleMonsterBehavior::abilityNameShown(BattleBehavior& playback)
{
    // The effects begin on the 24th call, or on the 15th when the action is a counter.
    if (++frameCount != nameFrames(playback)) return;
    frameCount = 0;
    hideTop(playback);
    playback.setPlaybackState(kEffects);
}

void BattleMonsterBehavior::abilityEffects(BattleBehavior& playback)
{
    // Until the effect phase begins, each call looks for its trigger: the monster being on a given
    // motion and exact frame. With trigger motion 201 and frame 12, the phase starts on the call
    // that finds motion 201 at frame 12. The motion itself is started by endTest, later in the
    // same call.
    if (!(playback.stateWord() & play::kEffectPhase)) {
        AbilityEffects info;
        const bool has = m_world.abilityEffects(parameter(), monster->getMonsterId(), &info);
        const s32 motion = monster->getMotionId();
        const s32 frame = pact::motionFrame(*monster);
        bool trigger = !has;
        for (s32 k = 0; has && k < 2; ++k) {
            if (motion == info.triggerMotion[k] && frame == info.triggerFrame[k]) trigger = true;
        }
        // If the monster lacks the ability's motion, or the first trigger has neither motion nor
        // frame, no match can be counted on, so the effects start at once.
        if (has && (!m_world.hasMotion(*monster, info.motion) || (info.triggerMotion[0] < 0 && info.triggerFrame[0] < 0))) {
            trigger = true;
        }
        if (trigger) {
            playback.addFlags(play::kEffectPhase);
            monster->startAbilityShake();
        }
    }
    playback.runMonsterEffectSequence();
    endTest(playback);
    // The motion and the results finish independently, so both bits are needed before the tint is
    // removed and the action ends.
    const u32 done = play::kActorDone | play::kResultsOver;
    if (!m_world.anyFighterBusy() && (playback.stateWord() & done) == done) {
        playback.finished = 1;
        if (tints(parameter())) m_world.endColourPlane();
    }
}

void BattleMonsterBehavior::endTest(BattleBehavior& playback)
{
    // Once the monster is done, the return to idle and the shape change must not run again.
    if (playback.stateWord() & play::kActorDone) return;
    const u32 p = parameter();
    AbilityEffects info;
    if (m_world.abilityEffects(p, monster->getMonsterId(), &info) && info.motion > 0 &&
        m_world.hasMotion(*monster, info.motion)) {
        // The first pass only starts the motion; later passes wait for it to end. An ability
        // without a usable motion skips all this and is done at once.
        if (monster->getMotionId() != info.motion) {
            monster->startMotion(info.motion, false, kAbilityBlend);
            return;
        }
        if (!monster->isMotionEnd()) return;
        const s32 id = monster->getMonsterId();
        if (p == kIdleChangeAbility && (id == kIdleChangeMonsters[0] || id == kIdleChangeMonsters[1])) {
            // Set before returnToIdle, so the new idle motion is already in place when the monster
            // goes back to idle.
            m_world.setIdleMotion(*monster, kChangedIdle);
        }
        m_world.returnToIdle(*monster, kAbilityBlend);
    }
    playback.addFlags(play::kActorDone);
    if (tints(p) && m_world.classType(*monster) == kShapeChangeClass) m_world.completeShapeChange(*monster);
}

// ---- C. spell

void BattleMonsterBehavior::startSpell(BattleBehavior& playback)
{
    if (monster->hasCondition(kCondSilence) || !monster->hasCurrentTarget()) {
        playback.finished = 1;
        return;
    }
    const u32 p = parameter();
    PresentationRecord look;
    const PresentationRecords* records = playback.services().records;
    // A spell without a presentation record still goes on, with only the common sound and its
    // casting package loaded.
    const bool hasLook = records && records->presentation(p, &look);
    if (hasLook && look.soundGroup >= 0) m_world.loadSEGroup(look.soundGroup);
    m_world.loadSEGroup(kCommonSoundGroup);
    if (hasLook) loadPackage(playback, look.package);
    loadPackage(playback, playback.castingPackage(p));
    playback.preloadReflect();

    bool ownName = false;
    for (const auto& pair : kOwnNameSpells) {
        // Each pair is a spell id and a monster id, and both must match. Spell 4524 cast by
        // monster 162 counts, but the same spell cast by monster 163 does not.
        if (p == pair[0] && monster->getMonsterId() == static_cast<s32>(pair[1])) ownName = true;
    }
    showAbilityName(playback, p, ownName);
    // spellCasting will not end without this flag, so it is raised in advance for every spell but
    // 4020, which has to wait until the flag is set elsewhere.
    if (p != kNoExamineSpell) playback.addFlags(play::kExamineOver);
    playback.setPlaybackState(kLoading);
}

void BattleMonsterBehavior::spellLoading(BattleBehavior& playback)
{
    if (!loadsSettled()) return;
    const u32 p = parameter();
    const s32 package = playback.castingPackage(p);
    // A negative package means no casting effect; the motion, sound and dimming below still
    // follow.
    if (package >= 0) {
        const s32 h = createEffect(playback, static_cast<s16>(package), 1);
        if (h >= 0) {
            scaleEffect(playback, h, m_world.effectScale(*monster));
            if (package == kCastingPlaced) {
                FixedVec3 at{};
                monster->getPosition(&at);
                placeEffect(playback, h, at);
            } else {
                playback.attachToFighter(*monster, h, 0, false);
            }
        }
    }
    const s32 casting = m_world.castingMotion(*monster);
    // A negative number means the monster has no casting motion. A frog casts without one.
    if (casting >= 0 && !monster->hasCondition(kCondFrog)) monster->startMotion(casting, false, kCastingBlend);
    // The name has been up since startSpell, but its time is counted only from here, so loading
    // does not shorten it.
    frameCount = 0;
    playback.setPlaybackState(kCasting);
    m_world.playSE(kCommonSoundGroup, package == 265 ? 1 : 2, false);
    // The stage dims unless the battle is fought on battle map 24 (the battle's own rule,
    // followed here rather than a test of the formation id).
    playback.dimStage();
}

void BattleMonsterBehavior::spellCasting(BattleBehavior& playback)
{
    const s32 casting = m_world.castingMotion(*monster);
    // Checking the motion id ensures that it is the casting motion that ended, so the return to
    // idle is not asked for again on later calls.
    if (monster->isMotionEnd() && casting >= 0 && monster->getMotionId() == casting) {
        m_world.returnToIdle(*monster, kCastingBlend);
    }
    ++frameCount;
    const s32 name = nameFrames(playback);
    if (frameCount < name) return;
    // With a name time of 24, calls 1 to 23 only wait, call 24 closes the window and raises the
    // bits, and the effect sequence runs from call 25.
    if (frameCount == name) {
        hideTop(playback);
        monster->startAbilityShake();
        playback.addFlags(play::kEffectPhase | kSpellEffectRuns);
        return;
    }
    if (playback.stateWord() & kSpellEffectRuns) playback.runEffectSequence(0);
    // kActorDone is not part of this test, unlike for the ability.
    const u32 done = play::kResultsOver | play::kExamineOver;
    if (!m_world.anyFighterBusy() && (playback.stateWord() & done) == done) {
        playback.finished = 1;
        // Undoes the dimStage call of spellLoading.
        playback.undimStage();
    }
}

}  // namespace btl
