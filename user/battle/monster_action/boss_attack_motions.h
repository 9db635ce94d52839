// Displays made of the monster's own motions: a sword drawn, an expression changed or changed
// back (counter slot 0 holds the expression 0..2), and eyes that change colour.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Plays one motion (state 2) and, once it has ended, makes a closing change (state 14).
class BossMotionDisplay : public BossBehaviorBase {
public:
    static constexpr s32 kBlend = 5;
    static constexpr u32 kExpressionSlot = 0;
    static constexpr u32 kReturnedSlot = 1;
    enum State : s32 { kStarting = 2, kPlaying = 14 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    // The motion to play (negative: none), with its counter-slot change made.
    virtual s32 startMotion(BaseBattleCharacter& m) = 0;
    virtual void close(BaseBattleCharacter& m) = 0;

private:
    s32 m_motion = -1;
};

// Action 91: motion 102 once, then looped.
class MABDrawSword final : public BossMotionDisplay {
public:
    static constexpr s32 kMotion = 102;
    using BossMotionDisplay::BossMotionDisplay;

protected:
    s32 startMotion(BaseBattleCharacter& m) override;
    void close(BaseBattleCharacter& m) override;
};

// Action 98: expression v (0..2) plays motion 301 + v and steps to (v + 1) mod 3; other values
// play nothing and stay.
class MABChangeOfExpression final : public BossMotionDisplay {
public:
    static constexpr s32 kFirstMotion = 301;
    using BossMotionDisplay::BossMotionDisplay;

protected:
    s32 startMotion(BaseBattleCharacter& m) override;
    void close(BaseBattleCharacter& m) override;
};

// Action 99: expression v (0..2) plays motion 401 + v; the expression steps back (2 below 0)
// and counter slot 1 becomes 1 whatever v was.
class MABReChangeOfExpression final : public BossMotionDisplay {
public:
    static constexpr s32 kFirstMotion = 401;
    using BossMotionDisplay::BossMotionDisplay;

protected:
    s32 startMotion(BaseBattleCharacter& m) override;
    void close(BaseBattleCharacter& m) override;
};

// Action 110: the eyes toggle once sound group 122 has loaded; done when its sound 6 is over.
class MABChangeEyeColor final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 122;
    static constexpr s32 kSound = 6;
    enum State : s32 { kLoading = 0, kSounding = 2 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

}  // namespace btl
