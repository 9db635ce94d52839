// A monster that steps forward with a quake, and one whose position jitters and returns.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Action 97: the camera quakes, the dust rises 13.0 in front, and the monster's home position
// moves 410 along x on each of 26 updates (10,660 in all, about 2.6 units) and stays there.
class MABApproach final : public BossBehaviorBase {
public:
    static constexpr s16 kPackage = 725;
    static constexpr s32 kSoundGroup = 123;
    static constexpr s32 kQuakeFrames = 25;
    static constexpr Fixed32 kQuakeAmplitude = 4096;
    static constexpr Fixed32 kDustAhead = 13 * 4096;
    static constexpr Fixed32 kDustHeight = 4096;
    static constexpr Fixed32 kStep = 410;
    static constexpr s32 kLastStep = 25;
    enum State : s32 { kLoading = 0, kStepping = 2 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// Action 115: for 26 updates the monster stands at its home position moved by up to ±1.0 on
// each axis at random; then it stands exactly at its home position again.
class MABWarpOfDimension final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 115;
    static constexpr s32 kLastJitter = 25;
    enum State : s32 { kLoading = 0, kJittering = 2 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

    // One axis's offset: (2048 − r) × 2 for a draw r of 0..4095.
    static Fixed32 jitter(u32 draw) { return (2048 - static_cast<Fixed32>(draw)) * 2; }
};

}  // namespace btl
