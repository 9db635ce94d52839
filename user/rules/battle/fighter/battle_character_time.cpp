// Battle flags, condition timers, the active-time gauge and the action wait.
#include <cmath>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/fighter/fighter_tables.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
// Keeps the fighter's battle flags and moves its timers, gauge and action state forward. The tick
// methods and updateTimers() change timers by a fixed-point step, and updateConditions() then acts
// on the values they leave, ending conditions, holds or the wait for petrification. An action goes
// from gauge filling through commitCommand() to waiting or ready, or for pair magic to a pair wait
// that joinPairPartner() ends. resetAction() brings it back to an empty gauge. Most timer work
// stops while the fighter jumps or is under stop.
constexpr const char* kSrc = "user/battle/battle_character";
constexpr u32 kStopIgnoredMask = 0x200;  // isTimeRunning: time runs under stop
constexpr u32 kHoldSpecial = 4804;       // the held ability that ticks condition 26's timer
constexpr u32 kLongTimerDouble = 5054;
constexpr u32 kLongTimerTriple = 5055;
constexpr u32 kSetAbilityQuickWait = 53;
constexpr s32 kModelChangeSeGroup = 101;
constexpr s32 kStandbyAfterHold = 3;
}  // namespace

// ---- flags

bool BaseBattleCharacter::isBattleFlag(s32 n) const
{
    if (n < 0 || n >= flag::kCount) return false;
    return (battleFlags[n / 32] >> (n % 32) & 1u) != 0;
}

void BaseBattleCharacter::setBattleFlag(s32 n)
{
    if (n >= 0 && n < flag::kCount) battleFlags[n / 32] |= 1u << (n % 32);
}

void BaseBattleCharacter::clearBattleFlag(s32 n)
{
    if (n >= 0 && n < flag::kCount) battleFlags[n / 32] &= ~(1u << (n % 32));
}

void BaseBattleCharacter::clearAllBattleFlags() { battleFlags[0] = battleFlags[1] = 0; }

// Clears just the flags listed in kPerAction, so longer-lived ones survive. actionBlocked is a
// snapshot of canAct() at this moment and does not follow later condition changes.
void BaseBattleCharacter::resetActionFlags()
{
    actionCounter = 0xFFFFFFFFu;
    actionBlocked = canAct() ? 0 : 1;
    for (s32 f : flag::kPerAction) clearBattleFlag(f);
    actionConditions.clearAll();
}

// ---- conditions and timers

bool BaseBattleCharacter::hasCondition(s32 c) const
{
    // The cast is needed because getConditionSet() is not const. Without a set, each condition
    // reads as absent.
    const common::ConditionSet* set = const_cast<BaseBattleCharacter*>(this)->getConditionSet();
    return set && set->test(c);
}

bool BaseBattleCharacter::isFrozen() const { return isBattleFlag(flag::kJumping) || hasCondition(cond::kStop); }

void BaseBattleCharacter::updateTimers(Fixed32 step)
{
    if (isFrozen()) return;
    if (holding != 0) {
        holdTimer -= step;
        if (holdTimer < 1) holdTimer = 0;
    }
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        // These two count upwards, in tickPetrify() and tickSpecialTimer(); counting them down
        // here would cancel that.
        if (c == cond::kGradualStone || c == cond::kHeld26) continue;
        if (conditionTimers[c] > 0) {
            conditionTimers[c] -= step;
            // The floor at exactly 0 matters: updateConditions() tests for == 0, so a timer left
            // negative would not end its condition.
            if (conditionTimers[c] < 0) conditionTimers[c] = 0;
        }
    }
}

// Ends conditions whose timer has run out. Whoever sets a timed condition must also start its
// timer with setConditionTimer(), or the 0 found here clears the condition on the next call.
void BaseBattleCharacter::updateConditions()
{
    if (isFrozen()) return;
    common::ConditionSet* set = getConditionSet();
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        // These four are not ended by a timer at 0: petrification and the held ability count up,
        // and kQuick and kStatsUp stay until something else removes them.
        if (c == cond::kGradualStone || c == cond::kHeld26 || c == cond::kQuick || c == cond::kStatsUp) continue;
        if (c == cond::kBerserk && isBerserkFixed()) continue;
        if (ConditionDuration(c) <= 0) continue;
        if (!set || !set->test(c)) {
            // Drops the rest of the time once a condition is gone, so that a later one does not
            // inherit it.
            conditionTimers[c] = 0;
        } else if (conditionTimers[c] == 0) {
            set->clear(c);
        }
    }
    // hasCondition() is false without a set, so set is not null inside this block. The partner is
    // released before resetAction() wipes the action state, and kDropCommand marks the pending
    // command as void.
    if (hasCondition(cond::kGradualStone) && conditionTimers[cond::kGradualStone] >= kPetrifyTime) {
        releasePairPartner();
        clearRemovalMask(cond::kStone);
        set->set(cond::kStone);
        pairAbility = 0;
        resetAction();
        setBattleFlag(flag::kDropCommand);
        actions[0].partner = nullptr;
    }
    // Runs when the hold time is used up. The standby motion is held back during playback so that
    // it does not replace the motion being played.
    if (holding != 0 && holdTimer < 1) {
        holdTimer = 0;
        pairAbility = 0;
        holding = 0;
        cancelPairPartner();
        if (!isBattleFlag(flag::kPlaybackRunning)) playStandbyMotion(kStandbyAfterHold);
    }
    if (FlagBits32::instance().isOn(FlagBits32::kModelChangeCheck)) debugModelChange();
}

// Steps a party member from normal to frog, from frog to pig and from pig back, provided the gauge
// is full and the model ready. resetAction() then sets the gauge back to 0.
void BaseBattleCharacter::debugModelChange()
{
    if (!isPartyMember() || !isGaugeFull() || !isModelReady(modelIndex)) return;
    common::ConditionSet* set = getConditionSet();
    if (!set) return;
    if (set->test(cond::kFrog)) {
        set->set(cond::kPig);
        set->clear(cond::kFrog);
        toPig(0);
    } else if (set->test(cond::kPig)) {
        actionConditions.set(cond::kPig);  // the action's playback turns it back
    } else {
        set->set(cond::kFrog);
        toFrog(0);
    }
    pairAbility = 0;
    resetAction();
    setBattleFlag(flag::kDropCommand);
    actions[0].partner = nullptr;
    if (FlagBits32::instance().isOn(FlagBits32::kModelChangeSound)) {
        if (BattleSounds* sounds = fighterServices().sounds) sounds->playSE(kModelChangeSeGroup, 0);
    }
}

// Returns true when a period has passed and leaves the HP loss to the caller. The time must exceed
// kPoisonPeriod, not just reach it, and the excess is dropped.
bool BaseBattleCharacter::tickPoison(Fixed32 step)
{
    if (isFrozen() || !hasCondition(cond::kPoison)) return false;
    poisonTimer += step;
    if (poisonTimer <= kPoisonPeriod) return false;
    poisonTimer = 0;
    return true;
}

void BaseBattleCharacter::endHold()
{
    holding = 0;
    cancelPairPartner();
    if (!isBattleFlag(flag::kPlaybackRunning)) playStandbyMotion(kStandbyAfterHold);
}

void BaseBattleCharacter::tickDrain(Fixed32 step)
{
    if (!active || isFrozen()) return;
    if (!hasCondition(cond::kDrain)) {
        drainAccumulator = 0;
        return;
    }
    // Half the step is added, and each full 4096 is one HP. A step of 20480 adds 10240 to an empty
    // accumulator: 2 HP now, with 2048 carried over.
    drainAccumulator = static_cast<Fixed32>(std::trunc(step * 0.5 + drainAccumulator));
    if (drainAccumulator < 4096) return;
    // Reached once at least one whole HP is due, so a hold and sleep are broken by actual drain
    // and not by smaller fractions.
    if (holding != 0) endHold();
    if (common::ConditionSet* set = getConditionSet()) set->clear(cond::kSleep);
    const s32 units = drainAccumulator / 4096;
    drainAccumulator %= 4096;
    if (hasCondition(cond::kUndead)) {
        hp.add(units);
    } else {
        loseHp(units);
        if (isBattleFlag(flag::kCannotDie) && hp.current == 0) hp.current = hp.maximum < 1 ? hp.maximum : 1;
    }
    // The numbers are refreshed before die(), so the display already has the final HP.
    if (BattleHud* hud = fighterServices().hud) hud->refreshNumbers(*this);
    if (hp.current == 0) die();
}

// Slow is applied before haste, so the two do not cancel: a step of 4096 gives 273, slow makes it
// 136 and haste 204. With kQuick alone the 273 grows by 1365 to 1638. Expiry calls die() without
// going through HP.
void BaseBattleCharacter::tickCountdown(Fixed32 step)
{
    if (!active || isFrozen() || !hasCondition(cond::kCountdown)) return;
    s32 d = step / 15;
    if (hasCondition(cond::kQuick)) d += (5 * step) / 15;
    if (hasCondition(cond::kSlow)) d = d >> 1;
    if (hasCondition(cond::kHaste)) d += d >> 1;
    countdown -= d;
    if (countdown >= 1) return;
    die();
    if (isPartyMember()) {
        if (BattleHud* hud = fighterServices().hud) hud->refreshNumbers(*this);
    }
}

// Counts up; updateConditions() turns the fighter to stone once the timer reaches kPetrifyTime.
void BaseBattleCharacter::tickPetrify(Fixed32 step)
{
    if (!isFrozen() && hasCondition(cond::kGradualStone)) conditionTimers[cond::kGradualStone] += step;
}

// Runs for a party member holding this one ability and returns true once per period, restarting
// from 0.
bool BaseBattleCharacter::tickSpecialTimer(Fixed32 step)
{
    if (isFrozen() || !isPartyMember() || holding != static_cast<s32>(kHoldSpecial)) return false;
    conditionTimers[cond::kHeld26] += step;
    if (conditionTimers[cond::kHeld26] <= kSpecialPeriod) return false;
    conditionTimers[cond::kHeld26] = 0;
    return true;
}

void BaseBattleCharacter::rollStopMark()
{
    // Drawn before the condition is tested, so a call uses up one random number with or without
    // stop. Moving it behind the test would shift the later random results.
    const u16 draw = ds::rand16(100);
    if (draw < 20 && hasCondition(cond::kStop)) setBattleFlag(flag::kStopMark);
    else clearBattleFlag(flag::kStopMark);
}

// Jumping and kTimeFrozen halt time whatever the mask says; the mask bit lifts stop alone.
bool BaseBattleCharacter::isTimeRunning(u32 mask) const
{
    if (isBattleFlag(flag::kJumping) || isBattleFlag(flag::kTimeFrozen)) return false;
    return !hasCondition(cond::kStop) || (mask & kStopIgnoredMask) != 0;
}

// The duration is scaled to fixed point. For kLongTimer two abilities stretch it: a duration of 10
// becomes 40960 normally, 81920 doubled and 122880 tripled.
void BaseBattleCharacter::setConditionTimer(s32 c, u32 ability)
{
    if (c < 0 || c >= cond::kTimedCount) return;
    const s32 duration = ConditionDuration(c);
    s32 unit = 4096;
    if (c == cond::kLongTimer && ability == kLongTimerDouble) unit = 8192;
    if (c == cond::kLongTimer && ability == kLongTimerTriple) unit = 12288;
    conditionTimers[c] = duration * unit;
}

// ---- gauge and action wait

Fixed32 BaseBattleCharacter::calcGaugeStep(Fixed32 step) const
{
    const FighterStats* s = const_cast<BaseBattleCharacter*>(this)->getStats();
    s32 rate = 4096 + s->agility * 128;
    if (hasCondition(cond::kQuick)) rate += 5 * step;
    if (hasCondition(cond::kSlow)) rate -= rate >> 1;
    if (hasCondition(cond::kHaste)) rate += rate >> 1;
    if (isPartyMember() && FlagBits32::instance().isOn(FlagBits32::kQuickTurn)) return kGaugeFull;
    // The product is formed in 64 bits because step times rate can exceed 32.
    return static_cast<Fixed32>((static_cast<s64>(step) * rate) / 4096);
}

// The quick-wait switch comes first, then event mode, then the command. Items and commands in the
// default case return directly, so the set ability's halving at the end does not reach them.
Fixed32 BaseBattleCharacter::calcActionWait() const
{
    if (FlagBits32::instance().isOn(FlagBits32::kQuickWait)) return 0;
    if (BattleParameter::instance().eventMode() != 0) return kEventModeWait;
    const BattleAction& first = actions[0];
    const u32 c = first.command;
    if (c == 0) return 0;
    if (c == BattleAction::kCommandItem) {
        const ItemRecord* item = ItemManager::instance().findItem(static_cast<s16>(first.item));
        // An item that casts a spell waits as long as the spell; others use their own id.
        if (item && item->spellId >= 1) return AbilityWait(static_cast<u32>(item->spellId));
        return AbilityWait(first.item);
    }
    Fixed32 wait = 0;
    switch (c) {
    case 5:
    case 6:
    case 9:
    case 13:
    case 18:
    case 83:
        wait = AbilityWait(first.ability);
        break;
    case BattleAction::kCommandDouble:
        // The two abilities share one wait, their average: 30 and 50 give 40.
        wait = (AbilityWait(first.ability) + AbilityWait(actions[1].ability)) / 2;
        break;
    case BattleAction::kCommandPairMagic:
        wait = AbilityWait(BattleAction::kCommandPairMagic);
        break;
    default:
        return AbilityWait(c);
    }
    if (isPartyMember() && hasSetAbility(kSetAbilityQuickWait)) wait >>= 1;
    return wait;
}

// Pair magic does not start its wait here; it parks in kPairWait until joinPairPartner() supplies
// the other fighter. Other commands skip kWaiting when the wait is 0.
void BaseBattleCharacter::commitCommand()
{
    if (actions[0].command == BattleAction::kCommandPairMagic) {
        pairWaitTime = kPairWaitTime;
        actionState = kPairWait;
        actions[0].partner = nullptr;
        return;
    }
    waitProgress = 0;
    actionState = calcActionWait() != 0 ? kWaiting : kReady;
}

void BaseBattleCharacter::joinPairPartner(BaseBattleCharacter* partner)
{
    if (actionState != kPairWait) OS_PanicHalt(kSrc, __LINE__, "this character is not PAIR_MAGIC_WAIT.");
    actions[0].partner = partner;
    waitProgress = 0;
    // Without a wait the pair goes straight to kActing, where commitCommand() would choose kReady.
    actionState = calcActionWait() != 0 ? kWaiting : kActing;
}

// Does nothing outside kReady and kActing, so a command still being waited for is kept. The
// partner is reset directly rather than through this method, so the two fighters do not call each
// other back and forth.
void BaseBattleCharacter::cancelPairPartner()
{
    if (actionState != kReady && actionState != kActing) return;
    resetAction();
    BaseBattleCharacter* partner = currentAction.partner;
    if (currentAction.command != BattleAction::kCommandPairMagic || !partner) return;
    if (partner->actionState == kReady || partner->actionState == kActing) partner->resetAction();
    currentAction.partner = nullptr;
}

// Returns the fighter to an empty gauge and ends a hold. The removal request is left out while the
// rules are in the part kResetPartId.
void BaseBattleCharacter::resetAction()
{
    holding = 0;
    actionState = kGaugeFilling;
    gauge = 0;
    waitProgress = 0;
    onActionReset();
    BattleRules* rules = fighterServices().rules;
    if (rules && rules->currentPartId() != kResetPartId) rules->requestRemoval(*this);
}

void BaseBattleCharacter::startGaugeFill(s32 frames)
{
    gaugeFillFrames = frames;
    gaugeFillStart = gauge;
    gaugeFillFrame = 0;
}

// Returns true on the last frame alone, and false once the gauge start is full. The frame count
// given to startGaugeFill() must be at least 1, since the end is found by equality.
bool BaseBattleCharacter::stepGaugeFill()
{
    if (gaugeFillStart == kGaugeFull) return false;
    gaugeFillFrame += 1;
    if (gaugeFillFrame == gaugeFillFrames) {
        // Sets the full value directly because the division below loses a remainder: a gap of 1003
        // over 10 frames adds 100 per frame and would end 3 short.
        gauge = gaugeFillStart = kGaugeFull;
        return true;
    }
    const s32 frames = gaugeFillFrames > 1 ? gaugeFillFrames : 1;
    // The fill rises from where the gauge stood, not from empty.
    const s64 value = gaugeFillStart + static_cast<s64>((kGaugeFull - gaugeFillStart) / frames) * gaugeFillFrame;
    gauge = static_cast<Fixed32>(value < 0 ? 0 : (value > kGaugeFull ? kGaugeFull : value));
    return false;
}

}  // namespace btl
