// A hit's pending condition changes made real at the moment the presentation chooses: forms
// toggled, falls and revivals, floating, countdowns, and the interruption of a fighter whose
// new condition forbids acting; and the small effect of a condition newly inflicted on a
// monster.
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_tables.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
// Turns the pending conditions left on a fighter by a hit into real state changes, treating most
// of them as toggles: a pending condition the fighter already has is taken off, otherwise it is
// put on. A leaving fighter is dealt with first, then the pending set is walked in ascending
// condition number and each entry is dispatched to its own handling. Handlers report an
// interruption through one shared flag, so the action is broken off once, after the whole walk.
// The infliction effects compare the pending set with the conditions now present, so they show
// something useful only after the changes were applied.
constexpr s32 kStone = 3, kFrog = 4, kMini = 6, kPoison = 8, kDeath = 9, kNearDeath = 10, kPig = 12;
constexpr s32 kLongTimer = 16, kFloat = 15, kBody24 = 24, kCountdown = 37, kLastCondition = 38;
constexpr u32 kLeaveParameter = 4904;
constexpr s32 kEscapeMotion = 4;
constexpr u8 kOnTheSpotKind = 6;
constexpr Fixed32 kFloatHeight = 12 * 4096;
constexpr Fixed32 kCountdownStart = 10 * 4096;
constexpr s32 kRevivedIdleMode = 2;
constexpr s32 kNearDeathPercent = 25;
constexpr s16 kInflictionPackage = 680;
// The first pending and present condition picks the effect number.
constexpr s32 kInfliction[8][2] = {{8, 1}, {7, 2}, {5, 3}, {11, 4}, {1, 6}, {0, 7}, {2, 5}, {13, 8}};

// Bit 0 of the condition's record decides; a condition without a record does not interrupt.
bool interruptsAction(s32 c)
{
    const common::ConditionRecord* r = common::ConditionParameter::instance().find(c);
    return r && (r->flags & 1u) != 0;
}

// Clears the conditions that condition c displaces. Bit n of the mask stands for condition n, and
// numbers up to 38 need the 64-bit mask.
void clearRemoved(BaseBattleCharacter& f, s32 c)
{
    common::ConditionSet* set = f.getConditionSet();
    if (!set) return;
    const u64 mask = ConditionRemovalMask(c);
    for (s32 n = 0; n <= kLastCondition; ++n) {
        if ((mask >> n) & 1u) set->clear(n);
    }
}

void setCondition(BaseBattleCharacter& f, s32 c, bool on)
{
    if (common::ConditionSet* set = f.getConditionSet()) {
        if (on) {
            set->set(c);
        } else {
            set->clear(c);
        }
    }
}
}  // namespace

void BattleBehavior::shrinkFighter(BaseBattleCharacter& f)
{
    if (m_services.forms) m_services.forms->shrink(f);
}

void BattleBehavior::restoreForm(BaseBattleCharacter& f)
{
    if (m_services.forms) m_services.forms->restore(f);
}

// Freezes and interrupts the fighter and drops its action, then chooses how it goes: with the
// leave ability, a party member whose condition set passes allHaveFlag1 gets the escape motion;
// with another ability the fighter starts to fade. Party members are finished at that point, while
// monsters are also taken out of the battle below.
void BattleBehavior::applyLeaving(BaseBattleCharacter& f)
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    f.setBattleFlag(play::kFlagTimeFrozen);
    f.setBattleFlag(play::kFlagInterrupted);
    f.resetAction();
    if (actor && actor->currentAction.ability == kLeaveParameter) {
        common::ConditionSet* set = f.getConditionSet();
        if (BattlePlayer* p = f.asPlayer(); p && set && set->allHaveFlag1()) p->setMotionRequest(kEscapeMotion);
    } else {
        f.fadeOutStep(1);
    }
    if (!f.isMonster()) return;
    const u8 kind = m_services.records ? m_services.records->monster(f).kind : 0;
    // This kind stays in its slot as a dead fighter instead of being deactivated. Gone keeps the
    // defeat sequence from handling it again, and NoRevive matters straight away: if the same hit
    // also has death pending, applyDeath would otherwise see a dead fighter and revive it.
    if (kind == kOnTheSpotKind) {
        f.hp.current = f.hp.maximum < 0 ? f.hp.maximum : 0;
        setCondition(f, kDeath, true);
        f.setBattleFlag(play::kFlagGone);
        f.setBattleFlag(play::kFlagNoRevive);
        if (m_services.forms) m_services.forms->applyDefeatLook(f);
    } else {
        if (BattleMonster* m = f.asMonster()) m->mbReleaseModel();
        f.deactivate();
    }
}

// Death works as a toggle: a living fighter dies and a dead one is revived, unless NoRevive is
// set. Either way the caller is told to interrupt the fighter's action.
void BattleBehavior::applyDeath(BaseBattleCharacter& f, bool* interrupted)
{
    if (!f.hasCondition(kDeath)) {
        f.die();
        if (f.isPartyMember() && m_services.battle) m_services.battle->notifyHpChanged(f);
        *interrupted = true;
        return;
    }
    *interrupted = true;
    if (f.isBattleFlag(play::kFlagNoRevive)) return;
    setCondition(f, kDeath, false);
    // A monster's revival is left to mbRevive; the HP, gauge and motion steps below are for party
    // members.
    if (BattleMonster* m = f.asMonster()) {
        m->mbRevive();
        return;
    }
    if (m_services.forms) m_services.forms->checkCondition33(f);
    // The revival HP comes from the first result amount, which is zeroed afterwards so the same
    // amount cannot be added again from there.
    f.hp.add(f.results[0].amount);
    f.results[0].amount = 0;
    f.gauge = 0;
    f.waitProgress = 0;
    f.actionState = BaseBattleCharacter::kGaugeFilling;
    f.waitBase = 0;
    // Revived at a quarter of maximum HP or less, the fighter is near death at once: with a
    // maximum of 1000, 250 HP qualifies and 251 does not. The 64-bit products keep large HP values
    // from overflowing.
    if (static_cast<s64>(f.hp.current) * 100 <= static_cast<s64>(f.hp.maximum) * kNearDeathPercent) {
        setCondition(f, kNearDeath, true);
    }
    f.playStandbyMotion(kRevivedIdleMode);
    f.clearBattleFlag(play::kFlagGone);
}

void BattleBehavior::applyCondition(BaseBattleCharacter& f, s32 c, bool* interrupted)
{
    BaseBattleCharacter* actor = m_request ? m_request->actor : nullptr;
    const bool has = f.hasCondition(c);
    switch (c) {
    case kFrog:
    case kPig:
        // If the acting fighter changes its own form, its part in the action is marked as done.
        if (&f == actor) m_stateWord |= play::kActorDone;
        if (has) {
            restoreForm(f);
        } else if (c == kFrog) {
            f.toFrog(0);
        } else {
            f.toPig(0);
        }
        *interrupted = true;
        return;
    case kMini:
        if (has) {
            restoreForm(f);
        } else {
            shrinkFighter(f);
        }
        return;
    case kDeath:
        applyDeath(f, interrupted);
        return;
    case kNearDeath:
        // Near death is not toggled here; the fighter rolls new HP instead.
        f.rollNearDeathHp();
        return;
    case kFloat:
        if (has) {
            setCondition(f, c, false);
            // Losing float puts the fighter back on the ground, keeping x and z.
            FixedVec3 p{};
            f.getPosition(&p);
            p.y = 0;
            f.setPosition(p);
        } else {
            setCondition(f, c, true);
            if (f.isPartyMember() && m_services.forms) m_services.forms->setFloatHeight(f, kFloatHeight);
            if (interruptsAction(c)) *interrupted = true;
        }
        return;
    case kBody24:
        if (has) {
            setCondition(f, c, false);
            if (f.isPartyMember() && m_services.forms) m_services.forms->replaceModel(f);
        } else {
            setCondition(f, c, true);
            if (m_services.forms) m_services.forms->setBodyState(f, 2);
            if (interruptsAction(c)) *interrupted = true;
        }
        return;
    case kCountdown:
        // A countdown already running is neither removed nor restarted by a second infliction.
        if (!has) {
            setCondition(f, c, true);
            f.countdown = kCountdownStart;
        }
        return;
    default:
        break;
    }
    // The poison timer restarts from zero both when poison is put on and when it is taken off.
    if (c == kPoison) f.poisonTimer = 0;
    if (m_services.battle && m_services.battle->inContinuingStance(f) && m_services.forms &&
        !m_services.forms->stanceAllows(f, c)) {
        m_services.forms->endStance(f);
    }
    if (has) {
        setCondition(f, c, false);
        return;
    }
    // Displaced conditions go first, so the new one stays set even if the removal mask covers its
    // own number.
    clearRemoved(f, c);
    setCondition(f, c, true);
    f.setConditionTimer(c, actor ? actor->currentAction.ability : 0);
    if (interruptsAction(c)) *interrupted = true;
}

// Cancels the fighter's action together with that of its partner. The partner is handled first,
// because the link to it is dropped at the end.
void BattleBehavior::interruptAction(BaseBattleCharacter& f)
{
    if (BaseBattleCharacter* partner = f.currentAction.partner) {
        partner->waitBase = 0;
        partner->resetAction();
        partner->setBattleFlag(play::kFlagInterrupted);
        if (m_services.forms) m_services.forms->noteCancelled(*partner);
    }
    f.waitBase = 0;
    f.resetAction();
    f.setBattleFlag(play::kFlagInterrupted);
    if (m_services.forms) m_services.forms->releaseWeapons(f);
    f.currentAction.partner = nullptr;
}

void BattleBehavior::applyConditionChanges(BaseBattleCharacter& f)
{
    if (f.isBattleFlag(play::kFlagLeaves)) applyLeaving(f);
    // A copy, so the walk and the checks after it see the hit's original set even if a handler
    // alters the fighter's own.
    const common::ConditionSet pending = f.actionConditions;
    bool interrupted = false;
    for (s32 c = 0; c <= kLastCondition; ++c) {
        if (!pending.test(c)) continue;
        // While the fighter is dead, only the death change gets through. With 8, 9 and 15 pending
        // on a dead fighter, 8 is skipped, 9 revives it, and 15 is then applied because the walk
        // goes upwards.
        if (f.hasCondition(kDeath) && c != kDeath) continue;
        applyCondition(f, c, &interrupted);
    }
    // Back to idle: this fighter's hit effect has served its purpose.
    if (f.getId() >= 0 && f.getId() < kFighterIds) m_effectFrame[f.getId()] = -1;
    if (pending.test(kLongTimer) || pending.test(kStone)) {
        if (BattlePlayer* p = f.asPlayer()) p->motionDone = 1;
    }
    if (interrupted) interruptAction(f);
}

// The first matching table row wins, so with 8 and 7 both pending and present the result is effect
// 1. A pending condition that is no longer present was toggled off and gives no effect. When
// nothing matches, number is left untouched.
bool BattleBehavior::findInflictionEffect(BaseBattleCharacter& f, s16* number) const
{
    for (const auto& entry : kInfliction) {
        if (f.actionConditions.test(entry[0]) && f.hasCondition(entry[0])) {
            *number = static_cast<s16>(entry[1]);
            return true;
        }
    }
    return false;
}

void BattleBehavior::showInflictionEffects()
{
    if (!m_services.effects) return;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f || !f->isMonster() || !isStanding(*f)) continue;
        s16 number = 0;
        if (!findInflictionEffect(*f, &number)) continue;
        const s32 handle = m_services.effects->create(kInflictionPackage, number);
        if (handle == BattleEffect::kNoHandle) continue;
        // Without a free reserve slot nothing would keep the handle, so the new effect is
        // destroyed at once.
        if (attachToFighter(*f, handle, 0, false) < 0) m_services.effects->destroy(handle);
    }
}

}  // namespace btl
