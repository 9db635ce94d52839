// Displays that are a message and little more: a countdown in five steps, a spell that only
// talks, a search, an ability that does nothing, and the darkness the targets fall into.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

// Action 123: counter slot 0 holds the step 0..4; step v shows message 70121 + v for 24
// frames and the next use shows the next step (after 4, step 0 again). Monsters 205 and 196
// take idle motion 102 when the countdown starts. A slot outside 0..4 starts at step 0.
class MABCountDawn final : public BossBehaviorBase {
public:
    static constexpr s32 kFirstMessage = 70121;
    static constexpr s32 kSteps = 5;
    static constexpr u32 kStepSlot = 0;
    static constexpr s32 kMessageFrames = 24;
    static constexpr s16 kCountingIdle = 102;
    static constexpr s32 kIdleBlend = 5;
    static constexpr s32 kCountingMonsters[2] = {205, 196};
    enum State : s32 { kShown = 1, kDone = 14 };
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// A message that stays 60 frames; shared by the talking spell and the search.
class BossMessageDisplay : public BossBehaviorBase {
public:
    static constexpr s32 kFrames = 60;
    using BossBehaviorBase::BossBehaviorBase;
    bool babUpdate(BattleBehavior& playback) override;
};

// Action 124: a message by the monster id (34, 105, 157, 161); other monsters show none.
class MABDummyMagic final : public BossMessageDisplay {
public:
    struct Line {
        s32 monsterId;
        s32 message;
    };
    static constexpr Line kLines[4] = {{34, 70082}, {105, 70139}, {157, 70083}, {161, 70008}};
    using BossMessageDisplay::BossMessageDisplay;
    void babStart(BattleBehavior& playback) override;
};

// Action 126: message 70009.
class MABSearchInvader final : public BossMessageDisplay {
public:
    static constexpr s32 kMessage = 70009;
    using BossMessageDisplay::BossMessageDisplay;
    void babStart(BattleBehavior& playback) override;
};

// Action 114: nothing.
class MABDummyAbility final : public BossBehaviorBase {
public:
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior&) override {}
    bool babUpdate(BattleBehavior&) override { return true; }
};

// Action 92: with k the number of the actor's target ids that are not negative, each of the
// first k entries of the target list that names a fighter falls (condition 9, HP 0). Kept as
// the monster data expect: a gap in the list leaves later targets standing.
class MABReturnDarkness final : public BossBehaviorBase {
public:
    static constexpr s32 kCondFallen = 9;
    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior&) override { return true; }
};

}  // namespace btl
