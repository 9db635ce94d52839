// The HUD's touch and key input: the per-frame gesture step, list navigation by dragging,
// picking a fighter by tapping it, the escape keys and the touch buttons.
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {

// A fighter's touch area uses widget id 53 plus its fighter id, so fighter 4 owns widget 57. Both
// creation and deletion rely on this base.
constexpr s32 kFighterAreaFirst = 53;
constexpr s32 kFighterAreaRange = 20;
// Stored in tapPickId when a tap landed on no fighter, as distinct from -1, which means there was
// no tap at all.
constexpr s32 kNoFighterHit = 100;
constexpr s32 kButtonConfirm = 37, kButtonSwitch = 38, kButtonAll = 39;

CTouchWidgetMng& Widgets() { return CTouchWidgetMng::instance(); }

struct TouchRect {
    s32 cx = 0, cy = 0, w = 50, h = 50;
};

// The touch rectangle of a fighter; kinds without one keep the previous fighter's.
void FighterRect(const HudRoster::Fighter& f, TouchRect* r)
{
    if (f.kind == HudRoster::kPlayer) {
        r->cx = f.screenX;
        r->cy = f.screenY;
        r->w = 50;
        r->h = 60;
    } else if (f.kind == HudRoster::kMonster) {
        r->cx = f.screenX;
        r->cy = f.screenY;
        switch (f.sizeClass) {
        case 1: r->w = r->h = 50; break;
        case 2: r->w = r->h = 70; break;
        case 3: r->w = r->h = 90; break;
        // Another size class keeps the width already in r and makes it square: 50 by 50 after a
        // player's 50 by 60, 90 by 90 after a class 3 monster.
        default: r->h = r->w; break;
        }
    }
}

}  // namespace

// Condenses the panel state into one TouchFrame for the gesture tracker. The swipe and tap queries
// below read the flags kept in gesture, so this has to run before them to let them see the current
// touch.
void Battle2D::updateTouch()
{
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    TouchFrame f;
    f.newTouch = panel.isTouchWithin(1);
    f.touching = panel.isEnabled() && panel.isTouching();
    f.released = panel.isReleased();
    f.tapped = panel.isTapped();
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    f.x = x;
    f.y = y;
    panel.getStartPoint(&x, &y);
    f.startX = x;
    f.startY = y;
    gesture.update(f);
}

s32 Battle2D::getGesture(s32 n) const
{
    // A tap is hidden while a widget is pressed or touched, so that pressing a button does not
    // also count as a tap on the open screen.
    if (n == kGestureTap && (Widgets().pressedId != 0 || Widgets().touchedId != 0)) return 0;
    return gesture.flag(n);
}

bool Battle2D::isTapConfirmed() const
{
    if (isTouchInSubList()) return false;
    return getGesture(kGestureTap) != 0;
}

bool Battle2D::isTouchInSubList() const
{
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    return lists.isTouchInSubList(panel.isTouching(), x, y);
}

// A touch inside the list marks the gesture as the list's own, and while that mark stands, pulses
// do not move the cursor. The running scroll advances on both paths, so each call is one scroll
// frame.
bool Battle2D::swipeSelectList()
{
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    if (lists.list.isTouchInside(panel.isTouching(), x, y)) {
        gesture.setFlag(kGestureStartedInList, 1);
        lists.list.updateScroll();
        return false;
    }
    bool moved = false;
    if (gesture.flag(kGesturePulse3) && !gesture.flag(kGestureStartedInList)) {
        // Up wins if both directions are latched. With neither, -1 leaves the cursor where it is
        // but still lets moveCursor scroll it back into view.
        s32 dir = -1;
        if (gesture.flag(kGestureLatchedUp)) dir = 0;
        else if (gesture.flag(kGestureLatchedDown)) dir = 1;
        if (lists.list.moveCursor(dir)) {
            // pickSelectList copies selectIndex back into the cursor, so without this line the
            // next pick would undo the move.
            lists.selectIndex = lists.list.cursor;
            m_roster->playCursorSound();
            moved = true;
        }
    }
    lists.list.updateScroll();
    return moved;
}

// With leadingEntry, entry 0 has the first row to itself and the grid starts at entry 1. In two
// columns the rows are then 0, then 1 and 2, then 3 and 4.
bool Battle2D::swipeSubList(bool leadingEntry)
{
    if (isTouchInSubList()) {
        gesture.setFlag(kGestureStartedInList, 1);
        lists.updateSubListScroll();
        return false;
    }
    if (!gesture.flag(kGesturePulse3) || gesture.flag(kGestureStartedInList)) {
        lists.updateSubListScroll();
        return false;
    }
    const s32 count = lists.subList.count;
    if (count < 1) return false;
    const s32 columns = lists.subList.columns > 0 ? lists.subList.columns : 1;
    const s32 current = lists.selectIndex;
    s32 index = current;

    // From the lone first entry only a downward swipe leads anywhere, and it goes to entry 1.
    if (leadingEntry && index == 0) {
        if (gesture.flag(kGestureLatchedDown) && 1 < count) index = 1;
    } else {
        s32 next = index;
        if (gesture.flag(kGestureLatchedUp)) next -= columns;
        if (gesture.flag(kGestureLatchedDown)) next += columns;
        // Moving up past the start lands on the leading entry if there is one, else the index
        // stays. Moving down past the end also stays: with 5 entries in 2 columns, down from 3
        // would be 5, so 3 is kept.
        if (next < 0) next = leadingEntry ? 0 : index;
        if (next >= count) next = index;
        index = next;
    }
    // Shifts the indexes by one so that division yields the row below a leading entry. In two
    // columns entries 1 and 2 become 2 and 3, both in row 1.
    const s32 rowOf = (leadingEntry && index > 0) ? 1 : 0;
    if (!leadingEntry || index > 0) {
        s32 next = index;
        if (gesture.flag(kGestureLatchedLeft)) next -= 1;
        if (gesture.flag(kGestureLatchedRight)) next += 1;
        // Sideways moves may not change rows. The check for next >= 0 is still needed because -1 /
        // 2 truncates to 0, which would pass as row 0.
        if ((next + rowOf) / columns == (index + rowOf) / columns && next >= 0) index = next;
    }
    if (index < 0) index = 0;
    // A last row that is not full lets a right move reach count: with 5 entries in 2 columns, 4
    // goes to 5 in the same row and is brought back to 4 here.
    if (index > count - 1) index = count - 1;

    bool moved = false;
    if (index != current) {
        lists.selectIndex = index;
        Widgets().setCursor(kHudListCursor, static_cast<u32>(kHudListEntry + index), 1, 0);
        Widgets().highlightInRange(kHudListEntry, kHudListEntryRange, static_cast<u32>(kHudListEntry + index));
        m_roster->playCursorSound();
        moved = true;
    }
    lists.scrollSubListTo((leadingEntry && index > 0) ? (index + 1) / columns : index / columns);
    lists.updateSubListScroll();
    return moved;
}

// Reports a sideways pulse without changing the selection. A touch inside the select list claims
// the gesture for that list instead, which also silences later pulses while the mark stands.
bool Battle2D::isSubListSwipe()
{
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    if (lists.list.isTouchInside(panel.isTouching(), x, y)) {
        gesture.setFlag(kGestureStartedInList, 1);
        return false;
    }
    return gesture.flag(kGesturePulse6) && !gesture.flag(kGestureStartedInList) &&
           (gesture.flag(kGestureLatchedLeft) || gesture.flag(kGestureLatchedRight));
}

// Matches the navigator signature of pickSelectList; arg must be the Battle2D. Keys are turned
// into a decidedId, so they take the same route as a touch on the widget.
void Battle2D::padNavigate(CTouchWidgetMng* manager, void* arg)
{
    Battle2D* hud = static_cast<Battle2D*>(arg);
    const u16 repeat = ds::CPad::instance().getRepeat();
    if (repeat & ds::kPadDirections) {
        const s32 before = manager->getFocusedId();
        // The battle's lists stand in one column: UP and DOWN move along them.
        constexpr s32 kUpDown = 0;
        manager->navigateList(0, false, kUpDown);
        const s32 after = manager->getFocusedId();
        // Written only when the focus really moved. Deciding the entry already selected counts as
        // a confirmation in touchListEntry, so a direction key held at the end of the list would
        // otherwise confirm it.
        if (after != before) manager->decidedId = after;
    } else if ((repeat & (ds::kPadL | ds::kPadR)) && !hud->escape.isHeld() &&
               manager->findWidget(kButtonSwitch) != nullptr) {
        manager->decidedId = kButtonSwitch;
    }
}

void Battle2D::createFighterTouchAreas()
{
    // The whole id range goes first, so fighters that no longer exist leave no area behind.
    Widgets().deleteWidget(kFighterAreaFirst, kFighterAreaRange);
    // One rectangle serves the whole loop because FighterRect leaves parts of it unchanged for
    // some fighters.
    TouchRect r;
    for (s32 id = 0; id < kFighterSlots; ++id) {
        const HudRoster::Fighter f = m_roster->byId(id);
        if (!f.exists) continue;
        FighterRect(f, &r);
        Widgets().createWidget(kFighterAreaFirst + id, r.cx - r.w / 2, r.cy - r.h / 2, r.w, r.h, 3, 0, kTwFrame);
    }
}

// Leaves -1 in both fields without a tap, and kNoFighterHit with kind -1 for a miss. Where
// rectangles overlap, the lowest id looked up wins.
void Battle2D::pickFighterByTouch()
{
    tapPickId = -1;
    tapPickKind = -1;
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    if (!panel.isTapped()) return;
    if (m_game->showTouchAreas()) createFighterTouchAreas();
    tapPickId = kNoFighterHit;
    s16 x = 0, y = 0;
    panel.getPoint(&x, &y);
    TouchRect r;
    for (s32 id = 0; id < kFighterSlots; ++id) {
        const HudRoster::Fighter f = m_roster->byId(id);
        if (!f.exists) continue;
        FighterRect(f, &r);
        const s32 left = r.cx - r.w / 2, top = r.cy - r.h / 2;
        // The right and bottom edges are exclusive: a player centred on x 100 with width 50 is hit
        // from 75 to 124.
        if (x >= left && x < left + r.w && y >= top && y < top + r.h) {
            tapPickId = f.id;
            tapPickKind = f.kind;
            return;
        }
    }
}

void Battle2D::hideWindowGroup53() { Widgets().deleteWidget(kFighterAreaFirst, kFighterAreaRange); }

void Battle2D::updateEscapeKeys()
{
    const ds::CPad& pad = ds::CPad::instance();
    escape.update((pad.getTrigger() & ds::kPadR) != 0, (pad.getHold() & ds::kPadL) != 0,
                  (pad.getHold() & ds::kPadR) != 0);
}

bool Battle2D::isButtonTriggered(s32 kind) const
{
    const ds::CPad& pad = ds::CPad::instance();
    const s32 chosen = Widgets().decidedId;
    switch (kind) {
    case 1: return (pad.getTrigger() & ds::kPadR) != 0;
    case 2: return (pad.getTrigger() & ds::kPadY) != 0;
    // The back button, or a key of the cancel mask (the decide keys decide on their release).
    case 4: return chosen == kButtonConfirm || (pad.getTrigger() & Widgets().cancelKeyMask) != 0;
    case 6: return chosen == kButtonSwitch;
    case 7: return chosen == kButtonAll;
    default: return false;
    }
}

}  // namespace btl
