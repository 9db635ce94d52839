// The HUD's list side: the select list with its target tables, the item sub-list window and
// the entry index they share. The HUD object owns one and forwards its list operations here.
#pragma once

#include "platform/base/types.h"
#include "user/battle/hud/list/battle_select_list.h"

class CTouchWidgetMng;

namespace btl {

struct SubListWindow {
    s32 x = 0, y = 0, width = 0, height = 0;
    s32 open = 0;
    s32 count = 0, columns = 1, itemHeight = 0;
};

class HudLists {
public:
    static constexpr s32 kListHeight = 124;
    static constexpr s32 kListItemHeight = 40;
    static constexpr s32 kPartySlots = 5;
    static constexpr s32 kMonsterSlots = 6;

    // The list cursor's hand sprite and the item lists' hand, reset by the HUD.
    using CursorHook = void (*)(void* arg, s32 which);
    enum : s32 { kResetListHand = 0, kDropItemHand = 1 };

    void initialize(HudText& text, HudRoster& roster, CursorHook cursorHook, void* hookArg);

    // ---- select list
    void drawSelectList(bool keepWidgets);
    void setSelectEntries(u8 n, s8 table, const s32* ids) { list.setEntries(n, table, ids); }
    void setSelectFlags(u8 n, bool player, const s32* flags);
    void setSelectTable(s8 table);
    void selectListId(s32 id) { list.selectId(id); }
    void refreshSelectList(s32 id, bool redraw);
    void scrollSelectList(bool animate);
    s32 getSelectedId() const { return selectIndex < list.shownCount() ? list.idAt(selectIndex) : -1; }
    s32 getSelectIndex() const { return selectIndex; }
    // Installs the pad navigator, reads a touched entry; the id of a confirmed entry or -1.
    s32 pickSelectList(bool confirmOnFirstTouch, void (*navigator)(CTouchWidgetMng*, void*), void* arg);
    void resetSelectList();
    void clearSelectList();

    // ---- target tables
    void setMonsterTargets(bool withAll);
    void setPlayerTargets(bool presentOnly, s32 onlyId, bool withAll);
    void refreshMonsterTargets(s32 id);
    void refreshPlayerTargets(s32 id, bool force);
    void setAllOnlyTarget(s8 table);
    void setPlayerTargetMask(const s32 mask[kPartySlots]);

    // ---- sub-list
    void openSubList(s32 x, s32 y, s32 w, s32 h, s32 contentHeight, bool placeCursor);
    void setSubListLayout(s32 count, s32 columns, s32 itemHeight);
    void closeSubList(s32 y, s32 h);
    void closeSubListIfOpen();
    void hideSubListCursor();
    // A touched entry becomes the current one; true when it already was (or confirmOnFirstTouch).
    bool touchListEntry(bool confirmOnFirstTouch);
    void scrollSubListTo(s32 row);
    void updateSubListScroll();
    bool isTouchInSubList(bool touching, s32 x, s32 y) const;

    BattleSelectList list;
    s32 selectIndex = 0;
    s32 targetLock = 0, targetPresentOnly = 0, targetId = -1, targetWithAll = 0;
    s32 targetMask[kPartySlots] = {1, 1, 1, 1, 1};
    s32 listHeight = kListHeight, listItemHeight = kListItemHeight;
    SubListWindow subList;
    ListScroll subListScroll;

private:
    BattleSelectList::DrawContext drawContext() const;
    s32 buildMonsterIds(s32* ids) const;
    s32 buildPlayerIds(s32* ids) const;
    void settleOn(s32 id);
    void moveListCursor(s32 index, s32 plane);

    HudText* m_text = nullptr;
    HudRoster* m_roster = nullptr;
    CursorHook m_cursorHook = nullptr;
    void* m_hookArg = nullptr;
};

}  // namespace btl
