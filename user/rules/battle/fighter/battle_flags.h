// Numbers of the battle flags a fighter carries (64, in two words) and of the status
// conditions the battle rules name (condition n is bit n of a common::ConditionSet).
#pragma once

#include "platform/base/types.h"

namespace btl {

namespace flag {
inline constexpr s32 kCovering = 0;
inline constexpr s32 kDefending = 1;
inline constexpr s32 kEnduring = 2;
inline constexpr s32 kDefendStance = 3;
inline constexpr s32 kEndureStance = 4;
inline constexpr s32 kRunningAway = 6;
inline constexpr s32 kDiedInAction = 7;
inline constexpr s32 kMissed = 8;
inline constexpr s32 kEffectPlays = 9;
inline constexpr s32 kCannotDie = 12;
inline constexpr s32 kPartyMpEffect = 18;
inline constexpr s32 kJumping = 21;
inline constexpr s32 kPlaybackRunning = 32;
inline constexpr s32 kDropCommand = 34;
inline constexpr s32 kModelStatePending = 38;
inline constexpr s32 kFloatSuspended = 40;
inline constexpr s32 kStoneShown = 41;
inline constexpr s32 kBlink = 42;
inline constexpr s32 kHitFlash = 43;
inline constexpr s32 kMotionLocked = 50;
inline constexpr s32 kStopMark = 51;
inline constexpr s32 kWakesUp = 52;
inline constexpr s32 kPhysicalHit = 53;
inline constexpr s32 kTimeFrozen = 54;
inline constexpr s32 kCount = 64;

// The flags cleared at the start of every action.
inline constexpr s32 kPerAction[] = {0,  1,  2,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 19, 23, 24,
                                     26, 27, 28, 31, 33, 35, 36, 37, 47, 52, 53, 56, 57, 58, 59, 60};
}  // namespace flag

namespace cond {
inline constexpr s32 kSleep = 1;
inline constexpr s32 kConfusion = 2;
inline constexpr s32 kStone = 3;
inline constexpr s32 kFrog = 4;
inline constexpr s32 kMini = 6;
inline constexpr s32 kPoison = 8;
inline constexpr s32 kDeath = 9;
inline constexpr s32 kNearDeath = 10;
inline constexpr s32 kGradualStone = 11;
inline constexpr s32 kPig = 12;
inline constexpr s32 kWeakened = 13;  // stats halved, HP maximum x 90/100
inline constexpr s32 kBerserk = 14;
inline constexpr s32 kFloat = 15;
inline constexpr s32 kLongTimer = 16;  // its timer doubles or triples by ability
inline constexpr s32 kSlow = 17;
inline constexpr s32 kHaste = 18;
inline constexpr s32 kDefenceUp = 21;
inline constexpr s32 kMagicDefenceUp = 22;
inline constexpr s32 kStop = 25;
inline constexpr s32 kHeld26 = 26;
inline constexpr s32 kQuick = 27;  // gauge + 5 steps a frame
inline constexpr s32 kStatsUp = 28;
inline constexpr s32 kArmourBreak = 29;  // defence and magic defence halved
inline constexpr s32 kDrain = 32;
inline constexpr s32 kHpDoubled = 34;
inline constexpr s32 kStrengthUp = 35;
inline constexpr s32 kIntellectUp = 36;
inline constexpr s32 kCountdown = 37;
inline constexpr s32 kUndead = 38;  // recovery and damage change places; drain ticks heal
inline constexpr s32 kTimedCount = 39;  // conditions 0-38 have timers
}  // namespace cond

}  // namespace btl
