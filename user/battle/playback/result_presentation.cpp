// How an action's results reach the screen: the effect sequences that start a hit effect on
// each target in turn (or one effect over the group) and apply each target's condition
// changes halfway through it, the numbers and labels, and the examine message.
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl {

namespace {
constexpr u32 kGroupParameters[4] = {5035, 5036, 5037, 5018};
constexpr s32 kReflectSoundGroup = 100;
constexpr s32 kReflectSoundNumber = 6;
constexpr u32 kExamineParameters[3] = {4020, 5052, 28};
constexpr s32 kExamineFrames = 60;
constexpr s32 kMessageNoneExaminable = 70535;
constexpr s32 kMessageOneTarget = 70533;
constexpr s32 kMessageSomeTargets = 70534;
constexpr Fixed32 kPlayerNumberHeight = 6 * 4096;
constexpr Fixed32 kPlayerLabelHeight = 9 * 4096;
constexpr Fixed32 kPlayerMissHeight = 12 * 4096;
constexpr Fixed32 kMonsterLabelHeight = 4 * 4096;
constexpr s32 kLabelOne = 1, kLabelMiss = 2, kLabelThree = 3, kLabelFour = 4, kLabelFall = 5, kLabelSix = 6;
constexpr s32 kDeath = 9;
}  // namespace

// The listed parameters are group actions whatever their spell record says. For others the
// record's group bit decides, and without a record the action goes target by target.
bool BattleBehavior::isGroupAction(u32 parameter) const
{
    for (u32 p : kGroupParameters) {
        if (p == parameter) return true;
    }
    SpellInfo spell;
    return m_services.records && m_services.records->spell(parameter, &spell) && spell.group;
}

// Called once per frame. The stages run in reverse order, so a stage finished in this call is
// taken up by the next stage in the following call: effects end, then results are shown, then the
// results are over. Turning the order round would run several stages in one frame.
void BattleBehavior::runEffectSequence(u32 parameter)
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    // Parameter 0 stands for the actor's current ability. A caller passes another value to use a
    // different action's look.
    if (parameter == 0 && actor) parameter = actor->currentAction.ability;
    checkResultsOver();
    showResults();
    checkHitEffectsOver();
    // Both start functions set kEffectsStarted only when the conditions have been applied too, so
    // this gate keeps calling them until then.
    if ((m_stateWord & play::kEffectPhase) && !(m_stateWord & play::kEffectsStarted)) {
        if (isGroupAction(parameter)) {
            startAreaEffect(parameter);
        } else {
            startTargetEffects(parameter);
        }
    }
    updateExamineMessage(parameter);
}

void BattleBehavior::runMonsterEffectSequence()
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    checkResultsOver();
    showResults();
    checkHitEffectsOver();
    // The gate is kConditionsApplied, not kEffectsStarted as in runEffectSequence, because a
    // monster's area effect sets kEffectsStarted at its start and still needs calls to reach its
    // halfway point.
    if ((m_stateWord & play::kEffectPhase) && !(m_stateWord & play::kConditionsApplied) && actor) {
        if (isGroupAction(actor->currentAction.ability)) {
            startMonsterAreaEffect();
        } else {
            startMonsterTargetEffects();
        }
    }
}

// Starts hit effects one after another and returns true only if no target was still waiting when
// the call began. With a length of 60, the first target starts and sets the counter to 30; callers
// lower it by one per call, so the next target starts 30 calls later. With a length of 0 or 1 the
// gap is 0 and all can start in one call. The caller must have checked that the request and its
// actor exist.
bool BattleBehavior::serveTargets(const PresentationRecord& look, bool monster, const SpellInfo* spell)
{
    BaseBattleCharacter* actor = m_request->actor;
    const s32 half = look.length / 2;
    bool allStartedBefore = true;
    auto started = [&](BaseBattleCharacter& t) {
        m_sequenceCounter = half;
        m_effectFrame[t.getId()] = 0;
        t.setBattleFlag(play::kFlagHitStarted);
    };
    auto playLook = [&] { playSE(look.soundGroup, look.soundNumber, false); };
    for (s16 id : actor->currentAction.targets) {
        BaseBattleCharacter* t = fighter(id);
        if (!t) continue;
        // Skipped targets don't clear allStartedBefore, so an absent fighter or an actor spared
        // its own hit can't hold up the sequence.
        if (t == actor && t->isBattleFlag(play::kFlagNoSelfHit)) continue;
        if (t->isBattleFlag(play::kFlagHitStarted)) continue;
        // Cleared even if the target starts in this very call, so the sequence can finish on the
        // next call at the earliest.
        allStartedBefore = false;
        if (m_sequenceCounter > 0) continue;  // waits for a later frame
        // A reflecting target shows the reflect effect instead of the action's own, and the wait
        // for the next target is half the reflect record's length. The action's own effect is
        // played on the receiver in the second loop.
        if (t->isBattleFlag(play::kFlagReflects)) {
            PresentationRecord reflect;
            if (m_services.records && m_services.records->presentation(PresentationRecords::kReflectRecord, &reflect) &&
                placeTargetEffect(0, 0, reflect.package, reflect.number, t, reflect.attachKind)) {
                m_sequenceCounter = reflect.length / 2;
                m_effectFrame[t->getId()] = 0;
                t->setBattleFlag(play::kFlagHitStarted);
                if (t->isPartyMember()) t->refreshConditionColour();
            }
            playSE(kReflectSoundGroup, kReflectSoundNumber, false);
            if (monster) playLook();
            continue;
        }
        // Only player-side sequences pass a spell, so a monster's action takes the placed effect.
        // A target whose effect can't be placed is not marked as started and is tried again on the
        // next call.
        if (spell && spell->fliesBack) {
            startFlight(look.ids, *actor, *t);
            started(*t);
        } else if (placeTargetEffect(0, 0, look.package, look.number, t, look.attachKind)) {
            started(*t);
        }
        playLook();
    }
    // Receivers of a reflection come after the listed targets and share the same counter, so they
    // wait their turn in the same way.
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* r = fighter(id);
        if (!r || !r->isBattleFlag(play::kFlagReceivesReflect) || r->isBattleFlag(play::kFlagHitStarted)) continue;
        allStartedBefore = false;
        if (m_sequenceCounter > 0) continue;
        if (placeTargetEffect(0, 0, look.package, look.number, r, look.attachKind)) started(*r);
        playLook();
    }
    return allStartedBefore;
}

// A frame of -1 means that no effect has started on the fighter. The test is for equality, so the
// frame counter must step through the halfway value and not jump over it. The battle flag keeps
// the changes from being applied twice if the counter stays on that value.
void BattleBehavior::applyDueConditions(s32 half)
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f || m_effectFrame[id] == -1 || m_effectFrame[id] != half) continue;
        if (f->isBattleFlag(play::kFlagConditionsApplied)) continue;
        applyConditionChanges(*f);
        f->setBattleFlag(play::kFlagConditionsApplied);
    }
}

// Fighters without a started effect are ignored, so this alone doesn't show that everyone was
// served; callers combine it with the result of serveTargets.
bool BattleBehavior::allStartedConditionsApplied() const
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && m_effectFrame[id] != -1 && !f->isBattleFlag(play::kFlagConditionsApplied)) return false;
    }
    return true;
}

void BattleBehavior::startTargetEffects(u32 parameter)
{
    if (!m_request || !m_request->actor) return;
    PresentationRecord look;
    if (m_services.records) m_services.records->presentation(parameter, &look);
    SpellInfo spell;
    const bool hasSpell = m_services.records && m_services.records->spell(parameter, &spell);
    // Lowered before the targets are served, so a counter of 1 reaches 0 and lets the next target
    // start in this same call.
    if (m_sequenceCounter > 0) --m_sequenceCounter;
    const bool allBefore = serveTargets(look, false, hasSpell ? &spell : nullptr);
    // Runs after serveTargets so that an effect with a halfway point of 0 gets its conditions in
    // the call that started it.
    applyDueConditions(look.length / 2);
    // Both bits go up together and end the calls from runEffectSequence. An action without targets
    // reaches this on its first call, as nothing is waiting.
    if (allBefore && allStartedConditionsApplied()) m_stateWord |= play::kConditionsApplied | play::kEffectsStarted;
}

void BattleBehavior::startMonsterTargetEffects()
{
    if (!m_request || !m_request->actor) return;
    BaseBattleCharacter* actor = m_request->actor;
    MonsterEffectInfo info;
    if (m_services.records) m_services.records->monsterEffects(actor->currentAction.ability, actor->getMonsterId(), &info);
    // The monster's record is recast as a presentation record so that both sides share
    // serveTargets. The ids stay zero: only a flight uses them, and without a spell none is
    // started.
    PresentationRecord look;
    look.attachKind = info.attachKind;
    look.package = info.package;
    look.number = info.number;
    look.soundGroup = info.soundGroup;
    look.soundNumber = info.soundNumber;
    look.length = static_cast<s16>(info.length);
    if (m_sequenceCounter > 0) --m_sequenceCounter;
    const bool allBefore = serveTargets(look, true, nullptr);
    applyDueConditions(look.length / 2);
    if (allBefore && allStartedConditionsApplied()) m_stateWord |= play::kConditionsApplied | play::kEffectsStarted;
}

// One effect covers the group. Here m_sequenceCounter counts up from the start of the effect, not
// down to the next target: with a length of 60 it is 0 on the first call and reaches 30 on the
// 31st, when every target's conditions are applied at once.
void BattleBehavior::startAreaEffect(u32 parameter)
{
    if (!m_request || !m_request->actor) return;
    BaseBattleCharacter* actor = m_request->actor;
    PresentationRecord look;
    if (m_services.records) m_services.records->presentation(parameter, &look);
    if (!(m_stateWord & play::kAreaStarted)) {
        const s32 handle = createOnTargets(look.package, look.number, *actor);
        placeByPositionRecord(handle, parameter, *actor);
        playSE(look.soundGroup, look.soundNumber, false);
        m_stateWord |= play::kAreaStarted;
        m_sequenceCounter = 0;
    }
    if (!(m_stateWord & play::kConditionsApplied) && (m_stateWord & play::kAreaStarted) &&
        m_sequenceCounter >= look.length / 2) {
        for (s16 id : actor->currentAction.targets) {
            if (BaseBattleCharacter* t = fighter(id)) applyConditionChanges(*t);
        }
        // Setting both bits stops further calls from runEffectSequence and lets
        // checkHitEffectsOver begin to wait.
        m_stateWord |= play::kConditionsApplied | play::kEffectsStarted;
    }
    ++m_sequenceCounter;
}

void BattleBehavior::startMonsterAreaEffect()
{
    if (!m_request || !m_request->actor) return;
    BaseBattleCharacter* actor = m_request->actor;
    MonsterEffectInfo info;
    if (m_services.records) m_services.records->monsterEffects(actor->currentAction.ability, actor->getMonsterId(), &info);
    const s32 motion = actor->getMotionId();
    // Motion frames are 20.12, so the shift gives the whole frame that the record's trigger frames
    // are compared with.
    const s32 frame = actor->getMotionFrame() >> 12;
    const u32 parameter = actor->currentAction.ability;
    const bool special = parameter == 6618 || parameter == 6652;
    auto begin = [&] {
        const s32 handle = createOnTargets(info.package, info.number, *actor);
        const s32 layout = m_services.battle ? m_services.battle->layout() : 0;
        // The facing table has three entries, one per battle layout, so the index is checked
        // before it is used.
        if (m_services.effects && layout >= 0 && layout < 3) {
            m_services.effects->setRotationY(handle, static_cast<AngleIndex>(info.facing[layout]));
        }
        placeByPositionRecord(handle, parameter, *actor);
        // For the two special actions, running sounds must stop before the effect's own sound
        // starts, or it would be cut off too.
        if (special && m_services.battle) m_services.battle->stopAllSE();
        playSE(info.soundGroup, info.soundNumber, true);
        m_stateWord |= play::kEffectsStarted;
        m_sequenceCounter = 0;
    };
    if (!(m_stateWord & play::kEffectsStarted) && motion == info.triggerMotion && frame == info.triggerFrame) begin();
    if (!(m_stateWord & play::kEffectsStarted)) {
        const bool registered = actor->getModelIndex() >= 0 && fighterServices().models &&
                                fighterServices().models->hasMotion(actor->getModelIndex(), info.motion);
        // Starts at once when the trigger can't occur: the model lacks the record's motion, or
        // both trigger fields are negative. Otherwise the effect would never begin and the action
        // would wait forever.
        if (!registered || (info.triggerMotion < 0 && info.triggerFrame < 0)) begin();
    }
    if (!(m_stateWord & play::kConditionsApplied) && (m_stateWord & play::kEffectsStarted) &&
        m_sequenceCounter >= info.length / 2) {
        for (s16 id : actor->currentAction.targets) {
            if (BaseBattleCharacter* t = fighter(id)) applyConditionChanges(*t);
        }
        m_stateWord |= play::kConditionsApplied;
    }
    ++m_sequenceCounter;
    if (motion == info.secondMotion && frame == info.secondFrame && m_services.effects) {
        const s32 handle = m_services.effects->create(info.secondPackage, info.secondNumber);
        if (handle != BattleEffect::kNoHandle) {
            FixedMatrix43 joint{};
            if (special) {
                FixedVec3 at{};
                actor->getPosition(&at);
                const AngleIndex a = static_cast<AngleIndex>(actor->getAngle());
                // A fixed 20.12 offset, about -10.8, 21.1 and 31.9 units, turned by the actor's
                // facing; adding 2048 rounds before the shift. At angle 0, x changes by -44335 and
                // z by 130707; at a quarter turn with sine 4096, x changes by 130707 and z by
                // 44335.
                const s64 ox = -44335, oy = 86315, oz = 130707;
                at.x += static_cast<Fixed32>((ox * AngleCos(a) + oz * AngleSin(a) + 2048) >> 12);
                at.y += static_cast<Fixed32>(oy);
                at.z += static_cast<Fixed32>((-ox * AngleSin(a) + oz * AngleCos(a) + 2048) >> 12);
                attachAtPosition(*actor, handle, at);
            } else if (actor->getJointMatrix("kuti", &joint, true)) {
                // Row 3 of the joint matrix holds its translation, which is where the effect is
                // attached.
                attachAtPosition(*actor, handle, FixedVec3{joint.m[3][0], joint.m[3][1], joint.m[3][2]});
            }
        }
        playSE(info.secondSoundGroup, info.secondSoundNumber, true);
    }
}

// Only standing monsters are waited for, so the effects of a fallen one don't delay the end of the
// results.
bool BattleBehavior::areMonsterEffectsOver() const
{
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && f->isMonster() && isStanding(*f) && !f->isEffectDone()) return false;
    }
    return true;
}

// Needs kResultsShown first: before the pop-ups are created, nothing is showing either, and the
// results would count as over too early.
void BattleBehavior::checkResultsOver()
{
    if (!(m_stateWord & play::kResultsShown) || (m_stateWord & play::kResultsOver)) return;
    if (m_services.hud && (m_services.hud->anyNumberShowing() || m_services.hud->anyLabelShowing())) return;
    if (!areMonsterEffectsOver()) return;
    m_stateWord |= play::kResultsOver;
}

void BattleBehavior::checkHitEffectsOver()
{
    // Both bits are required because a monster's area effect sets kEffectsStarted well before its
    // conditions are applied.
    if (!(m_stateWord & play::kEffectsStarted) || !(m_stateWord & play::kConditionsApplied) ||
        (m_stateWord & play::kHitEffectsOver)) {
        return;
    }
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    if (actor) {
        if (!actor->isEffectDone()) return;
        for (s16 id : actor->currentAction.targets) {
            BaseBattleCharacter* t = fighter(id);
            if (t && !t->isEffectDone()) return;
        }
    }
    // Flights are not covered by the fighters' own effect checks, so they are tested separately.
    if (anyFlight()) return;
    m_stateWord |= play::kHitEffectsOver;
}

void BattleBehavior::showResults()
{
    if (!(m_stateWord & play::kHitEffectsOver) || (m_stateWord & play::kResultsShown)) return;
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f) continue;
        // A target that reflected the action is left out here; the fighter it was reflected to
        // comes in through kFlagReceivesReflect.
        const bool target = actor && actor->isTargetedBy(id) && f->reflectedTo == kNoFighter;
        if (!target && !f->isBattleFlag(play::kFlagReceivesReflect)) continue;
        // Applied before kFlagNoResult is tested, so a hidden result still takes effect, and
        // before the status display is told to redraw HP and MP.
        f->applyActionResult();
        if (f->isPartyMember() && m_services.battle) {
            m_services.battle->notifyHpChanged(*f);
            m_services.battle->notifyMpChanged(*f);
        }
        if (f->isBattleFlag(play::kFlagNoResult)) continue;
        if (f->isBattleFlag(play::kFlagMissed)) {
            if (f->isBattleFlag(play::kFlagLabel6)) {
                popLabel(*f, kLabelSix);
            } else if (actor) {
                popMissLabel(*actor, *f);
            }
        } else if (!popFallLabel(*f) && f->isBattleFlag(play::kFlagLabel3)) {
            popLabelThree(*f);
        }
        if (!f->isBattleFlag(play::kFlagNoNumber)) popResultNumber(*f);
    }
    showInflictionEffects();
    m_stateWord |= play::kResultsShown;
}

// Shows numbers and labels for the action's targets without applying the results, which
// showResults does itself. A missed target ends up with the miss label alone, because the number,
// fall, one and three pop-ups each refuse a fighter with kFlagMissed.
void BattleBehavior::showTargetResults(BaseBattleCharacter& actor)
{
    for (s16 id : actor.currentAction.targets) {
        BaseBattleCharacter* f = fighter(id);
        if (!f) continue;
        popMissLabel(actor, *f);
        popResultNumber(*f);
        if (popFallLabel(*f)) continue;
        if (f->isBattleFlag(play::kFlagLabel1)) {
            popLabelOne(*f);
        } else if (f->isBattleFlag(play::kFlagLabel3)) {
            popLabelThree(*f);
        }
    }
}

FixedVec3 BattleBehavior::numberPoint(BaseBattleCharacter& f) const
{
    FixedVec3 p{};
    if (f.isPartyMember()) {
        f.getPosition(&p);
        p.y += kPlayerNumberHeight;
        return p;
    }
    if (!f.getPosition(&p)) {
        // A monster whose position can't be read uses its home position, so the number still has a
        // place to appear.
        if (const FixedVec3* home = f.getHomePosition()) p = *home;
    }
    if (m_services.records) {
        const FixedVec3 o = m_services.records->monster(f).numberOffset;
        // The record's offset is in whole units: a y of 5 adds 20480, which is 5.0 in 20.12.
        p.x += o.x * 4096;
        p.y += o.y * 4096;
        p.z += o.z * 4096;
    }
    return p;
}

// Above a party member, the number stands 6 units up, a label 9 and a miss 12. A monster's label
// stands 4 units above its number, but a miss label takes the number's own place, since a missed
// fighter shows no number.
FixedVec3 BattleBehavior::labelPoint(BaseBattleCharacter& f, bool miss) const
{
    if (f.isPartyMember()) {
        FixedVec3 p{};
        f.getPosition(&p);
        p.y += miss ? kPlayerMissHeight : kPlayerLabelHeight;
        return p;
    }
    FixedVec3 p = numberPoint(f);
    if (!miss) p.y += kMonsterLabelHeight;
    return p;
}

bool BattleBehavior::popResultNumber(BaseBattleCharacter& f)
{
    if (f.isBattleFlag(play::kFlagMissed)) return false;
    const ActionResult& r = f.results[0];
    // The MP colour applies to recovery only: a loss gives colour 0 whether it is HP or MP.
    const s32 colour = r.isRecovery ? (r.isMp ? 2 : 1) : 0;
    if (m_services.hud) m_services.hud->popNumber(f.getId(), r.amount, numberPoint(f), colour);
    f.setBattleFlag(play::kFlagResultShown);
    if (f.isPartyMember() && m_services.battle) {
        m_services.battle->notifyHpChanged(f);
        m_services.battle->notifyMpChanged(f);
    }
    return true;
}

// Shows a value chosen by the caller instead of the stored result. Unlike popResultNumber it
// neither checks for a miss nor sets kFlagResultShown.
void BattleBehavior::popNumber(BaseBattleCharacter& f, s32 value, bool reversed, bool secondKind)
{
    const s32 colour = reversed ? (secondKind ? 2 : 1) : 0;
    if (m_services.hud) m_services.hud->popNumber(f.getId(), value, numberPoint(f), colour);
    if (f.isPartyMember() && m_services.battle) {
        m_services.battle->notifyHpChanged(f);
        m_services.battle->notifyMpChanged(f);
    }
}

bool BattleBehavior::popLabel(BaseBattleCharacter& f, s32 kind)
{
    if (m_services.hud) m_services.hud->popLabel(f.getId(), labelPoint(f, false), kind);
    // True without a HUD as well, so that callers can use the result to mean that the label was
    // due.
    return true;
}

bool BattleBehavior::popMissLabel(BaseBattleCharacter& actor, BaseBattleCharacter& t)
{
    if (!t.isBattleFlag(play::kFlagMissed)) {
        // On a hit the shown mark goes to the actor; on a miss it goes to the target.
        actor.setBattleFlag(play::kFlagResultShown);
        return false;
    }
    if (m_services.hud) m_services.hud->popLabel(t.getId(), labelPoint(t, true), kLabelMiss);
    t.setBattleFlag(play::kFlagResultShown);
    return true;
}

bool BattleBehavior::popLabelOne(BaseBattleCharacter& f)
{
    return !f.isBattleFlag(play::kFlagMissed) && popLabel(f, kLabelOne);
}

bool BattleBehavior::popLabelThree(BaseBattleCharacter& f)
{
    return !f.isBattleFlag(play::kFlagMissed) && popLabel(f, kLabelThree);
}

bool BattleBehavior::popLabelFour(BaseBattleCharacter& f)
{
    return !f.isBattleFlag(play::kFlagMissed) && popLabel(f, kLabelFour);
}

bool BattleBehavior::popFallLabel(BaseBattleCharacter& f)
{
    // Tests condition 9 among those of this action, and the label is popped only when the earlier
    // tests pass.
    return !f.isBattleFlag(play::kFlagMissed) && f.actionConditions.test(kDeath) && popLabel(f, kLabelFall);
}

// Has no miss test, unlike the other label helpers.
bool BattleBehavior::popLabelSix(BaseBattleCharacter& f)
{
    return f.isBattleFlag(play::kFlagLabel6) && popLabel(f, kLabelSix);
}

void BattleBehavior::updateExamineMessage(u32 parameter)
{
    bool examine = false;
    for (u32 p : kExamineParameters) examine = examine || p == parameter;
    // Runs after checkHitEffectsOver in the same call, so the message can appear in the very frame
    // the hit effects end.
    if (!examine || !(m_stateWord & play::kHitEffectsOver)) return;
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    if (!(m_stateWord & play::kExamineStarted)) {
        bool any = false;
        if (actor) {
            for (s16 id : actor->currentAction.targets) {
                BaseBattleCharacter* t = fighter(id);
                // After a reflection, the fighter who received the action is examined instead of
                // the listed target.
                if (t && t->reflectedTo != kNoFighter) t = fighter(t->reflectedTo);
                if (!t) continue;
                if (t->isMonster() && t->isScanRefused()) continue;
                if (t->isMonster()) t->onExamined();
                // A party member counts as examined too, though only monsters get onExamined.
                // Monsters that refuse the scan were passed over above.
                any = true;
            }
        }
        // The actor is used only when any is true, which can't happen without an actor. The count
        // is asked of the actor and not taken from the loop, so refused targets don't choose
        // between the two messages here.
        const s32 message = !any ? kMessageNoneExaminable
                                 : (actor->countCurrentTargets() == 1 ? kMessageOneTarget : kMessageSomeTargets);
        if (m_services.hud) m_services.hud->showTopMessage(message);
        m_examinePhase = 1;
        m_examineFrames = 0;
        m_stateWord |= play::kExamineStarted;
        return;
    }
    if (m_examinePhase == 1) {
        // The counter starts at 0 and rises once per call, so the message stays for 60 further
        // calls. The 61st finds 60, hides the window and, through the phase test below, sets
        // kExamineOver in the same call.
        if (m_examineFrames >= kExamineFrames) {
            if (m_services.hud) m_services.hud->hideTopWindow();
            m_examinePhase = 0;
        }
        ++m_examineFrames;
    }
    if (m_examinePhase == 0) m_stateWord |= play::kExamineOver;
}

}  // namespace btl
