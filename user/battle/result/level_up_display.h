// The level-up display of a won battle: a stats page with a member's old and new level, HP
// and MP maximum and five stats, then one page per list of abilities the member learned.
// Every text is a message window that starts two frames after the one before it; a touch
// shows a page at once, and a touch on a complete page turns to the next.
#pragma once

#include "platform/base/types.h"

namespace btl {

class ResultText;

struct LevelUpValues {
    u32 level = 0;
    u32 hpMax = 0;
    u32 mpMax = 0;
    // The five stats in display order (record stat bytes 0, 2, 1, 3, 4).
    u32 stats[5] = {};
};

class BattleLevelUpBehavior {
public:
    static constexpr u32 kLists = 3;
    static constexpr u32 kListCapacity = 14;
    static constexpr u32 kWindows = 33;
    static constexpr u32 kRows = 8;
    static constexpr u32 kColumns = 4;
    static constexpr s32 kTitleMessage = 109;
    static constexpr s32 kLabelMessage = 200;
    static constexpr s32 kOldValueMessage = 210;
    static constexpr s32 kArrowMessage = 208;
    static constexpr s32 kNewValueMessage = 220;
    static constexpr s32 kPageTitleMessage = 70502;
    static constexpr s32 kSystemSeNext = 1;
    enum Mode : u32 { kIdle = 0, kStatsPage = 1, kAbilityPage = 2 };

    // The kinds of ability that are listed: kinds 0 and 1 in list 0, kind 3 in list 1 (only
    // for a member who knows ability 18), kind 6 in list 2. Further ones beyond 14 are dropped.
    static constexpr u32 kSupportAbility = 18;
    void addLearned(u32 kind, s32 nameMessage, bool knowsSupport);

    // Builds the stats page (the learned lists are filled beforehand with addLearned, after
    // clearLearned). `originY` is the result origin's y.
    void start(ResultText& text, s32 characterId, const LevelUpValues& oldValues, const LevelUpValues& newValues,
               s32 originY);
    void clearLearned();
    void step(bool newTouch, ResultText& text);
    bool isDone() const { return done != 0; }
    void close(ResultText& text);

    s32 learned[kLists][kListCapacity] = {};
    u32 learnedCount[kLists] = {};
    s32 windows[kWindows];
    u32 frameCounter = 0;
    u32 mode = kIdle;
    u8 done = 0;
    u32 page = 0;

    BattleLevelUpBehavior();

private:
    void openPage(ResultText& text, u32 list);
    void deleteWindows(ResultText& text, u32 first);
    bool allComplete(const ResultText& text) const;
    s32 m_originY = 0;
};

}  // namespace btl
