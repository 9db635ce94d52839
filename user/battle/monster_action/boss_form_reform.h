// The bosses' re-forms: a monster becomes another monster with the new record's HP and MP
// (a door lets one of two monsters in, the dark elf and the professor change), and the
// incubation, whose new form keeps the HP the actor had.
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Monster 117 (the door) is re-formed as monster 120 or 118, with even chance.
class MABAppearMonsterFromDoor final : public BossBehaviorBase {
public:
    static constexpr s32 kMessage = 70140;
    static constexpr s32 kDoor = 117;
    static constexpr s32 kFirstComer = 120, kSecondComer = 118;
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;
};

// Monster 170 is re-formed as monster 171 behind a fade, the music changing to 13.
class MABDarkElfTransform final : public BossBehaviorBase {
public:
    static constexpr s32 kMessage = 70014;
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kSound = 10;
    static constexpr s32 kMusicFade = 10;
    static constexpr s32 kMusic = 13;
    static constexpr s32 kFrom = 170, kTo = 171;
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;
    bool readyForFadeIn() const override;
    void onFadeIn(BattleBehavior& playback) override;
};

// Monster 182 is re-formed as monster 185 behind a fade.
class MABProfessorTransform final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kSound = 9;
    static constexpr s32 kFrom = 182, kTo = 185;
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;
};

// The actor (monsters 228..233) hatches into its next form, keeping its current HP within
// the new maximum. Another actor has no next form and keeps its own.
class MABIncubation final : public BossBehaviorBase {
public:
    struct Hatch {
        s32 from;
        s32 to;
    };
    static constexpr Hatch kHatches[6] = {{228, 86}, {229, 100}, {230, 121}, {231, 124}, {232, 85}, {233, 118}};
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
    // The next form of a monster id; -1 for none.
    static s32 nextForm(s32 monsterId);

protected:
    void fadeChange(BattleBehavior& playback) override;
};

}  // namespace btl
