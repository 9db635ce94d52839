// The holder's dispatch and the attack (action 1).
#include "user/battle/monster_action/monster_holder.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

using namespace mact;

namespace {
// Runs a monster's action from start to finish: start takes actor and action id from the request,
// and each update passes control to the behaviour registered for that id and to the handler for
// the current playback state. The attack loads its assets, may show a name, then plays the blow,
// with frameCount as the clock that the steps share and reset between them. Its timing and effects
// come from an attack record chosen by the monster's condition and command. Progress is kept as
// bits in the playback's state word, and the step ends when the needed bits are all set and no
// fighter is busy.
constexpr const char* kSrc = "user/battle/battle_monster_behavior";
constexpr s32 kNoMonsterLine = 115;
// Bit of the playback state word that says the target's reaction to the blow is settled.
// startAttack clears it and attackBlow raises it.
constexpr u32 kBlowDone = 0x10;
// The attack may end only when all four bits are set, so a path through attackBlow that leaves one
// out would hold the battle.
constexpr u32 kAttackDone = play::kActorDone | play::kResultsOver | play::kHitEffectsOver | kBlowDone;
// The second attack's own timing, effect and sound; the third's effect and sound.
constexpr s32 kSecondMotion = 202;
constexpr s16 kSecondHitFrame = 4, kSecondSoundFrame = 16, kSecondSettle = 18, kSecondResult = 22;
constexpr s16 kSecondPackage = 340, kThirdPackage = 339, kAttackSoundGroup = 122;
constexpr s32 kBlockedPackage = 202;  // its hit effect stands on the ground
constexpr s32 kCoverMotion = 35;
// Fixed point with 4096 as 1.0, so this is 6.0 units.
constexpr Fixed32 kCoverDistance = 6 * 4096;
constexpr s32 kIdleBlend = 5;
constexpr s32 kPairMiss = 1;

bool isSilentCounterMonster(s32 monsterId)
{
    for (s32 id : BattleMonsterBehavior::kSilentCounterMonsters) {
        if (id == monsterId) return true;
    }
    return false;
}

// A frame a record gives is counted to from 0: a negative one is taken as 0 so that the
// attack still ends.
s32 frameOf(s32 frame) { return frame < 0 ? 0 : frame; }
}  // namespace

// Ids outside 0 to 129 are ignored without a message. Only the pointer is stored, so the behaviour
// must outlive its registration here.
void BattleMonsterBehavior::setBehavior(s32 id, MonsterActionBehaviorBase* b)
{
    if (id >= 0 && id < kActionCount) m_behaviors[id] = b;
}

// Selects the attack variant, while parameter() gives the ability or spell id. Both read as 0 when
// no monster is set.
u32 BattleMonsterBehavior::command() const { return monster ? monster->currentAction.command : 0; }
u32 BattleMonsterBehavior::parameter() const { return monster ? monster->currentAction.ability : 0; }

// Looks only at the first target slot. The result can be null, and the attack steps test for that
// before using it.
BaseBattleCharacter* BattleMonsterBehavior::firstTarget(BattleBehavior& playback) const
{
    return monster ? fighterById(playback, monster->currentAction.targets[0]) : nullptr;
}

s32 BattleMonsterBehavior::nameFrames(const BattleBehavior& playback) const
{
    return actionSource(playback) == kCounterSource ? kCounterNameFrames : kNameFrames;
}

// Ability and spell wait on all three loaders. The attack has its own test in attackLoading,
// because it can skip the texture wait.
bool BattleMonsterBehavior::loadsSettled() const
{
    return m_world.isTextureLoaderEmpty() && m_world.isFileLoaderIdle() && !m_world.isSEGroupLoading();
}

void BattleMonsterBehavior::showAbilityName(BattleBehavior& playback, u32 ability, bool ownNameOnly)
{
    const s32 name = m_world.abilityNameMessage(ability);
    // A negative message number means the ability has no name to show, so no window is opened.
    if (name < 0) return;
    if (ownNameOnly) {
        showTop(playback, name);
    } else {
        playback.showNameRecord(&name);
    }
}

void BattleMonsterBehavior::placeCommonEffect(BattleBehavior& playback)
{
    const s32 h = createEffect(playback, kCommonPackage, 1);
    if (h < 0 || !monster) return;
    reserve(*monster, h);
    FixedVec3 p{};
    monster->getPosition(&p);
    placeEffect(playback, h, p);
    scaleEffect(playback, h, m_world.effectScale(*monster));
}

void BattleMonsterBehavior::start(BattleBehavior& playback)
{
    // The actor has to be stored before the switch, because the start functions use monster
    // without testing it. A registered behaviour starts first, and for ids 1, 4 and 5 the generic
    // start still follows it.
    BehaviorRequest* r = playback.request();
    if (!r || !r->actor) OS_PanicHalt(kSrc, kNoMonsterLine, "モンスターのデータがありません\n");
    monster = r->actor;
    actionId = r->actionId;
    if (MonsterActionBehaviorBase* b = behavior(actionId)) b->babStart(playback);
    switch (actionId) {
    case kAttack: startAttack(playback); break;
    case kAbility: startAbility(playback); break;
    case kSpell: startSpell(playback); break;
    default: break;
    }
}

void BattleMonsterBehavior::update(BattleBehavior& playback)
{
    if (MonsterActionBehaviorBase* b = behavior(actionId)) {
        if (b->babUpdate(playback)) playback.finishStep();
    }
    if (!monster) return;
    // The state is read once, so a handler that changes it hands over on the next update and at
    // most one handler runs per call.
    const s32 state = playback.playbackState();
    switch (actionId) {
    case kAttack:
        if (state == kLoading) attackLoading(playback);
        else if (state == kBlow) attackBlow(playback);
        else if (state == kName) attackName(playback);
        break;
    case kAbility:
        if (state == kLoading) abilityLoading(playback);
        else if (state == kEffects) abilityEffects(playback);
        else if (state == kName) abilityName(playback);
        else if (state == kNameShown) abilityNameShown(playback);
        break;
    case kSpell:
        if (state == kLoading) spellLoading(playback);
        else if (state == kCasting) spellCasting(playback);
        break;
    default:
        // An action with nothing to perform (no behaviour and no generic path) ends at once
        // rather than holding the battle for ever.
        if (!behavior(actionId)) playback.finishStep();
        break;
    }
}

// ---- A. the attack

AttackRecord BattleMonsterBehavior::attackRecordFor(BaseBattleCharacter& m, u32 c) const
{
    AttackRecord r;
    // Frog is tested before mini, and either one replaces the monster's own record whatever the
    // command is. The second and third attacks' overrides therefore apply only to a monster with
    // neither condition.
    if (m.hasCondition(kCondFrog)) {
        m_world.attackRecord(kFrogRecord, &r);
    } else if (m.hasCondition(kCondMini)) {
        m_world.attackRecord(kMiniRecord, &r);
    } else {
        m_world.attackRecord(m.getMonsterId(), &r);
        if (c == kCommandSecondAttack) {
            r.hitFrame = kSecondHitFrame;
            r.hitPackage = kSecondPackage;
            r.hitNumber = 1;
            r.soundFrame = kSecondSoundFrame;
            r.soundGroup = kAttackSoundGroup;
            r.soundNumber = 0;
            r.settleFrame = kSecondSettle;
            r.resultFrame = kSecondResult;
        } else if (c == kCommandThirdAttack) {
            // The frames stay those of the monster's record. If that record hits on frame 10, the
            // third attack also hits on 10 but with package 339, while the second attack hits on
            // 4.
            r.hitPackage = kThirdPackage;
            r.hitNumber = 1;
            r.soundGroup = kAttackSoundGroup;
            r.soundNumber = 1;
        }
    }
    r.hitFrame = frameOf(r.hitFrame);
    r.soundFrame = frameOf(r.soundFrame);
    r.settleFrame = static_cast<s16>(frameOf(r.settleFrame));
    r.resultFrame = static_cast<s16>(frameOf(r.resultFrame));
    return r;
}

void BattleMonsterBehavior::startAttack(BattleBehavior& playback)
{
    // A bit left set by an earlier attack would make attackBlow skip the target's reaction.
    playback.setStateWord(playback.stateWord() & ~kBlowDone);
    BaseBattleCharacter* t = firstTarget(playback);
    // A miss needs only the guard sound, a guarded blow needs the guard effect too, and only a
    // blow that lands loads the record's own effect and sound.
    if (t && t->isBattleFlag(play::kFlagMissed)) {
        m_world.startLoadSEGroup(kGuardSoundGroup);
    } else if (t && guards(*t)) {
        loadPackage(playback, kGuardPackage);
        m_world.startLoadSEGroup(kGuardSoundGroup);
    } else {
        const AttackRecord r = attackRecordFor(*monster, command());
        loadPackage(playback, r.hitPackage);
        if (r.soundGroup != -1) m_world.startLoadSEGroup(r.soundGroup);
    }
    playback.setPlaybackState(kLoading);
    // These are used by attackLoading under the same condition, so the two tests must change
    // together.
    if (command() != kCommandFight) {
        loadPackage(playback, kCommonPackage);
        m_world.startLoadSEGroup(kCommonSoundGroup);
    }
}

void BattleMonsterBehavior::attackLoading(BattleBehavior& playback)
{
    BaseBattleCharacter* t = firstTarget(playback);
    // A first target with kFlagGuards1 lets the attack go on while textures are still loading; the
    // file and sound loads are waited for in any case.
    const bool texturesReady = m_world.isTextureLoaderEmpty() || (t && t->isBattleFlag(play::kFlagGuards1));
    if (!texturesReady || !m_world.isFileLoaderIdle() || m_world.isSEGroupLoading()) return;
    frameCount = 0;
    const u32 c = command();
    const bool counter = actionSource(playback) == kCounterSource;
    // A plain attack skips the name, except as a counter from a monster not on the silent list.
    // Monster 9 countering with command 1 goes straight to the blow, while monster 10 shows the
    // name first.
    if (c == kCommandFight && (!counter || isSilentCounterMonster(monster->getMonsterId()))) {
        m_world.startAttackMotion(*monster);
        playback.setPlaybackState(kBlow);
        return;
    }
    showAbilityName(playback, c, false);
    playback.setPlaybackState(kName);
    if (c != kCommandFight) {
        placeCommonEffect(playback);
        m_world.playSE(kCommonSoundGroup, 0, true);
    }
}

void BattleMonsterBehavior::attackName(BattleBehavior& playback)
{
    // The count is raised before the test, so the motion starts on the 24th call. It is then
    // reset, because the record's frames are counted from the start of the blow.
    if (++frameCount != kNameFrames) return;
    if (command() == kCommandSecondAttack) {
        monster->startMotion(kSecondMotion, false, 0);
    } else {
        m_world.startAttackMotion(*monster);
    }
    playback.setPlaybackState(kBlow);
    frameCount = 0;
    hideTop(playback);
}

void BattleMonsterBehavior::attackBlow(BattleBehavior& playback)
{
    const u32 c = command();
    const AttackRecord r = attackRecordFor(*monster, c);
    // The second attack's motion was started directly on the monster, so its end is asked of the
    // monster; the others went through startAttackMotion and are asked of the world.
    const bool over = c == kCommandSecondAttack ? monster->isMotionEnd() : m_world.isAttackMotionOver(*monster);
    if (over) {
        m_world.returnToIdle(*monster, kIdleBlend);
        playback.addFlags(play::kActorDone);
    }
    const bool cover = (playback.stateWord() & play::kCover) != 0;
    BaseBattleCharacter* t = firstTarget(playback);
    if (t) {
        BehaviorRequest* req = playback.request();
        BattlePlayer* covered = req && req->coveredPlayer ? req->coveredPlayer->asPlayer() : nullptr;
        // On the hit frame the covering target is moved to a point 6.0 units from the covered
        // player's home, along that player's home rotation. With rotation 0 the sine is 0 and the
        // cosine 1.0, so x stays and z grows by 24576. The busy flag set here is removed when the
        // cover ends below.
        if (cover && frameCount == r.hitFrame && t->isBattleFlag(play::kFlagGuards) && covered) {
            t->setBattleFlag(play::kFlagBusy);
            const AngleIndex a = static_cast<AngleIndex>(covered->getHomeRotation());
            FixedVec3 p{};
            if (const FixedVec3* home = covered->getHomePosition()) p = *home;
            p.x += FixedMul(kCoverDistance, AngleSin(a));
            p.z += FixedMul(kCoverDistance, AngleCos(a));
            t->setPosition(p);
            t->setRotation(0, a, 0);
            if (BattlePlayer* tp = t->asPlayer()) tp->setMotionRequest(kCoverMotion);
        }
        const bool missed = t->isBattleFlag(play::kFlagMissed);
        const s32 kind = (c == kCommandSecondAttack || r.hitPackage == kBlockedPackage) ? 1 : 0;
        // A record with both package and number 0 has no effect to place, so it must not cause the
        // white flash either.
        const bool placesSomething = !missed && (r.hitPackage != 0 || r.hitNumber != 0);
        if (playback.placeHitEffect(frameCount, r.hitFrame, r.hitPackage, r.hitNumber, t, kind, false, !missed) &&
            placesSomething && t->isBattleFlag(kFlagStrongHit)) {
            playback.flashWhite();
        }
    }
    // Without a target (it left the field) there is no blow to wait for: the attack still ends.
    playback.addFlags(play::kHitEffectsOver);
    // Frames are compared for equality and frameCount rises by one per call, so this runs once per
    // attack.
    if (frameCount == r.resultFrame) {
        playback.showTargetResults(*monster);
        playback.addFlags(play::kResultsOver);
    }
    if (t) {
        const bool missed = t->isBattleFlag(play::kFlagMissed);
        // A miss or a guarded blow still makes a sound when the record names no sound group.
        if (missed || guards(*t) || r.soundGroup >= 0) {
            playback.playHitSound(frameCount, static_cast<s32>(r.soundFrame), r.soundGroup, r.soundNumber, guards(*t),
                                  kPairMiss, missed, false, false);
        }
    }
    if (frameCount == r.settleFrame) {
        forEachFighter(playback, [&](BaseBattleCharacter& f) {
            // Fighters with this flag are passed over; a covering player gets the result in the
            // cover branch below.
            if (f.isBattleFlag(play::kFlagGuards)) return;
            f.applyActionResult();
            playback.applyConditionChanges(f);
        });
    }
    if (!(playback.stateWord() & kBlowDone)) {
        if (!cover) {
            if (t && playback.reactAtFrame(frameCount, r.settleFrame, t)) playback.addFlags(kBlowDone);
            // A target that cannot react (or none) would hold the attack for ever.
            if (frameCount >= r.settleFrame && (!t || t->isBattleFlag(kFlagCannotReact))) playback.addFlags(kBlowDone);
        } else {
            BattlePlayer* tp = t ? t->asPlayer() : nullptr;
            // The covering player takes the result once the cover motion is playing, then goes
            // home and stops being busy.
            if (tp && tp->currentMotionState == kCoverMotion && tp->canAct()) {
                tp->applyActionResult();
                playback.applyConditionChanges(*tp);
                placeAtHome(*tp);
                playback.addFlags(kBlowDone);
                tp->clearBattleFlag(play::kFlagBusy);
            } else if (frameCount >= r.settleFrame && (!tp || !tp->canAct())) {
                // The cover cannot be completed if the target is gone, is not a player or cannot
                // act. The busy flag must come off here too, or it would outlast the attack.
                if (t) t->clearBattleFlag(play::kFlagBusy);
                playback.addFlags(kBlowDone);
            }
        }
    }
    if (!m_world.anyFighterBusy() && (playback.stateWord() & kAttackDone) == kAttackDone) playback.finishStep();
    // Counted after the tests, so the first call sees frame 0 and a record frame of 0 is met.
    ++frameCount;
}

}  // namespace btl
