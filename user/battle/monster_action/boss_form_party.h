// The bosses' party rebuilds: the whole monster formation is replaced behind a white fade
// (the docking, the dolls' fusion and separation, the revelation).
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Formation 932 replaces the party behind a short fade; monster 184 then starts its gauge
// from empty.
class MABDocking final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kSound = 8;
    static constexpr s32 kFormation = 932;
    static constexpr s32 kDocked = 184;
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// The dolls fuse (formation 929, party layout 1, music 13) or separate (formation 928, party
// layout 0, music 38), once the screen is white and the old music has stopped.
class MABDoll final : public BossBehaviorBase {
public:
    struct Kind {
        s32 message;
        s32 sound;
        s32 formation;
        s32 layout;
        s32 music;
    };
    static constexpr Kind kFusion = {70127, 6, 929, 1, 13};
    static constexpr Kind kSeparation = {70128, 7, 928, 0, 38};
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kMusicFade = 10;

    MABDoll(MonsterActionWorld& world, const Kind& kind) : BossBehaviorBase(world), m_kind(kind) {}
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;
    bool readyForChange() const override;
    void onFadeIn(BattleBehavior& playback) override;

private:
    const Kind& m_kind;
};

// Two messages, then formation 953 replaces the party and monster 211 starts afresh, with
// music 45. Without monster 211 in the new party the behaviour ends at once, faded out.
class MABRevealOneself final : public BossBehaviorBase {
public:
    static constexpr s32 kFirstMessage = 70174, kSecondMessage = 70171;
    static constexpr s32 kSoundGroup = 115;
    static constexpr s32 kSound = 3;
    static constexpr s32 kMusicFade = 10;
    static constexpr s32 kMusic = 45;
    static constexpr s32 kFormation = 953;
    static constexpr s32 kRevealed = 211;
    static constexpr s32 kFlagCleared = 12;
    enum State : s32 { kFirstShown = 0, kSoundPlayed = 2 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    bool readyForFadeIn() const override;
    void onFadeIn(BattleBehavior& playback) override;
};

}  // namespace btl
