/*
 * Turns the command selection's requests into calls on the battle HUD and widget manager
 * singletons, pad reads and text draws. Nearly all state lives in those singletons; this object
 * keeps only the compare marker sprites and whether they are built. The list focus is held both as
 * the HUD's selectIndex and as the widget manager's cursor, so code that moves it has to keep the
 * two in step. The widget manager has one navigator slot, which the sub-list picking and the pad
 * query each fill with their own function, so the last of them to run decides how the pad moves
 * the focus.
 */
#include "user/battle/command/hud_link/battle_2d_command_hud.h"

#include <cstdio>

#include "system/ds/device/pad/ds_pad.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {
constexpr s32 kCommandTable = 0;
constexpr s32 kCommandButtons = 1;
constexpr s32 kBackButton = 4;
constexpr s32 kItemHandCursor = 17;
constexpr s32 kListCursorPlane = 1;

// The battle HUD must already exist when a method here runs, as the instance pointer is
// dereferenced directly.
Battle2D& Hud() { return *Battle2D::instance(); }
CTouchWidgetMng& Widgets() { return CTouchWidgetMng::instance(); }

// The sub-list's pad navigation over its columns; a moved focus becomes the decided entry.
void NavigateSubList(CTouchWidgetMng* manager, void* arg)
{
    // The argument points at the sub-list's own column count, so a later layout change is followed
    // without installing the navigator again.
    const s32 columns = *static_cast<const s32*>(arg);
    if ((ds::CPad::instance().getRepeat() & ds::kPadDirections) == 0) return;
    const s32 before = manager->getFocusedId();
    manager->navigateGrid(0, false, columns);
    const s32 after = manager->getFocusedId();
    // Only a real move decides an entry. A press that leaves the focus in place keeps decidedId as
    // it was.
    if (after != before) manager->decidedId = after;
}

// The item pages move their list cursor themselves. With no navigator installed the widget
// manager runs its own list navigation, which would move the cursor a second time on the same
// key (from the page's second entry, past a two-entry list's end, back to the first): this
// one leaves the cursor where the page put it.
void KeepListCursor(CTouchWidgetMng*, void*) {}
}  // namespace

// ---- CommandHud

void Battle2DCommandHud::pollEscapeKeys() { Hud().updateEscapeKeys(); }
bool Battle2DCommandHud::isButtonTriggered(s32 kind) const { return Hud().isButtonTriggered(kind); }
bool Battle2DCommandHud::isSwitchPressed() const { return (ds::CPad::instance().getTrigger() & ds::kPadX) != 0; }
bool Battle2DCommandHud::isSubListSwipe() { return Hud().isSubListSwipe(); }
bool Battle2DCommandHud::isWeaponPageShown() const { return Hud().weaponPageShown != 0; }

void Battle2DCommandHud::pickFighterByTouch(s32* id, s32* kind)
{
    // The HUD leaves its pick in tapPickId and tapPickKind, so this call has to come before both
    // reads.
    Hud().pickFighterByTouch();
    *id = Hud().tapPickId;
    *kind = Hud().tapPickKind;
}

void Battle2DCommandHud::highlightStatusRow(s32 position) { Hud().highlightStatusRow(position); }
void Battle2DCommandHud::clearStatusRowHighlight(bool all) { Hud().clearStatusRowHighlight(all); }

void Battle2DCommandHud::closeButtonsAndSubList()
{
    Hud().hideButtons(kCommandButtons);
    Hud().lists.closeSubListIfOpen();
}

// A missing icon also gives false, so the caller cannot tell it from a slide that returned false.
bool Battle2DCommandHud::slideAutoIconIn() { return Hud().autoIcon && Hud().autoIcon->slideIn(); }
bool Battle2DCommandHud::slideAutoIconOut() { return Hud().autoIcon && Hud().autoIcon->slideOut(); }

void Battle2DCommandHud::placeCurrentCursor(s32 x, s32 y, bool shown)
{
    // The position is one packed word with y in the high half and x in the low 16 bits. The mask
    // keeps the sign bits of a negative x out of y: x = -1, y = 2 gives 0x0002FFFF. Hiding the
    // cursor leaves its last position in place.
    if (shown) Hud().currentCursor.setPosition(static_cast<s32>((static_cast<u32>(y) << 16) | (static_cast<u32>(x) & 0xFFFF)));
    Hud().currentCursor.setActive(shown);
}

void Battle2DCommandHud::hideHandCursors() { Hud().hideAllHandCursors(); }
void Battle2DCommandHud::hideScrollArrows() { Hud().setScrollArrowsShown(false); }

void Battle2DCommandHud::setCommandTable(const s32* ids, const s32* enabled, s32 count, bool fresh, bool redraw)
{
    HudLists& lists = Hud().lists;
    // The ids and enabled flags are parallel arrays of count entries. The count is narrowed to u8,
    // so it must stay below 256.
    lists.setSelectEntries(static_cast<u8>(count), kCommandTable, ids);
    lists.setSelectFlags(static_cast<u8>(count), false, enabled);
    // A fresh table also returns the selection to row 0, while a redraw keeps the row. If both
    // flags are set fresh wins, and with neither the entries are stored without a draw here.
    if (fresh) {
        lists.drawSelectList(false);
        lists.selectIndex = 0;
    } else if (redraw) {
        lists.drawSelectList(true);
    }
}

void Battle2DCommandHud::selectCommand(s32 command, s32 row)
{
    HudLists& lists = Hud().lists;
    lists.list.table = kCommandTable;
    lists.drawSelectList(false);
    bool listed = false;
    // A command that is not among the shown rows is replaced by the entry at the given row, if
    // that row exists. With shown ids 5, 9, 7, command 4 and row 1 select 9. A negative row means
    // there is no fallback, and the command is passed on as it came.
    for (s32 i = 0; i < lists.list.shownCount() && !listed; ++i) listed = lists.list.idAt(i) == command;
    if (!listed && row >= 0 && row < lists.list.shownCount()) command = lists.list.idAt(row);
    lists.selectListId(command);
    lists.scrollSelectList(false);
    // Copied after the selection and the scroll, so commandRow reports the row where the cursor
    // ended up.
    lists.selectIndex = lists.list.cursor;
}

s32 Battle2DCommandHud::pickCommand()
{
    // A frame that counts as a swipe picks nothing, so dragging the list does not also choose a
    // command.
    if (Hud().swipeSelectList()) return -1;
    return Hud().lists.pickSelectList(false, &Battle2D::padNavigate, &Hud());
}

s32 Battle2DCommandHud::tappedCommand()
{
    // The selected id is reported only on a frame with a tap; otherwise the answer is -1 even
    // though an entry may be selected.
    if (Hud().getGesture(kGestureTap) == 0) return -1;
    return Hud().lists.getSelectedId();
}

s32 Battle2DCommandHud::commandRow() const { return Hud().lists.selectIndex; }

s32 Battle2DCommandHud::cursorCommand() const
{
    const s32 id = Hud().lists.getSelectedId();
    // Zero and negative ids both come back as 0, which gives the caller a single value for no
    // command.
    return id > 0 ? id : 0;
}

s32 Battle2DCommandHud::pickSubListEntry()
{
    HudLists& lists = Hud().lists;
    // Installed on each call because padDirection puts its own function in the same slot.
    Widgets().navigator = &NavigateSubList;
    Widgets().navigatorArg = &lists.subList.columns;
    if (Hud().swipeSubList(false)) return -1;
    // The result is a position in the list, not the id of what the entry stands for.
    if (lists.touchListEntry(false) || Hud().isTapConfirmed()) return lists.selectIndex;
    return -1;
}

void Battle2DCommandHud::closeSubList(s32 y, s32 height) { Hud().lists.closeSubList(y, height); }
void Battle2DCommandHud::clearSelectList() { Hud().lists.clearSelectList(); }

// ---- CommandListHud

void Battle2DCommandHud::resetSelectList() { Hud().lists.resetSelectList(); }

void Battle2DCommandHud::openSubList(s32 x, s32 y, s32 width, s32 height, s32 contentHeight, bool withCursor)
{
    Hud().lists.openSubList(x, y, width, height, contentHeight, withCursor);
}

void Battle2DCommandHud::setSubListLayout(s32 count, s32 columns, s32 itemHeight)
{
    Hud().lists.setSubListLayout(count, columns, itemHeight);
}

void Battle2DCommandHud::hideSubListCursor() { Hud().lists.hideSubListCursor(); }

void Battle2DCommandHud::addWidget(s32 id, s32 x, s32 y, s32 width, s32 height, u32 flags)
{
    Widgets().createWidget(id, x, y, width, height, 1, 0, flags);
}

void Battle2DCommandHud::drawMessage(s32 message, s32 x, s32 y, u32 originFlags, s32 colour)
{
    m_text.drawMessage(HudTextStyle{0, 0, static_cast<u32>(colour), originFlags}, x, y, static_cast<u32>(message));
}

void Battle2DCommandHud::drawNumber(s32 value, s32 x, s32 y, u32 originFlags, s32 colour)
{
    // An s32 takes at most 11 characters with its sign, so 16 leave room for the terminator. The
    // digits are plain ASCII and widen one to one, and the zeroed text array ends the string.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t text[16] = {};
    for (u32 i = 0; i < sizeof digits && digits[i] != 0; ++i) text[i] = static_cast<char16_t>(digits[i]);
    m_text.drawString(HudTextStyle{0, 0, static_cast<u32>(colour), originFlags}, x, y, text);
}

void Battle2DCommandHud::clearText(s32 canvas, s32 x, s32 y, s32 width, s32 height)
{
    m_text.clearArea(HudTextStyle{static_cast<u32>(canvas), 0, 1, 0}, x, y, width, height);
}

void Battle2DCommandHud::drawMessageOn(s32 canvas, s32 message, s32 x, s32 y, u32 originFlags, s32 colour)
{
    m_text.drawMessage(HudTextStyle{static_cast<u32>(canvas), 0, static_cast<u32>(colour), originFlags}, x, y,
                       static_cast<u32>(message));
}

void Battle2DCommandHud::drawStringOn(s32 canvas, const char16_t* text, s32 x, s32 y, u32 originFlags, s32 colour)
{
    m_text.drawString(HudTextStyle{static_cast<u32>(canvas), 0, static_cast<u32>(colour), originFlags}, x, y, text);
}

void Battle2DCommandHud::focusEntry(s32 index)
{
    // The HUD's index, the widget cursor and the highlight are set together so that touch, pad and
    // drawing agree on the entry. Entry 3 is the widget kHudListEntry + 3.
    Hud().lists.selectIndex = index;
    Widgets().setCursor(kHudListCursor, static_cast<u32>(kHudListEntry + index), kListCursorPlane, 0);
    Widgets().highlightInRange(kHudListEntry, kHudListEntryRange, static_cast<u32>(kHudListEntry + index));
}

s32 Battle2DCommandHud::selectIndex() const { return Hud().lists.selectIndex; }
void Battle2DCommandHud::setListTop(s32 top) { Widgets().setListTop(top); }
s32 Battle2DCommandHud::listTop() const { return Widgets().listOffset; }
s32 Battle2DCommandHud::listRegionHeight() const { return Widgets().listHeight; }

void Battle2DCommandHud::placeItemHand(s32 x, s32 y) { Hud().placeHandCursor(kItemHandCursor, x, y); }

void Battle2DCommandHud::buildCompareMarkers() { buildCompareMarkersFrom(Hud().topWindow.marker); }

void Battle2DCommandHud::buildCompareMarkersFrom(const sys2d::Sprite3d& from)
{
    // Drops the sprites of an earlier build first, so building twice does not copy over live ones.
    releaseCompareMarkers();
    for (s32 k = 0; k < kCompareMarkers; ++k) {
        sys2d::Sprite3d& s = compareMarker[k];
        hudCopySprite(s, from, kCompareMarkerPriority, from.bgPriority);
        // The copies start hidden and with their animation stopped, each fixed on its own cell. No
        // method of this class shows them; that is left to the user of the public array.
        hudSetShown(s, false);
        s.setAnimPlaying(false);
        s.setCell(kCompareMarkerCells[k]);
    }
    m_markersBuilt = true;
}

void Battle2DCommandHud::releaseCompareMarkers()
{
    // The flag makes a repeated release do nothing, which matters because a rebuild and the
    // destructor both come through here.
    if (!m_markersBuilt) return;
    for (sys2d::Sprite3d& s : compareMarker) hudDropSprite(s);
    m_markersBuilt = false;
}

void Battle2DCommandHud::hideCompareMarkers()
{
    if (!m_markersBuilt) return;
    for (sys2d::Sprite3d& s : compareMarker) hudSetShown(s, false);
}
void Battle2DCommandHud::setWeaponPageShown(bool shown) { Hud().weaponPageShown = shown ? 1 : 0; }

s32 Battle2DCommandHud::padDirection() const
{
    // The lists move their cursor themselves: the widget manager's own navigation stays off
    // (the HUD removes the navigator with its widgets).
    Widgets().navigator = &KeepListCursor;
    Widgets().navigatorArg = &Hud();
    const u16 repeat = ds::CPad::instance().getRepeat();
    // The directions are tested in a fixed order, so a diagonal yields one answer: up and right
    // held together report kPadUp.
    if (repeat & ds::kPadUp) return kPadUp;
    if (repeat & ds::kPadDown) return kPadDown;
    if (repeat & ds::kPadLeft) return kPadLeft;
    if (repeat & ds::kPadRight) return kPadRight;
    return kPadNone;
}

bool Battle2DCommandHud::swipeSubList(bool leadingEntry) { return Hud().swipeSubList(leadingEntry); }

bool Battle2DCommandHud::isEntryConfirmed() { return Hud().lists.touchListEntry(false) || Hud().isTapConfirmed(); }

bool Battle2DCommandHud::isBackTriggered() const { return Hud().isButtonTriggered(kBackButton); }
s32 Battle2DCommandHud::chosenWidget() const { return Widgets().decidedId; }

bool Battle2DCommandHud::isCancelTriggered() const
{
    return (ds::CPad::instance().getTrigger() & Widgets().cancelKeyMask) != 0;
}

bool Battle2DCommandHud::isConfirmReleased() const
{
    // Confirm counts when the key is let go, while cancel counts when it is pressed, so holding
    // confirm down has no effect yet.
    return (ds::CPad::instance().getRelease() & Widgets().decideKeyMask) != 0;
}

s32 Battle2DCommandHud::navigateGrid2()
{
    const s32 before = Widgets().getFocusedId();
    Widgets().navigateGrid2(0, false);
    const s32 after = Widgets().getFocusedId();
    // A focus that stayed put is reported as -1. After a move the widget id goes to decidedId,
    // where chosenWidget reads it, and the caller gets the list index: widget kHudListEntry + 4
    // returns 4.
    if (after == before) return -1;
    Widgets().decidedId = after;
    return after - kHudListEntry;
}

void Battle2DCommandHud::playSystemSound(s32 n)
{
    // The sounds pointer may be null, in which case the list stays silent.
    if (m_sounds) m_sounds->playSystem(n);
}

}  // namespace btl
