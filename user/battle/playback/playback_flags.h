// The playback's progress bits (`stateWord`) and the fighters' battle flags it reads and sets.
#pragma once

#include "platform/base/types.h"

namespace btl::play {

// stateWord bits.
inline constexpr u32 kActorDone = 0x1;
inline constexpr u32 kDefeatDone = 0x2;
// Set one stage after kResultsShown, once the pop-ups and the standing monsters' effects have
// ended.
inline constexpr u32 kResultsOver = 0x4;
inline constexpr u32 kHitEffectsOver = 0x8;
// A monster's area effect sets this at creation, ahead of kConditionsApplied. The other effect
// sequences set both bits together when they finish.
inline constexpr u32 kEffectsStarted = 0x20;
inline constexpr u32 kResultsShown = 0x40;
inline constexpr u32 kDefeatsProcessed = 0x80;
inline constexpr u32 kCover = 0x400;
inline constexpr u32 kEffectPhase = 0x800;
inline constexpr u32 kBlinkStarted = 0x1000;
inline constexpr u32 kExamineStarted = 0x4000;
inline constexpr u32 kExamineOver = 0x8000;
inline constexpr u32 kDefeatStarted = 0x40000;
inline constexpr u32 kDefeatFlashReset = 0x200000;
inline constexpr u32 kConditionsApplied = 0x400000;
inline constexpr u32 kAreaStarted = 0x800000;
inline constexpr u32 kDefeatEffectFalling = 0x1000000;
inline constexpr u32 kKeptAcrossActions = 0x2000000;
inline constexpr u32 kFlicker1 = 0x4000000;
inline constexpr u32 kFlicker2 = 0x8000000;
inline constexpr u32 kBossFalling = 0x10000000;
inline constexpr u32 kBossFlicker = 0x20000000;

// Battle flags.
inline constexpr s32 kFlagGuards = 0;
// Battle flags are numbers handed to isBattleFlag and setBattleFlag, not masks like the stateWord
// bits above; they run past 31.
inline constexpr s32 kFlagGuards1 = 1;
inline constexpr s32 kFlagGuards2 = 2;
inline constexpr s32 kFlagNoRevive = 7;
inline constexpr s32 kFlagMissed = 8;
// Marks a target as served, so that the effect sequence starts its hit effect once.
inline constexpr s32 kFlagHitStarted = 9;
// The result is still applied to the fighter, but no number or label appears.
inline constexpr s32 kFlagNoResult = 13;
inline constexpr s32 kFlagResultShown = 16;
inline constexpr s32 kFlagReflects = 19;
// Set on the fighter a reflected action lands on, who need not be among the action's targets.
inline constexpr s32 kFlagReceivesReflect = 23;
// Per fighter, unlike the stateWord bit kConditionsApplied, which covers the whole action.
inline constexpr s32 kFlagConditionsApplied = 24;
inline constexpr s32 kFlagLeaves = 25;
inline constexpr s32 kFlagNoSelfHit = 26;
inline constexpr s32 kFlagLabel3 = 28;
inline constexpr s32 kFlagLabel1 = 31;
inline constexpr s32 kFlagBusy = 32;
inline constexpr s32 kFlagInterrupted = 34;
inline constexpr s32 kFlagGone = 48;
inline constexpr s32 kFlagTimeFrozen = 54;
inline constexpr s32 kFlagNoNumber = 58;
inline constexpr s32 kFlagLabel6 = 60;

}  // namespace btl::play
