// Battle flags, conditions, abilities, items and spells the turn machinery names, beside
// those of the fighter base (battle_flags.h).
#pragma once

#include "platform/base/types.h"

namespace btl {

namespace flag {
// Outlives the stance within an action: a landing clears flag 3 in its rule step, and this mark
// stays.
inline constexpr s32 kDefendStanceUsed = 1;  // set from 3 at the start of an action
inline constexpr s32 kEndureStanceUsed = 2;  // set from 4
inline constexpr s32 kSpellRefused = 11;
// closeAction clears it on an undead fighter whose nonzero recovery turns into damage.
inline constexpr s32 kResultShown13 = 13;
inline constexpr s32 kReactionTarget15 = 15;
// While clear, a double command is in its first half and closeAction keeps the intellect boost.
inline constexpr s32 kSecondHalf = 22;
inline constexpr s32 kLeavesBattle = 25;
inline constexpr s32 kUntouchable = 26;
inline constexpr s32 kActing = 29;
inline constexpr s32 kThrowProof = 30;
inline constexpr s32 kPhysical31 = 31;
inline constexpr s32 kFrogWeapon = 33;
inline constexpr s32 kRequeued = 34;
inline constexpr s32 kRandomSpellCast = 35;
inline constexpr s32 kNotEnoughMp = 36;
inline constexpr s32 kSyncFailed = 37;
inline constexpr s32 kGuest = 39;
inline constexpr s32 kDefeatDone = 48;
inline constexpr s32 kDefendCleared55 = 55;
inline constexpr s32 kChargeUsed = 56;
inline constexpr s32 kDarknessUsed = 57;
inline constexpr s32 kNotInHand = 59;
// Set when a boost is tried while intellectBoost is already nonzero.
inline constexpr s32 kBoostRefused = 60;
inline constexpr s32 kReviveTarget = 61;
}  // namespace flag

namespace cond {
inline constexpr s32 kCondition0 = 0;
inline constexpr s32 kSilence = 5;
// The rule step sets its timer from the action's ability field.
inline constexpr s32 kCondition23 = 23;
inline constexpr s32 kImages = 24;
}  // namespace cond

namespace rule {
inline constexpr u32 kAbilityAutoRevive = 70;
inline constexpr u32 kAbilityHalfMp = 81;
inline constexpr u32 kAbilityAutoItem = 166;
inline constexpr s32 kAutoItem = 5001;
inline constexpr s32 kHoldingHealer = 4804;
inline constexpr s32 kEventPairSpell = 4526;
inline constexpr s32 kEscapeSpellA = 4022;
inline constexpr s32 kEscapeSpellB = 4904;
inline constexpr s32 kChanceSpell = 1515;
inline constexpr s32 kMonster162 = 162;
inline constexpr u32 kEventFlagBank = 0;
// execute clears it before each rule step and sets it again in reaction mode, so it tells
// reactions from other actions.
inline constexpr s32 kEventFlagReaction = 442;
inline constexpr s32 kEventFlagChance1 = 995;
inline constexpr s32 kEventFlagChance2 = 996;
inline constexpr u32 kStateFlagAutoBattle = 0;
inline constexpr u32 kStateFlagEvent = 3;
// While set, closeAction raises the player's no-effect flag at the end of the action.
inline constexpr u32 kStateFlagNoStaging = 4;
// Set after the special-ability step when the action's ability is 125.
inline constexpr u32 kStateFlagAbility125 = 15;
inline constexpr s32 kNoEffectSpellId = 82;
// Written as an amount taken; the inversion in closeAction then makes it recovery.
inline constexpr s32 kUndeadHeal = 9999;
// Byte offsets in the encounter's monster-party record.
inline constexpr u32 kIdleEventOffset = 124;
inline constexpr u32 kPreEventOffset = 128;
inline constexpr u32 kPostEventOffset = 132;
inline constexpr u32 kEscapeBitsOffset = 136;
}  // namespace rule

}  // namespace btl
