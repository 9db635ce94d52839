// A gas spread over the targets, and a barrier that changes the monster's weak element at
// random: each shows its message over the common effect first.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Action 113: message 3177, the common effect, then the gas (package 730) placed by the
// position record of command 3029. No result is applied here.
class MABReverseGassing final : public BossBehaviorBase {
public:
    static constexpr s32 kMessage = 3177;
    static constexpr s16 kCommonPackage = 286;
    static constexpr s16 kGasPackage = 730;
    static constexpr u32 kCommand = 3029;
    static constexpr s32 kMessageFrames = 24;
    enum State : s32 { kLoading = 0, kShown = 1, kCommonEffect = 2, kGas = 14 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
    s32 effect = -1;
};

// Action 112: the weak element becomes one of fire, ice and thunder (0x08, 0x10, 0x20) it is
// not weak to yet, at random, and every other element is absorbed; the bestiary forgets the
// monster's weakness (bit 2). A monster weak to all three keeps its words.
class MABBarrierChange final : public BossBehaviorBase {
public:
    static constexpr s32 kMessage = 3176;
    static constexpr s16 kCommonPackage = 286;
    static constexpr s16 kBarrierPackage = 10;
    static constexpr s32 kSoundGroup = 136;
    static constexpr u16 kElements[3] = {0x08, 0x10, 0x20};
    static constexpr u16 kAllElements = 0xFFF;
    static constexpr u16 kBestiaryWeakness = 0x4;
    static constexpr s32 kMessageFrames = 24;
    enum State : s32 { kLoading = 0, kShown = 1, kBarrier = 2, kWaiting = 14 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
    s32 effect = -1;
};

}  // namespace btl
