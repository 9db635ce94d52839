// The bosses' record changes: a monster takes another monster's record and a new model while
// its HP, MP and conditions stay (the wind dressed and lost), or a partner takes another record
// while the actor plays a motion (the fluttering and the guarding mantle).
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// The wind dressed (monster 175 takes the record of 176, or 200 that of 226) and the wind lost
// (176 takes the record of 175, or 226 that of 200), behind a fade.
class MABWindChange final : public BossBehaviorBase {
public:
    struct Change {
        s32 from;
        s32 to;
    };
    static constexpr s32 kSoundGroup = 124;
    static constexpr s32 kDressedSound = 1, kLostSound = 3;
    static constexpr Change kDressed[2] = {{175, 176}, {200, 226}};
    static constexpr Change kLost[2] = {{176, 175}, {226, 200}};

    MABWindChange(MonsterActionWorld& world, const Change (&changes)[2], s32 sound)
        : BossBehaviorBase(world), m_changes(changes), m_sound(sound)
    {
    }
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;

private:
    const Change (&m_changes)[2];
    s32 m_sound;
};

// A partner takes another record (no new model) while the actor plays a motion once and then
// loops another: the fluttering (partner 189 takes 188's record, or 198 takes 224's; motion
// 202, then 102) and the guarding mantle (partner 188 takes 189's, or 224 takes 198's; motion
// 203, then 101; the actor's counter slot 0 steps 0 -> 1, 1 -> 2, 2 -> 1).
class MABPartnerRecord final : public BossBehaviorBase {
public:
    struct Partner {
        s32 partner;
        s32 record;
    };
    struct Kind {
        Partner partners[2];
        s32 motion;
        s32 loopMotion;
        bool stepsCounter;
    };
    static constexpr Kind kFluttering = {{{189, 188}, {198, 224}}, 202, 102, false};
    static constexpr Kind kGuardMantle = {{{188, 189}, {224, 198}}, 203, 101, true};
    static constexpr s32 kMotionState = 14;

    MABPartnerRecord(MonsterActionWorld& world, const Kind& kind) : BossBehaviorBase(world), m_kind(kind) {}
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
    // The guarding mantle's step of counter slot 0 (other values stay).
    static s32 nextGuardCount(s32 v);

private:
    const Kind& m_kind;
};

}  // namespace btl
