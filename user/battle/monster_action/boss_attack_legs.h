// Action 27: the many-legged boss sheds the legs its HP share no longer carries. The legs
// from n upward fade out and are released; the legs below n sink 0.5 more on each of 30
// updates, turn to the layout of n legs with a burst of dust at each new place, and rise there
// over 30 updates. n is HP × 10 / maximum − 1, at least 1: one leg below 30 %, two from 30 %,
// one more per further 10 %.
//
// n never exceeds the legs the boss still has (at most 8 slots): at 90 % and above, and after
// a heal past the share its legs were cut for, the fade has no leg n to read and counts as
// over at once, so no leg vanishes and the legs there are rearrange.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

class MABBrumholdLegErase final : public BossBehaviorBase {
public:
    static constexpr s32 kLegSlots = 8;
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kDustSound = 2;
    static constexpr s16 kDustPackage = 710;
    static constexpr s32 kAlphaStep = 7;
    static constexpr Fixed32 kSinkStep = 2048;  // 0.5 per counted frame
    static constexpr s32 kSinkFrames = 30;
    enum State : s32 { kFading = 6, kSinking = 7, kRising = 8 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

private:
    s32 legsPresent(const BaseBattleCharacter& m) const;
    void fade(BaseBattleCharacter& m, s32 n);
    void sink(BattleBehavior& playback, BaseBattleCharacter& m, s32 n);
    bool rise(BaseBattleCharacter& m, s32 n);
};

}  // namespace btl
