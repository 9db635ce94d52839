/*
 * Drives the select list and the sub-list on top of the shared touch widget manager. Target
 * methods gather fighter ids from the roster, hand them to the list and redraw it; the pick
 * methods turn the manager's decidedId back into an index. selectIndex is shared by both lists and
 * has to agree with the select list's cursor, which is why many methods copy one to the other.
 * Both lists use the same entry, cursor and scroll bar widget ids. initialize must come first,
 * since the text and roster pointers are used without checks.
 */
#include "user/battle/hud/list/hud_lists.h"

#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {

CTouchWidgetMng& Widgets() { return CTouchWidgetMng::instance(); }

constexpr s32 kItemListWidgetCount = 3;  // 43-45, the item lists' own, after the frame 42

}  // namespace

void HudLists::initialize(HudText& text, HudRoster& roster, CursorHook cursorHook, void* hookArg)
{
    m_text = &text;
    m_roster = &roster;
    m_cursorHook = cursorHook;
    m_hookArg = hookArg;
    listHeight = kListHeight;
    listItemHeight = kListItemHeight;
    list.initialize(listHeight, listItemHeight);
    selectIndex = 0;
    targetLock = targetPresentOnly = targetWithAll = 0;
    targetId = -1;
    // Every party slot may be targeted until setPlayerTargetMask says otherwise.
    for (s32& m : targetMask) m = 1;
    subList = SubListWindow{};
    subListScroll = ListScroll{};
}

BattleSelectList::DrawContext HudLists::drawContext() const
{
    return BattleSelectList::DrawContext{m_text, m_roster, listHeight, listItemHeight};
}

// ---- select list

void HudLists::resetSelectList()
{
    selectIndex = 0;
    Widgets().setListTop(0);
    Widgets().deleteWidget(kHudListEntry, kHudListEntryRange);
    if (m_cursorHook) m_cursorHook(m_hookArg, kResetListHand);
}

void HudLists::drawSelectList(bool keepWidgets)
{
    // Must precede the draw: it removes all old entry widgets, while draw creates only those of
    // the present rows, so a shorter list would keep stale ones.
    if (!keepWidgets) resetSelectList();
    list.draw(keepWidgets, drawContext());
}

void HudLists::clearSelectList()
{
    selectIndex = 0;
    list.clear(*m_text);
}

void HudLists::setSelectFlags(u8 n, bool player, const s32* flags)
{
    s32* to = player ? list.playerEnabled : list.enabled;
    // Rows from n upwards keep their old flags, and flags past the table's 11 rows are ignored.
    for (s32 i = 0; i < n && i < BattleSelectList::kEntries; ++i) to[i] = flags[i];
}

void HudLists::setSelectTable(s8 table)
{
    if (table < 0 || table >= BattleSelectList::kTables) return;
    list.table = table;
    drawSelectList(false);
}

// Jumps to the id's row without animation. A scroll still running has to be stopped, or the next
// updateScroll would pull the list towards its old target.
void HudLists::settleOn(s32 id)
{
    list.selectId(id);
    Widgets().setListTop(list.entryHeight * list.cursor);
    list.scroll.on = 0;
    selectIndex = list.cursor;
}

void HudLists::refreshSelectList(s32 id, bool redraw)
{
    if (redraw) drawSelectList(false);
    list.selectId(id);
    // Without a redraw only the cursor moves and the list stays at its present position.
    if (redraw) {
        Widgets().setListTop(list.entryHeight * list.cursor);
        list.scroll.on = 0;
    }
    selectIndex = list.cursor;
}

void HudLists::scrollSelectList(bool animate)
{
    if (animate) {
        list.scrollToCursor();
        return;
    }
    Widgets().setListTop(list.entryHeight * list.cursor);
    list.scroll.on = 0;
}

s32 HudLists::pickSelectList(bool confirmOnFirstTouch, void (*navigator)(CTouchWidgetMng*, void*), void* arg)
{
    Widgets().navigator = navigator;
    Widgets().navigatorArg = arg;
    const bool confirmed = touchListEntry(confirmOnFirstTouch);
    // Touch handling changes selectIndex alone, so the list's cursor is brought into line whether
    // or not the choice was confirmed.
    list.cursor = selectIndex;
    // The decided widget may lie past the last row, so the index is checked before it counts as a
    // choice.
    if (confirmed && selectIndex < list.shownCount()) return list.idAt(selectIndex);
    return -1;
}

// ---- target tables

s32 HudLists::buildMonsterIds(s32* ids) const
{
    s32 n = 0;
    for (u32 slot = 0; slot < kMonsterSlots; ++slot) {
        const HudRoster::Fighter f = m_roster->monsterSlot(slot);
        if (f.exists && f.alive) ids[n++] = f.id;
    }
    // The entry for all targets goes last, behind the single ones. The buffer therefore needs room
    // for one more id than there are slots.
    if (targetWithAll) ids[n++] = BattleSelectList::kAllId;
    return n;
}

s32 HudLists::buildPlayerIds(s32* ids) const
{
    s32 n = 0;
    for (u32 slot = 0; slot < kPartySlots; ++slot) {
        const HudRoster::Fighter f = m_roster->partySlot(slot);
        if (!f.exists) continue;
        if (targetPresentOnly && !f.present) continue;
        if (f.untargetable) continue;
        // -1 places no limit on the id; any other value leaves at most that one fighter.
        if (targetId != -1 && f.id != targetId) continue;
        if (targetMask[slot] == 0) continue;
        ids[n++] = f.id;
    }
    if (targetWithAll) ids[n++] = BattleSelectList::kAllId;
    return n;
}

void HudLists::setMonsterTargets(bool withAll)
{
    // Remembered because refreshMonsterTargets rebuilds the ids later and has to apply the same
    // choice.
    targetWithAll = withAll;
    s32 ids[BattleSelectList::kEntries];
    const s32 n = buildMonsterIds(ids);
    list.setEntries(static_cast<u8>(n), 2, ids);
    targetLock = 0;
}

void HudLists::setPlayerTargets(bool presentOnly, s32 onlyId, bool withAll)
{
    targetPresentOnly = presentOnly;
    targetId = onlyId;
    targetWithAll = withAll;
    s32 ids[BattleSelectList::kEntries];
    const s32 n = buildPlayerIds(ids);
    list.setEntries(static_cast<u8>(n), 1, ids);
    targetLock = 0;
}

void HudLists::refreshMonsterTargets(s32 id)
{
    if (targetLock) return;
    s32 ids[BattleSelectList::kEntries];
    const s32 n = buildMonsterIds(ids);
    // The number of targets is the sign of a change: when three monsters become two, the list is
    // rebuilt and settles on id, or on row 0 if that id is gone.
    if (n == list.count[2]) return;
    list.setEntries(static_cast<u8>(n), 2, ids);
    drawSelectList(false);
    settleOn(id);
}

void HudLists::refreshPlayerTargets(s32 id, bool force)
{
    if (targetLock) return;
    s32 ids[BattleSelectList::kEntries];
    const s32 n = buildPlayerIds(ids);
    if (!force && n == list.count[1]) return;
    // The scroll position and the selected id must be saved here, because drawSelectList resets
    // the top to 0 and settleOn overwrites selectedId.
    list.savedTop = Widgets().listOffset;
    const s32 remembered = list.selectedId;
    list.setEntries(static_cast<u8>(n), 1, ids);
    drawSelectList(false);
    settleOn(id);
    list.selectId(remembered);
    Widgets().setListTop(list.savedTop);
}

void HudLists::setAllOnlyTarget(s8 table)
{
    const s32 all = BattleSelectList::kAllId;
    list.setEntries(1, table, &all);
    drawSelectList(false);
    list.selectId(all);
    // Keeps the refresh methods from replacing this single row with the separate targets.
    // setMonsterTargets and setPlayerTargets release the lock.
    targetLock = 1;
}

void HudLists::setPlayerTargetMask(const s32 mask[kPartySlots])
{
    for (s32 i = 0; i < kPartySlots; ++i) targetMask[i] = mask[i];
}

// ---- sub-list

void HudLists::moveListCursor(s32 index, s32 plane)
{
    Widgets().setCursor(kHudListCursor, static_cast<u32>(kHudListEntry + index), plane, 0);
    Widgets().highlightInRange(kHudListEntry, kHudListEntryRange, static_cast<u32>(kHudListEntry + index));
}

void HudLists::openSubList(s32 x, s32 y, s32 w, s32 h, s32 contentHeight, bool placeCursor)
{
    Widgets().createWidget(kHudSubListFrame, x, y, w, h, 1, 0, kTwFrame);
    // The scrolling region is inset by 2 at the top and bottom, hence h - 4; scrollSubListTo must
    // use the same height.
    Widgets().setListArea(x, y + 2, w, h - 4, contentHeight);
    Widgets().createWidget(kHudScrollBar, x + w - 20, y + 2, 16, h - 4, 3, 0, kTwScrollBar);
    if (placeCursor) moveListCursor(0, 1);
    subList.x = x;
    subList.y = y;
    subList.width = w;
    subList.height = h;
    subList.open = 1;
    // Drops a scroll left from an earlier sub-list, which would otherwise move the new one.
    subListScroll = ListScroll{};
}

void HudLists::setSubListLayout(s32 count, s32 columns, s32 itemHeight)
{
    subList.count = count;
    subList.columns = columns;
    subList.itemHeight = itemHeight;
}

void HudLists::closeSubList(s32 y, s32 h)
{
    m_text->clearArea(HudTextStyle{0, 0, 1, 0}, 0, y, 480, Widgets().listContentHeight + h);
    Widgets().deleteWidget(kHudSubListFrame, 1);
    Widgets().deleteWidget(kHudListEntry, kHudListEntryRange);
    Widgets().deleteWidget(kHudScrollBar, 1);
    Widgets().deleteWidget(kHudListCursor, 1);
    subList.open = 0;
}

void HudLists::hideSubListCursor()
{
    // Removes the frame 42 together with 43 to 45, four ids in all.
    Widgets().deleteWidget(kHudSubListFrame, 1 + kItemListWidgetCount);
    if (m_cursorHook) m_cursorHook(m_hookArg, kDropItemHand);
}

void HudLists::closeSubListIfOpen()
{
    // Lets callers close without knowing the state; a closed sub-list is left untouched.
    if (!subList.open) return;
    closeSubList(80, 160);
    hideSubListCursor();
    // The weapon page's hand band.
    m_text->clearArea(HudTextStyle{0, 0, 1, 0}, 0, 60, 480, 40);
}

// The first decision on an entry selects it and the second confirms it. With selectIndex 0, widget
// 0x10002 moves the selection to 2 and returns confirmOnFirstTouch; deciding it again returns
// true.
bool HudLists::touchListEntry(bool confirmOnFirstTouch)
{
    const s32 d = Widgets().decidedId - kHudListEntry;
    // Ids below the entry range, such as those of the touch buttons, come out negative and are no
    // list choice.
    if (d < 0 || d > 0xFFFF) return false;
    if (d == selectIndex) return true;
    selectIndex = d;
    moveListCursor(d, 1);
    m_roster->playCursorSound();
    return confirmOnFirstTouch;
}

void HudLists::scrollSubListTo(s32 row)
{
    // Rows become pixels here: row 3 with items 24 high starts at 72. Nothing moves until
    // updateSubListScroll runs, once per frame.
    subListScroll.follow(Widgets().listOffset, subList.itemHeight * row, subList.itemHeight, subList.height - 4);
}

void HudLists::updateSubListScroll()
{
    s32 top = 0;
    if (subListScroll.advance(&top)) Widgets().setListTop(top);
}

bool HudLists::isTouchInSubList(bool touching, s32 x, s32 y) const
{
    return touching && x >= subList.x && x < subList.x + subList.width && y >= subList.y &&
           y < subList.y + subList.height;
}

}  // namespace btl
