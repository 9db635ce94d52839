// The mist-form boss turns into mist (a cloud rises over it, the screen fades out white and in
// again on the mist model) and returns from it the same way.
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

class MABMist final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kChangeSound = 0, kReturnSound = 1;
    static constexpr s16 kCloudPackage = 700;
    static constexpr Fixed32 kCloudHeight = 15 * 4096;
    // The cloud rises more than this many updates before the fade.
    static constexpr s32 kCloudFrames = 10;
    enum State : s32 { kLoading = 0, kCloud = 9 };

    // `toMist`: the change into mist, else the return from it.
    MABMist(MonsterActionWorld& world, bool toMist) : BossBehaviorBase(world), m_toMist(toMist) {}
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

private:
    s32 sound() const { return m_toMist ? kChangeSound : kReturnSound; }
    bool m_toMist;
};

}  // namespace btl
