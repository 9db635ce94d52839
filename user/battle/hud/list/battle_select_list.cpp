/*
 * Keeps three tables of ids, of which one is shown, and turns that table into text, touch widgets
 * and a cursor. setEntries picks and fills the table, and draw then lays out its rows, row i
 * owning widget kHudListEntry + i. Moving the cursor may start a scroll, which updateScroll has to
 * advance once per frame until it ends. The row index lives in cursor and the chosen id in
 * selectedId; selectId sets both.
 */
#include "user/battle/hud/list/battle_select_list.h"

#include "user/battle/battle_status/target_percent.h"
#include "user/battle/hud/list/percent_line.h"
#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {

constexpr u32 kEntryFlags = 0x18300;  // a list entry with a background frame that scrolls with the list
constexpr u32 kEntryOrigin = 0x6012;
constexpr u32 kTextColour = 1, kTargetColour = 8, kDisabledColour = 12;
constexpr u32 kFontLarge = 0, kFontSmall = 2;
constexpr s32 kAbilityWithSecondLine37 = 37;
constexpr s32 kAbilityWithSecondLine65 = 65;
constexpr s32 kCommandSteal = 7;

CTouchWidgetMng& Widgets() { return CTouchWidgetMng::instance(); }

}  // namespace

// Scrolls by the least amount that shows the whole row, and does nothing if it is already visible.
// With top 0, rows of 30 and a visible height of 90, the row at 90 gives the target 90 + 30 - 90 =
// 30.
void ListScroll::follow(s32 top, s32 rowTop, s32 rowHeight, s32 visible)
{
    s32 target;
    if (rowTop < top) target = rowTop;
    else if (rowTop > top + visible - rowHeight) target = rowTop + rowHeight - visible;
    else return;
    *this = ListScroll{1, 0, top, target};
}

bool ListScroll::advance(s32* top)
{
    if (!on) return false;
    ++step;
    *top = from + ((to - from) / kSteps) * step;
    // Integer division can leave a remainder, so the last step sets the exact target: from 0 to 40
    // the tops are 13, 26 and 40.
    if (step >= kSteps) {
        *top = to;
        on = 0;
    }
    return true;
}

void BattleSelectList::initialize(s32 listHeight, s32 itemHeight)
{
    table = 0;
    applyGeometry(listHeight, itemHeight);
    cursor = 0;
    savedTop = 0;
    selectedId = 0;
    for (s32 t = 0; t < kTables; ++t) {
        count[t] = firstRow[t] = pages[t] = 0;
        // -1 marks an unused row; idAt returns the same value for an index out of range.
        for (s32& id : ids[t]) id = -1;
    }
    // The first three rows start enabled and the others disabled, until setSelectFlags changes
    // them.
    for (s32 i = 0; i < kEntries; ++i) enabled[i] = playerEnabled[i] = i < 3 ? 1 : 0;
    scroll = ListScroll{};
}

void BattleSelectList::applyGeometry(s32 listHeight, s32 itemHeight)
{
    frameX = 0;
    // The frame stands on the bottom edge of the screen: a list height of 100 puts its top at 220.
    frameY = static_cast<s16>(kScreenHeight - listHeight);
    frameWidth = kFrameWidth;
    frameHeight = static_cast<s16>(listHeight);
    entryX = 0;
    entryY = frameY;
    entryWidth = kEntryWidth;
    entryHeight = static_cast<s16>(itemHeight);
}

void BattleSelectList::setEntries(u8 n, s8 shownTable, const s32* newIds)
{
    if (shownTable < 0 || shownTable >= kTables) return;
    if (n > kEntries) n = kEntries;
    table = shownTable;
    count[table] = static_cast<s8>(n);
    firstRow[table] = 0;
    // Three rows make a page: 7 entries give 6 / 3 + 1 = 3 pages. An empty list still gives 1,
    // because -1 / 3 truncates to 0.
    pages[table] = static_cast<s8>((n - 1) / 3 + 1);
    // newIds is read only below n, so a caller may pass a single id with a count of 1.
    for (s32 i = 0; i < kEntries; ++i) ids[table][i] = i < n ? newIds[i] : -1;
}

s32 BattleSelectList::idAt(s32 index) const
{
    return index >= 0 && index < count[table] && index < kEntries ? ids[table][index] : -1;
}

void BattleSelectList::draw(bool keepWidgets, const DrawContext& ctx)
{
    // Runs before applyGeometry so that it erases the area of the previous layout.
    ctx.text->clearArea(HudTextStyle{0, kFontLarge, kTextColour, 0}, frameX, frameY, entryWidth,
                        Widgets().listContentHeight);
    applyGeometry(ctx.listHeight, ctx.itemHeight);
    const s32 command = table == 0 ? -1 : targetListCommand();
    for (s32 i = 0; i < count[table]; ++i) drawEntry(i, keepWidgets, ctx, command);
    // A redraw that keeps the widgets also leaves the cursor, the highlight and the list region as
    // they were.
    if (keepWidgets) return;
    cursor = 0;
    // The region starts 4 below the frame's top, the same inset drawEntry gives the first row, and
    // is shorter by those 4.
    Widgets().setListArea(frameX, frameY + 4, frameWidth, frameHeight - 4, entryHeight * count[table]);
    Widgets().createWidget(kHudScrollBar, frameX + frameWidth - 18, frameY + 4, 16, frameHeight - 4, 3, 0,
                           kTwScrollBar);
    Widgets().setCursor(kHudListCursor, kHudListEntry, 2, 0);
    Widgets().highlightInRange(kHudListEntry, kHudListEntryRange, kHudListEntry);
}

void BattleSelectList::drawEntry(s32 i, bool keepWidgets, const DrawContext& ctx, s32 command)
{
    const s32 id = ids[table][i];
    const s32 y = frameY + 4 + i * entryHeight;
    const s32 x = frameX;
    bool on = false;
    bool useName = false;
    u32 message = 0;
    u32 secondMessage = 0;
    char16_t name[64] = {};
    if (table == 0) {
        const HudRoster::Ability a = ctx.roster->ability(id);
        if (a.exists) {
            // An ability without a name message leaves its row blank and without a widget.
            if (a.nameMessage == 0) return;
            message = a.nameMessage;
            on = a.usable && enabled[i];
            if (id == kAbilityWithSecondLine37) secondMessage = kMsgSecondLineAbility37;
            if (id == kAbilityWithSecondLine65) secondMessage = kMsgSecondLineAbility65;
        } else {
            // An id that is no known ability is itself the message number to draw, and only the
            // enabled flag decides its colour.
            message = static_cast<u32>(id);
            on = enabled[i] != 0;
        }
    } else if (id == kAllId) {
        message = kMsgAllTargets;
        on = true;
    } else if (table == 1) {
        const HudRoster::Fighter f = ctx.roster->byId(id);
        // playerName also fills the buffer drawn below; a fighter whose name cannot be read gets
        // neither text nor widget.
        if (!f.exists || f.kind != HudRoster::kPlayer || !ctx.roster->playerName(id, name, 64)) return;
        useName = true;
        on = playerEnabled[i] != 0;
    } else {
        const HudRoster::Fighter f = ctx.roster->byId(id);
        if (!f.exists || f.kind != HudRoster::kMonster) return;
        if (f.nameMessage < 0) return;
        message = static_cast<u32>(f.nameMessage);
        on = true;
    }

    char16_t percentLine[kPercentLineUnits] = {};
    bool hasPercent = false;
    if (table != 0) {
        // A negative result means there is no percentage for this target, and the row stays a
        // single line.
        const s32 percent = calcTargetPercent(command, i, ids[table], kEntries);
        if (percent >= 0) {
            char16_t templ[256];
            ctx.text->expandMessage(command == kCommandSteal ? kMsgPercentLineSteal : kMsgPercentLine, templ, 256);
            expandPercentLine(templ, percent, percentLine);
            hasPercent = true;
        }
    }

    if (!keepWidgets) {
        Widgets().createWidget(kHudListEntry + i, x, y, entryWidth, entryHeight, 3, 0, kEntryFlags);
    }
    const bool twoLines = secondMessage != 0 || hasPercent;
    const s32 textX = x + entryWidth / 2;
    // Two lines straddle the row's centre: the first sits 8 above it and the second, 16 further
    // down, 8 below.
    const s32 textY = y + entryHeight / 2 - (twoLines ? 8 : 0);
    const u32 colour = on ? (table == 0 ? kTextColour : kTargetColour) : kDisabledColour;
    const HudTextStyle first{0, table == 0 ? kFontLarge : kFontSmall, colour, kEntryOrigin};
    if (useName) ctx.text->drawString(first, textX, textY, name);
    else ctx.text->drawMessage(first, textX, textY, message);
    // An enabled target's second line takes the plain text colour to stand apart from the name;
    // otherwise both lines share a colour.
    const HudTextStyle second{0, kFontSmall, (table != 0 && on) ? kTextColour : colour, kEntryOrigin};
    if (hasPercent) ctx.text->drawString(second, textX, textY + 16, percentLine);
    else if (secondMessage != 0) ctx.text->drawMessage(second, textX, textY + 16, secondMessage);
}

void BattleSelectList::clear(HudText& text)
{
    text.clearArea(HudTextStyle{0, kFontLarge, kTextColour, 0}, frameX, frameY, entryWidth,
                   Widgets().listContentHeight);
    Widgets().deleteWidget(kHudListEntry, kHudListEntryRange);
    Widgets().deleteWidget(kHudScrollBar, 1);
    Widgets().deleteWidget(kHudListCursor, 1);
    // Only the shown table is emptied; the other two keep their ids and counts.
    count[table] = 0;
    for (s32& id : ids[table]) id = -1;
    cursor = 0;
    scroll = ListScroll{};
}

void BattleSelectList::selectId(s32 id)
{
    selectedId = id;
    // An id that is not in the table falls back to row 0, although selectedId still holds it. Of
    // duplicates the first row wins.
    cursor = 0;
    for (s32 i = 0; i < count[table]; ++i) {
        if (ids[table][i] == id) {
            cursor = i;
            break;
        }
    }
    Widgets().setCursor(kHudListCursor, static_cast<u32>(kHudListEntry + cursor), 2, 0);
    Widgets().highlightInRange(kHudListEntry, kHudListEntryRange, static_cast<u32>(kHudListEntry + cursor));
}

void BattleSelectList::scrollToCursor()
{
    // The 4 taken off matches the inset of the list region set up in draw.
    scroll.follow(Widgets().listOffset, cursor * entryHeight, entryHeight, frameHeight - 4);
}

void BattleSelectList::updateScroll()
{
    s32 top = 0;
    // The top is written only while a scroll runs, so a position set by other means is left alone.
    if (scroll.advance(&top)) Widgets().setListTop(top);
}

bool BattleSelectList::moveCursor(s32 dir)
{
    s32 index = cursor;
    if (dir == 0) --index;
    else if (dir == 1) ++index;
    // The upper bound has to come first: an empty list gives -1 here, which the next line raises
    // to 0.
    if (index > count[table] - 1) index = count[table] - 1;
    if (index < 0) index = 0;
    if (index != cursor) {
        selectId(ids[table][index]);
        scrollToCursor();
        return true;
    }
    // Even without a move, a cursor that was scrolled out of view is brought back.
    scrollToCursor();
    return false;
}

bool BattleSelectList::isTouchInside(bool touching, s32 x, s32 y) const
{
    return touching && x >= frameX && x < frameX + frameWidth && y >= frameY && y < frameY + frameHeight;
}

}  // namespace btl
