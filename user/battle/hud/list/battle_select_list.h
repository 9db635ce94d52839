// The selection list in the lower left corner: commands (table 0), player targets (table 1)
// or monster targets (table 2), three rows visible, scrolled by the touch widget manager's list
// region in three steps.
#pragma once

#include "platform/base/types.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/window/hud_text.h"

namespace btl {

// A three-frame scroll of a list region's top.
struct ListScroll {
    s32 on = 0;
    s32 step = 0;
    s32 from = 0;
    s32 to = 0;

    static constexpr s32 kSteps = 3;
    // Starts a scroll when the row [rowTop, rowTop + rowHeight) lies outside the visible band.
    void follow(s32 top, s32 rowTop, s32 rowHeight, s32 visible);
    // One frame: false when not scrolling, else the new top.
    bool advance(s32* top);
};

// Touch widget ids of the lists.
enum : s32 {
    kHudListCursor = 1,
    kHudScrollBar = 15,
    kHudSubListFrame = 42,
    kHudListEntry = 0x10000,
    kHudListEntryRange = 0x10000,
};

// Message numbers the list draws.
enum : u32 {
    kMsgAllTargets = 125,
    kMsgPercentLine = 70607,
    kMsgPercentLineSteal = 70637,
    kMsgSecondLineAbility37 = 70638,
    kMsgSecondLineAbility65 = 70664,
};

class BattleSelectList {
public:
    static constexpr s32 kTables = 3;
    static constexpr s32 kEntries = 11;
    static constexpr s32 kAllId = 100;
    static constexpr s32 kScreenHeight = 320;
    static constexpr s32 kFrameWidth = 152;
    static constexpr s32 kEntryWidth = 134;

    // What a draw reads besides the list.
    struct DrawContext {
        HudText* text;
        const HudRoster* roster;
        s32 listHeight;
        s32 itemHeight;
    };

    void initialize(s32 listHeight, s32 itemHeight);
    // Makes table the shown one and fills it; ids past the count are -1.
    void setEntries(u8 n, s8 shownTable, const s32* newIds);
    void applyGeometry(s32 listHeight, s32 itemHeight);
    // Draws the shown table; without keepWidgets also rebuilds the entry widgets, the list
    // region, the scroll bar and puts the cursor on entry 0.
    void draw(bool keepWidgets, const DrawContext& ctx);
    void clear(HudText& text);
    void selectId(s32 id);
    void scrollToCursor();
    void updateScroll();
    // dir 0 up, 1 down, -1 none; true when the cursor moved.
    bool moveCursor(s32 dir);
    bool isTouchInside(bool touching, s32 x, s32 y) const;

    s32 shownCount() const { return count[table]; }
    s32 idAt(s32 index) const;

    s32 ids[kTables][kEntries];
    s32 enabled[kEntries];
    s32 playerEnabled[kEntries];
    s8 table = 0;
    s8 count[kTables] = {};
    s8 firstRow[kTables] = {};
    s8 pages[kTables] = {};
    s16 entryX = 0, entryY = 0, entryWidth = 0, entryHeight = 0;
    s16 frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    s32 cursor = 0;
    s32 savedTop = 0;
    s32 selectedId = 0;
    ListScroll scroll;

private:
    void drawEntry(s32 i, bool keepWidgets, const DrawContext& ctx, s32 command);
};

}  // namespace btl
