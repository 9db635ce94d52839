// The battle ending: the victory (rewards, experience, level-ups), the defeat (game-over
// message) or the escape. Each sequence ends by halting the battle system.
#pragma once

#include "platform/base/types.h"
#include "user/battle/result/level_up_display.h"
#include "user/battle/result/result_rolls.h"
#include "user/battle/result/result_windows.h"
#include "user/battle/system/base_battle.h"

namespace btl {

class EndingStage;

// The shortest ending: it shows no message, gives no rewards and needs no touch.
class BattlePlayerEscape : public BaseBattle {
public:
    explicit BattlePlayerEscape(EndingStage& stage) : m_stage(stage) {}
    void bbBegin(BattleSystem&) override;
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& system) override;

private:
    EndingStage& m_stage;
};

// The defeat waits for a minimum time, for silence and for a touch; the no-message state flag
// drops both the message and the touch.
class BattleLose : public BaseBattle {
public:
    static constexpr s32 kGameOverMessage = 112;
    // The count must exceed this, so the 31st update is the earliest that can halt.
    static constexpr u32 kMinimumFrames = 30;
    static constexpr u32 kFrameLimit = 999999;

    explicit BattleLose(EndingStage& stage) : m_stage(stage) {}
    void bbBegin(BattleSystem&) override;
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& system) override;

    u32 frameCounter = 0;

private:
    EndingStage& m_stage;
};

// Keeps two separate positions: the inherited state belongs to the sequence runner, while step is
// the place within the victory.
class BattleWin : public BaseBattle {
public:
    // The values do not follow the playing order. It runs 0 to 6, then 13, 10 if an item was won,
    // 12, 7, then 8 and 9 in turn for each level-up, 11 and 16.
    enum Step : u32 {
        kWaitFadeOut = 0,
        kFanfare = 1,
        kFadeIn = 2,
        kHold = 3,
        kMoneyWon = 4,
        kPartyMoney = 5,
        kStartRoll = 6,
        kExperienceRoll = 7,
        kLevelUp = 8,
        kLevelUpWait = 9,
        kItemShown = 10,
        kClose = 11,
        kShareShown = 12,
        kMoneyRoll = 13,
        kHalt = 16,
    };
    static constexpr u32 kHoldFrames = 30;
    static constexpr u32 kFadeFrames = 6;
    static constexpr u32 kFanfareSeGroup = 9;
    static constexpr u32 kVictorySeGroup = 101;
    static constexpr s32 kNoItemMessage = 110;
    static constexpr s32 kSystemSeNext = 1;
    static constexpr s32 kRollX = 136;
    // Added to the windows' origin, so an origin of 20 puts the roll at 52.
    static constexpr s32 kRollY = 32;

    explicit BattleWin(EndingStage& stage) : m_stage(stage) {}
    void bbBegin(BattleSystem&) override;
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& system) override;

    BattleLevelUpBehavior levelUp;
    ResultWindows windows;
    u32 step = kWaitFadeOut;
    u32 previous = kWaitFadeOut;
    // The party order whose experience is handled next; it survives between updates so that the
    // level-ups can resume.
    u8 order = 0;
    u32 counter = 0;
    MoneyRoll money;
    ExperienceRoll experience;
    // Set once after the fade-out; it decides both the window layout and whether the item step is
    // played.
    u8 itemDrop = 0;
    // -1 means that no item was won.
    s32 item = -1;

private:
    // Takes effect at the next update, since bbUpdate returns after changing the step.
    void go(u32 next)
    {
        previous = step;
        step = next;
    }
    void stepLevelUp();
    EndingStage& m_stage;
};

// The three sequences and the phase hold references to one stage, which must outlive them all.
class BattleEnding : public BaseBattle {
public:
    explicit BattleEnding(EndingStage& stage) : win(stage), lose(stage), escape(stage), m_stage(stage) {}
    void bbBegin(BattleSystem&) override;
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& system) override;

    // The result the ending runs (0 win, 1 lose, 2 escape), copied at begin.
    u32 result = 0;
    BattleWin win;
    BattleLose lose;
    BattlePlayerEscape escape;

private:
    EndingStage& m_stage;
};

}  // namespace btl
