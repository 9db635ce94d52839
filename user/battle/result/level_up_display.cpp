/*
 * Runs the level-up display: a stats page of old and new values, then one page for each list of
 * learned abilities that has entries. The caller empties the lists with clearLearned, fills them
 * with addLearned, and calls start; start leaves the lists alone. After that, step is called once
 * per frame, revealing windows and turning pages on a touch until it sets done. Window handles
 * share one array in which -1 means closed, and mode decides whether step does anything.
 */
#include "user/battle/result/level_up_display.h"

#include <cstdio>

#include "user/battle/result/result_text.h"
#include "user/battle/result/result_windows.h"

namespace btl {

namespace {

constexpr u32 kOriginCentre = 0x10;
constexpr u32 kOriginMiddle = 0x02;
constexpr u32 kTitleFlags = kOriginCentre | kOriginMiddle;
constexpr u32 kColumnFlags[4] = {0x0A, 0x22, 0x12, 0x0A};
constexpr s32 kColumnOffsetsLeft[4] = {0, 72, 80, 88};
constexpr s32 kColumnOffsetsRight[4] = {0, 88, 96, 104};
constexpr s32 kRowY[8] = {40, 56, 72, 40, 56, 72, 88, 104};
constexpr u32 kLeftRows = 3;
constexpr s32 kLeftX = 96;
constexpr s32 kRightX = 248;
constexpr s32 kCentreX = 240;
constexpr s32 kTitleY = 16;
constexpr s32 kPageTitleY = 48;
constexpr s32 kListY = 88;
constexpr s32 kLineHeight = 16;
constexpr u32 kPanelLines = 2;  // ability lines the level-up panel holds
// Kinds 0, 1 share list 0, kind 3 goes to list 1 and kind 6 to list 2; kinds 2, 4 and 5 are
// dropped.
constexpr u32 kListKinds[7] = {0, 0, 3, 1, 3, 3, 2};  // list by kind 0-6; 3 = not listed
constexpr u32 kNotListed = 3;
constexpr u32 kSupportKind = 3;

// Word slots of the stats page: 16 old level, 1 new level, then old/new pairs.
constexpr u32 kOldLevelWord = 16;

void setColoured(ResultText& text, u32 slot, u32 oldValue, u32 newValue)
{
    char word[32];
    // Builds a colour code followed by the number: colour 3 and value 45 give "%cl03%45". The
    // doubled percent signs are needed to leave single ones in the word.
    std::snprintf(word, sizeof word, "%%cl%02u%%%u", static_cast<unsigned>(levelUpColour(oldValue, newValue)),
                  static_cast<unsigned>(newValue));
    text.setWordText(slot, word);
}

}  // namespace

BattleLevelUpBehavior::BattleLevelUpBehavior()
{
    // The step and delete code treats 0 as an open window, so the handles must start at -1.
    for (s32& w : windows) w = -1;
}

void BattleLevelUpBehavior::clearLearned()
{
    for (u32& n : learnedCount) n = 0;
}

// Files a learned ability under its page. Kinds of 7 and above are dropped before the table is
// read, and entries beyond kListCapacity are dropped without notice, which keeps the write inside
// the array.
void BattleLevelUpBehavior::addLearned(u32 kind, s32 nameMessage, bool knowsSupport)
{
    const u32 list = kind < 7 ? kListKinds[kind] : kNotListed;
    if (list == kNotListed) return;
    if (kind == kSupportKind && !knowsSupport) return;
    if (learnedCount[list] >= kListCapacity) return;
    learned[list][learnedCount[list]++] = nameMessage;
}

void BattleLevelUpBehavior::start(ResultText& text, s32 characterId, const LevelUpValues& o, const LevelUpValues& n,
                                  s32 originY)
{
    // Closes windows left from an earlier display before their handles are overwritten below.
    deleteWindows(text, 0);
    m_originY = originY;
    text.setWordName(0, characterId);
    text.setWordNumber(kOldLevelWord, "%2d", static_cast<s32>(o.level));
    setColoured(text, 1, o.level, n.level);
    text.setWordNumber(2, "%4d", static_cast<s32>(o.hpMax));
    setColoured(text, 3, o.hpMax, n.hpMax);
    text.setWordNumber(4, "%3d", static_cast<s32>(o.mpMax));
    setColoured(text, 5, o.mpMax, n.mpMax);
    // The five stats fill words 6 to 15, old on even slots and new on odd: stat 2 uses 10 and 11.
    // The level's old value sits apart in word 16 because word 0 holds the name.
    for (u32 s = 0; s < 5; ++s) {
        text.setWordNumber(6 + 2 * s, "%3d", static_cast<s32>(o.stats[s]));
        setColoured(text, 7 + 2 * s, o.stats[s], n.stats[s]);
    }
    windows[0] = text.openWindow(kTitleMessage, kCentreX, originY + kTitleY, kTitleFlags, false);
    for (u32 r = 0; r < kRows; ++r) {
        // Rows 0 to 2 form the left block and the rest the right, whose columns sit further out.
        const bool left = r < kLeftRows;
        const s32 x = left ? kLeftX : kRightX;
        const s32* offsets = left ? kColumnOffsetsLeft : kColumnOffsetsRight;
        const s32 messages[kColumns] = {kLabelMessage + static_cast<s32>(r), kOldValueMessage + static_cast<s32>(r),
                                        kArrowMessage, kNewValueMessage + static_cast<s32>(r)};
        for (u32 c = 0; c < kColumns; ++c) {
            // Index 0 is the title, so row 2, column 3 is stored at 1 + 2 * kColumns + 3. The
            // reveal follows this index, row by row.
            windows[1 + r * kColumns + c] =
                text.openWindow(messages[c], x + offsets[c], originY + kRowY[r], kColumnFlags[c], false);
        }
    }
    mode = kStatsPage;
    done = 0;
    frameCounter = 0;
    page = 0;
}

bool BattleLevelUpBehavior::allComplete(const ResultText& text) const
{
    for (s32 w : windows) {
        if (w >= 0 && !text.isComplete(w)) return false;
    }
    return true;
}

void BattleLevelUpBehavior::step(bool newTouch, ResultText& text)
{
    if (mode != kStatsPage && mode != kAbilityPage) return;
    // A touch that reveals the page does not also turn it.
    const bool wasComplete = allComplete(text);
    if (!wasComplete) {
        for (u32 k = 0; k < kWindows; ++k) {
            if (windows[k] < 0 || text.isComplete(windows[k])) continue;
            if (newTouch) {
                text.startWindow(windows[k], true);
            } else if (frameCounter == 2 * k) {
                // Window k starts when the counter reaches 2 * k: the title on the first step,
                // window 5 on the eleventh. A new touch starts all unfinished windows at once.
                text.startWindow(windows[k], false);
            }
        }
        ++frameCounter;
    }
    // Asked again because the loop above may just have completed the page; wasComplete still holds
    // the state from before it.
    if (!allComplete(text)) return;
    text.setNextMarker(true);
    if (!newTouch || !wasComplete) return;
    text.setNextMarker(false);
    // The search begins at list 0 from the stats page and after the current list otherwise. With
    // counts 2, 0 and 1, the display shows list 0, skips list 1, shows list 2, and then finishes.
    const u32 from = mode == kStatsPage ? 0 : page + 1;
    u32 list = from;
    while (list < kLists && learnedCount[list] == 0) ++list;
    if (list < kLists) {
        openPage(text, list);
    } else {
        done = 1;
        mode = kIdle;
    }
    text.playSystemSe(kSystemSeNext);
}

void BattleLevelUpBehavior::openPage(ResultText& text, u32 list)
{
    // Starting at 1 keeps the title window open across pages.
    deleteWindows(text, 1);
    text.clearArea(0, m_originY + 32, 480, m_originY + 288);
    page = list;
    windows[1] = text.openWindow(kPageTitleMessage + static_cast<s32>(list), kCentreX, m_originY + kPageTitleY,
                                 kTitleFlags, false);
    for (u32 k = 0; k < learnedCount[list]; ++k) {
        // Slot 1 holds the page title, so ability lines begin at slot 2.
        windows[2 + k] = text.openWindow(learned[list][k], kCentreX, m_originY + kListY + kLineHeight * static_cast<s32>(k),
                                         kTitleFlags, false);
    }
    // A page of more than two lines grows the result panel by the rest.
    if (learnedCount[list] > kPanelLines) text.growPanel(learnedCount[list] - kPanelLines);
    mode = kAbilityPage;
    // The page's lines appear one after another again, from its first.
    frameCounter = 0;
}

void BattleLevelUpBehavior::deleteWindows(ResultText& text, u32 first)
{
    for (u32 k = first; k < kWindows; ++k) {
        if (windows[k] >= 0) text.closeWindow(windows[k]);
        // Resetting the handle makes repeated calls harmless, since a closed window is then
        // skipped.
        windows[k] = -1;
    }
}

// Uses the origin saved by start for the area it clears. It leaves done and the learned lists
// unchanged.
void BattleLevelUpBehavior::close(ResultText& text)
{
    text.clearArea(16, m_originY + 16, 80, m_originY + 32);
    mode = kIdle;
    deleteWindows(text, 0);
}

}  // namespace btl
