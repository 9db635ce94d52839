// The bosses' beams and blast: a beam from the monster's hand to one target, a charged wave
// over all targets, and a blast with the stage's light flickering. Each shows the common
// effect over the monster and the ability's name first, then its own effects, and applies
// the results of every fighter once they are over.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Shared by both beams: the start loads, the name over the common effect, and the wait of
// 24 frames before the attack motion.
class BossBeam : public BossBehaviorBase {
public:
    static constexpr s16 kCommonPackage = 286;
    static constexpr s32 kCommonSoundGroup = 100;
    static constexpr s16 kBeamPackage = 740;
    static constexpr s32 kBeamSoundGroup = 136;
    static constexpr s32 kNameFrames = 24;
    static constexpr s32 kMotionBlend = 3;
    static constexpr u16 kPlaced = 0x1, kMotionOver = 0x2;
    enum State : s32 { kLoading = 0, kName = 1, kAttack = 2 };

    using BossBehaviorBase::BossBehaviorBase;

    s16 effect = -1;
    u16 flags = 0;

protected:
    void startBeam(BattleBehavior& playback);
    // States 0 and 1; true once state 2 has begun (with the motion started).
    bool stepToAttack(BattleBehavior& playback, u32 command, s32 motion);
    // The motion over: back to the idle motion, and true (once).
    bool attackMotionOver(BaseBattleCharacter& m, s32 motion);
    void finish(BattleBehavior& playback, BaseBattleCharacter& m);
};

// Action 127: the beam leaves joint "R_te" when the attack motion reaches frame 8, turned to
// the first target's chest ("mune"); the impact shows once the beam has ended.
class MABMorvoLazorSingle final : public BossBeam {
public:
    static constexpr u32 kCommand = 3036;
    static constexpr s32 kMotion = 201;
    static constexpr s32 kBeamFrame = 8;
    static constexpr const char* kHandJoint = "R_te";
    static constexpr const char* kChestJoint = "mune";
    using BossBeam::BossBeam;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// Action 128: the charge shows in front of the monster with motion 202; the wave over the
// targets follows the motion.
class MABMorvoLazorAll final : public BossBeam {
public:
    static constexpr u32 kCommand = 3037;
    static constexpr s32 kMotion = 202;
    using BossBeam::BossBeam;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// Action 117: the blast of ability 136 from its effects info, light flicker mode 1 while its
// effects run and mode 2 for 45 frames after.
class MABBigbang final : public BossBehaviorBase {
public:
    static constexpr u32 kAbility = 136;
    static constexpr s32 kSoundGroup = 115;
    static constexpr s32 kNameFrames = 24;
    static constexpr s32 kAfterFrames = 45;
    enum State : s32 { kLoading = 0, kName = 1, kBlast = 2, kAfter = 22 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

    s32 effect = -1;
    s32 nameMessage = -1;  // the ability record's name (-1 without a record)
    bool hasEffects = false;
    s16 package = 0, number = 0, soundGroup = -1, soundNumber = 0;
};

}  // namespace btl
