/*
 * Runs the battle item menu of one fighter over two pages: the usable items, headed by an entry
 * that leads to the weapons, and the weapons for one hand. setCharacter comes first, buildItemList
 * fills the item page, and update then handles one frame of whichever page is current. Outcomes
 * are left in members such as m_entryChosen, m_backRequested and m_resultFlags. Both pages use the
 * same sub-list window and entry widgets, so one is closed before the other is built. Going back
 * from the weapons only reserves the item page, and switchToReserved opens it.
 */
#include "user/battle/command/lists/battle_item_drawer.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/command/lists/list_layout.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_item_drawer";
constexpr const char* kVectorSrc = "system/ds/utility/ds_util";
constexpr s32 kItemTopY = 102;
constexpr s32 kLeadingX = 2, kLeadingY = 62, kLeadingWidth = 458;
constexpr s32 kLeadingTextX = 231, kLeadingTextY = 82;
constexpr u32 kCentredOrigin = 0x6012;
constexpr s32 kEquipListY = 100, kEquipListHeight = 124;
constexpr s32 kBandY = 60, kBandHeight = 40;
constexpr s32 kHandY = 62, kHandHeight = 36;
constexpr s32 kHandCursorX[2] = {26, 255};
constexpr s32 kHandCursorY = 74;
constexpr s32 kBandHeadingY = 78, kBandNameY = 80;
constexpr u32 kHeadingOrigin = 0x10C;
constexpr u32 kBandNameOrigin = 0x49;
constexpr u8 kBandWeapon0 = 2;  // band entry kinds 2 and 3 name the weapons of hands 0 and 1
constexpr s32 kBandNameClearWidth = 200, kBandNameClearHeight = 16;
constexpr s32 kMaxListed = 256;
constexpr s32 kCompareWidth = 480, kCompareHideWidth = 384, kCompareHeight = 16;
constexpr u32 kCompareOrigin = 0x0A, kCompareValueOrigin = 0x22, kCompareMarkerOrigin = 0x12;
constexpr s32 kCompareValueDx = 96, kCompareMarkerDx = 104, kComparePreviewDx = 112;
constexpr s32 kColourHigher = 4, kColourLower = 3;

// Pads with spaces to a width of three so that the numbers line up: 7 becomes two spaces and a 7.
// Longer numbers keep all their digits.
void threeDigits(s32 value, char16_t out[16])
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%3d", value);
    u32 i = 0;
    // Stops one short of the buffer, so the terminator written after the loop has a place.
    for (; i + 1 < sizeof digits && digits[i] != 0; ++i) out[i] = static_cast<char16_t>(digits[i]);
    out[i] = 0;
}
}  // namespace

// Moves the focus in a list where entry 0 fills the first row alone and the others stand in pairs,
// odd ones on the left and even ones on the right. The count includes entry 0, and an empty list
// returns the entry unchanged.
s32 navigateItemEntry(s32 entry, s32 direction, s32 count)
{
    const s32 last = count - 1;
    if (last < 0) return entry;
    switch (direction) {
    case CommandListHud::kPadDown: {
        if (entry == 0) return last >= 1 ? 1 : 0;
        // A step of two keeps the column. Running off the end wraps to entry 0 from either of the
        // last two entries: with a count of 6, entry 4 gives 6 - 6 = 0 and entry 5, stepping by
        // one, gives the same.
        s32 next = entry + (entry == last ? 1 : 2);
        if (next > last) next -= count;
        return next;
    }
    case CommandListHud::kPadUp: {
        if (entry == 0) return last;
        // Entry 1 needs its own case, since a step of two would skip the leading entry. Entry 2
        // reaches 0 by the normal step.
        if (entry == 1) return 0;
        s32 next = entry - 2;
        if (next < 0) next += count;
        return next;
    }
    case CommandListHud::kPadLeft:
    case CommandListHud::kPadRight:
        if (entry == 0) return direction == CommandListHud::kPadLeft ? last : 0;
        // Both keys just change the column: 4 goes to 3 and 3 goes to 4. An odd last entry has no
        // partner and stays.
        if (entry % 2 == 0) return entry - 1;
        return entry == last ? entry : entry + 1;
    default: return entry;
    }
}

s32 itemListTopFor(s32 entry, s32 top, s32 regionHeight, s32 entryHeight, s32 count)
{
    const s32 last = count - 1;
    s32 rows = entryHeight > 0 ? regionHeight / entryHeight : 0;
    // A region lower than one entry still counts as one row.
    if (rows == 0) rows = 1;
    // Row r holds entries 2r - 1 and 2r, so a list scrolled to row 3 begins with entry 5. Row 0
    // gives -1, which no entry lies below, so nothing scrolls up from there.
    const s32 firstVisible = 2 * (top / entryHeight) - 1;
    s32 lastVisible = firstVisible + 2 * rows - 2;
    if (lastVisible > last) lastVisible = last;
    // Scrolls up by whole rows, rounded up. From row 3, entry 2 needs (5 - 2 + 1) / 2 = 2 rows and
    // ends at row 1, which holds entries 1 and 2.
    if (entry < firstVisible) return top - ((firstVisible - entry + 1) / 2) * entryHeight;
    if (entry > lastVisible) return top + ((entry - lastVisible + 1) / 2) * entryHeight;
    return top;
}

void BattleItemDrawer::setCharacter(s32 characterId, BattlePlayer* player)
{
    // A null player halts before any state changes. The pointer is kept for later frames, so the
    // player has to stay alive as long as the menu is used.
    if (!player) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Setting Player\n");
    m_characterId = characterId;
    m_player = player;
    m_page = kItemPage;
    m_reserved = -1;
    m_listHand = -1;
    m_handMode = false;
    m_pendingChosen = 0;
    m_services.lists->setWeaponPageShown(false);
}

void BattleItemDrawer::pushItem(s32 id)
{
    // The array has a fixed size, so a full one halts instead of writing past its end.
    if (m_itemCount >= kItemCapacity) OS_PanicHalt(kVectorSrc, __LINE__, "vector size over.");
    m_items[m_itemCount++] = static_cast<s16>(id);
}

void BattleItemDrawer::buildItemList(bool keep)
{
    CommandListHud& hud = *m_services.lists;
    const CommandData& data = *m_services.data;
    // Saved now because the loop below overwrites the selection.
    const s32 previous = m_itemSelected;
    hud.resetSelectList();
    m_itemCount = 0;
    m_itemSelected = -1;
    hud.addWidget(kListEntryWidget, kLeadingX, kLeadingY, kLeadingWidth, kEntryHeight, kEntryWidgetFlags);
    hud.drawMessage(kLeadingMessage, kLeadingTextX, kLeadingTextY, kCentredOrigin, 1);
    s32 cursor = 0;
    s32 id = 0, count = 0;
    for (s32 i = 0; data.bagEntry(i, &id, &count); ++i) {
        const s32 flags = data.consumableFlags(id);
        // Negative flags are rejected before the bit test, because a value such as -1 has that bit
        // set as well.
        if (flags < 0 || (flags & 2) == 0) continue;
        // This one item is listed for characters 1 and 14 only.
        if (id == kRestrictedItem && m_characterId != 1 && m_characterId != 14) continue;
        // Taken before the push, so n is the new item's index. It sets the place in the grid: item
        // 3 goes in the right column of the second item row.
        const s32 n = m_itemCount;
        pushItem(id);
        const s32 x = 2 + kTwoColumnWidth * (n % 2);
        const s32 y = kItemTopY + kEntryHeight * (n / 2);
        // The first widget id belongs to the leading entry, so item n uses the id after it plus n.
        hud.addWidget(kListEntryWidget + 1 + n, x, y, kTwoColumnWidth, kEntryHeight, kEntryWidgetFlags);
        hud.drawMessage(data.nameMessage(id), x + kNameDx, y + kTextDy, kNameOrigin, 1);
        hud.drawNumber(count, x + kCountDx, y + kTextDy, kCountOrigin, 1);
        if (n == 0) m_itemSelected = id;
        // The cursor counts the leading entry too: item 2 is entry 3. If the former item is no
        // longer listed the cursor stays at 0.
        if (keep && id == previous) cursor = n + 1;
    }
    const s32 n = m_itemCount;
    // The height is the pairs rounded up plus the leading row: five items need 3 + 1 = 4 rows.
    hud.openSubList(0, kListBandY, kScreenWidth, kListBandHeight, ((n + 1) / 2 + 1) * kEntryHeight, true);
    hud.setSubListLayout(n, 2, kEntryHeight);
    if (!keep) {
        m_itemSelected = -1;
        return;
    }
    m_itemSelected = previous;
    hud.focusEntry(cursor);
    // Puts the focused entry's row at the top: entry 3 gives (3 - 1) / 2 + 1 = 2 rows of scroll.
    // The leading entry needs none.
    if (cursor > 0) hud.setListTop(((cursor - 1) / 2 + 1) * kEntryHeight);
}

void BattleItemDrawer::update()
{
    if (m_page == kItemPage) {
        updateItemPage();
    } else if (m_page == kWeaponPage) {
        updateWeaponPage();
    }
}

void BattleItemDrawer::navigateItemPad(s32 direction)
{
    CommandListHud& hud = *m_services.lists;
    // The leading entry is not in m_items but takes part in the navigation, hence the extra one.
    const s32 count = m_itemCount + 1;
    const s32 entry = hud.selectIndex();
    const s32 next = navigateItemEntry(entry, direction, count);
    hud.focusEntry(next);
    const s32 top = hud.listTop();
    const s32 newTop = itemListTopFor(next, top, hud.listRegionHeight(), kEntryHeight, count);
    if (newTop != top) hud.setListTop(newTop);
}

void BattleItemDrawer::updateItemPage()
{
    CommandListHud& hud = *m_services.lists;
    // The pad goes first, so a confirm in the same frame acts on the entry just moved to.
    if (const s32 dir = hud.padDirection(); dir != CommandListHud::kPadNone) navigateItemPad(dir);
    if (!hud.swipeSubList(true) && hud.isEntryConfirmed()) {
        if (hud.selectIndex() == 0) {
            // The weapon page opens on the hand the fighter attacks with, or on hand 0 if the
            // answer is negative.
            const s32 hand = m_services.body->attackHand(*m_player);
            m_requestedHand = hand < 0 ? 0 : hand;
            openWeaponPage();
            hud.playSystemSound(CommandSounds::kConfirm);
        } else {
            // Only the choice is signalled here; selectAt turns an index into the item's id.
            m_entryChosen = true;
        }
        return;
    }
    if (hud.isBackTriggered()) m_backRequested = true;
}

// Stores and returns the id at a list index. On the item page index 1 is the first item, since 0
// is the leading entry, while on the weapon page index 0 is the first weapon. An index out of
// range, or a call in hand mode, returns 0 and keeps the old selection.
s32 BattleItemDrawer::selectAt(s32 index)
{
    if (m_page == kItemPage) {
        if (index < 1 || index > m_itemCount) return 0;
        m_itemSelected = m_items[index - 1];
        return m_itemSelected;
    }
    if (m_handMode || index < 0 || index >= m_weaponCount) return 0;
    m_weaponSelected = m_weapons[index];
    return m_weaponSelected;
}

s32 BattleItemDrawer::getSelectedId() const
{
    if (m_page == kItemPage) return m_itemSelected;
    return m_handMode ? 0 : m_weaponSelected;
}

void BattleItemDrawer::openWeaponPage()
{
    // The page must not be open already; opening it twice halts.
    if (m_page == kWeaponPage) OS_PanicHalt(kSrc, __LINE__, "\nMiss!! Invaid Sequense.\n");
    CommandListHud& hud = *m_services.lists;
    m_page = kWeaponPage;
    m_listHand = -1;
    m_lastComparedIndex = 0;
    m_handMode = false;
    hud.closeSubList(kListCloseY, kListCloseHeight);
    hud.addWidget(kBandWidget, 0, kBandY, kScreenWidth, kBandHeight, 3);
    hud.addWidget(kHandWidget[0], 2, kHandY, kTwoColumnWidth, kHandHeight, 0x100);
    hud.addWidget(kHandWidget[1], 231, kHandY, kTwoColumnWidth, kHandHeight, 0x100);
    hud.resetSelectList();
    m_weaponCount = 0;
    m_weaponSelected = -1;
    // Set before the list is built, because buildWeaponList reads it to find the held weapon and
    // what the hand can take.
    m_listHand = m_requestedHand == -2 ? 0 : m_requestedHand;
    hud.closeSubList(kEquipListY, kEquipListHeight);
    buildWeaponList();
    hud.focusEntry(0);
    // Needs the finished weapon list, as it takes its candidate from there. The drawing itself
    // waits for drawCompare below.
    setUpCompare(0);
    m_bandHand = m_listHand;
    placeHandCursor();
    // Forgets what the band showed before, so the refresh that follows draws all of it.
    resetBand();
    refreshBand();
    drawCompare();
    hud.setWeaponPageShown(true);
}

void BattleItemDrawer::placeHandCursor()
{
    m_services.lists->placeItemHand(kHandCursorX[m_bandHand == 1 ? 1 : 0], kHandCursorY);
}

void BattleItemDrawer::resetBand()
{
    for (s32 i = 0; i < kBandEntries; ++i) {
        m_band[i] = BandEntry{};
        m_band[i].column = static_cast<u8>(i);
        m_band[i].kind = static_cast<u8>(i);
    }
    m_bandInitialised = false;
}

void BattleItemDrawer::refreshBand()
{
    CommandListHud& hud = *m_services.lists;
    if (!m_bandInitialised) {
        for (BandEntry& e : m_band) e.dirty = true;
        m_bandInitialised = true;
    }
    for (BandEntry& e : m_band) {
        // Headings are drawn only when marked dirty. Weapon names are instead compared with what
        // was last shown, so a change of equipment appears without anyone marking it.
        if (e.kind < kBandWeapon0) {
            if (e.dirty) {
                const s32 message = e.kind == 0 ? kHand0Message : kHand1Message;
                hud.drawMessage(message, kHandCursorX[0] + kTwoColumnWidth * e.column, kBandHeadingY, kHeadingOrigin,
                                e.colour);
                e.shownMessage = message;
                e.shownColour = e.colour;
            }
            e.dirty = false;
            continue;
        }
        s32 item = m_services.data->handItem(*m_player, e.kind - kBandWeapon0);
        // An empty hand is shown under the name of the bare-hand item.
        if (item < 0) item = kBareHand;
        if (!m_services.data->isItem(item)) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Not Find Equip Item. ID:%d\n", item);
        const s32 message = m_services.data->nameMessage(item);
        // Weapon entries have columns 2 and 3, which are brought back to 0 and 1 so that each name
        // stands under its hand's heading.
        const s32 x = kHandCursorX[0] + kTwoColumnWidth * (e.column - kBandWeapon0);
        if (message != e.shownMessage || e.colour != e.shownColour) {
            // A name shown before goes first.
            if (e.shownMessage >= 0) hud.clearText(0, x, kBandNameY, kBandNameClearWidth, kBandNameClearHeight);
            hud.drawMessage(message, x, kBandNameY, kBandNameOrigin, e.colour);
            e.shownMessage = message;
            e.shownColour = e.colour;
        }
        e.dirty = false;
    }
}

void BattleItemDrawer::clearBand()
{
    m_services.lists->clearText(0, 0, kBandY, kScreenWidth, kBandHeight);
    // With -1 stored, the next refresh draws the weapon names again and does not try to erase an
    // old one first.
    for (BandEntry& e : m_band) e.shownMessage = e.shownColour = -1;
}

// Only notes which weapon to compare; drawCompare does the work later. An index outside the list,
// such as 0 in an empty one, hides the comparison and drops the selection.
void BattleItemDrawer::setUpCompare(s32 index)
{
    if (index < 0 || index >= m_weaponCount) {
        hideCompare();
        m_weaponSelected = -1;
        return;
    }
    m_comparedEntry = index;
    m_compareCandidate = m_weapons[index];
    m_compareDue = true;
}

void BattleItemDrawer::drawCompare()
{
    if (!m_compareDue) return;
    // Cleared before the work, so each request is tried once. If compareValues then fails, nothing
    // is redrawn until another comparison is set up.
    m_compareDue = false;
    if (!m_player) return;
    s32 current[2] = {}, preview[2] = {};
    if (!m_services.data->compareValues(*m_player, m_listHand, m_compareCandidate, current, preview)) return;
    CommandListHud& hud = *m_services.lists;
    hud.clearText(kCompareCanvas, kCompareX[0], kCompareY, kCompareWidth, kCompareHeight);
    for (s32 k = 0; k < 2; ++k) {
        const s32 x = kCompareX[k];
        char16_t text[16];
        hud.drawMessageOn(kCompareCanvas, kCompareLabels[k], x, kCompareY, kCompareOrigin, 1);
        threeDigits(current[k], text);
        hud.drawStringOn(kCompareCanvas, text, x + kCompareValueDx, kCompareY, kCompareValueOrigin, 1);
        // An unchanged value is shown once. Otherwise the marker and the new value follow: from
        // 12, a preview of 15 is drawn in colour 4 and one of 9 in colour 3.
        if (preview[k] == current[k]) continue;
        hud.drawMessageOn(kCompareCanvas, kCompareMarker, x + kCompareMarkerDx, kCompareY, kCompareMarkerOrigin, 1);
        // The sign is dropped from the text only; the colour still depends on the signed value.
        threeDigits(preview[k] < 0 ? -preview[k] : preview[k], text);
        hud.drawStringOn(kCompareCanvas, text, x + kComparePreviewDx, kCompareY, kCompareOrigin,
                         preview[k] > current[k] ? kColourHigher : kColourLower);
    }
}

void BattleItemDrawer::hideCompare()
{
    m_compareDue = false;
    m_services.lists->hideCompareMarkers();
    // A negative entry means the comparison was already hidden, so the canvas is not cleared
    // again. The pending draw and the markers are cancelled in either case.
    if (m_comparedEntry < 0) return;
    m_comparedEntry = -1;
    m_services.lists->clearText(kCompareCanvas, kCompareX[0], kCompareY, kCompareHideWidth, kCompareHeight);
}

void BattleItemDrawer::buildWeaponList()
{
    CommandListHud& hud = *m_services.lists;
    const CommandData& data = *m_services.data;
    m_weaponCount = 0;
    const s32 held = data.handItem(*m_player, m_listHand);
    s32 id = 0, count = 0;
    // The scan ends when bagEntry fails, or after 256 * 4 = 1024 entries at the latest.
    for (s32 i = 0; data.bagEntry(i, &id, &count) && i < kMaxListed * 4; ++i) {
        // The weapon already in this hand is left out, as choosing it would change nothing.
        if (count <= 0 || id == held || !data.canEquip(*m_player, m_listHand, id)) continue;
        if (m_weaponCount >= kWeaponCapacity) OS_PanicHalt(kVectorSrc, __LINE__, "vector size over.");
        const s32 n = m_weaponCount;
        m_weapons[m_weaponCount++] = static_cast<s16>(id);
        const s32 x = 2 + kTwoColumnWidth * (n % 2);
        const s32 y = kItemTopY + kEntryHeight * (n / 2);
        hud.addWidget(kListEntryWidget + n, x, y, kTwoColumnWidth, kEntryHeight, kEntryWidgetFlags);
        hud.drawMessage(data.nameMessage(id), x + kNameDx, y + kTextDy, kNameOrigin, 1);
        hud.drawNumber(count, x + kCountDx, y + kTextDy, kCountOrigin, 1);
    }
    if (held >= 0) {
        if (m_weaponCount >= kWeaponCapacity) OS_PanicHalt(kVectorSrc, __LINE__, "vector size over.");
        const s32 n = m_weaponCount;
        // A hand that holds something gets one more entry at the end, with id -1 in place of a
        // weapon. It has a widget but no text, and equip accepts it without looking in the bag.
        m_weapons[m_weaponCount++] = -1;
        hud.addWidget(kListEntryWidget + n, 2 + kTwoColumnWidth * (n % 2), kItemTopY + kEntryHeight * (n / 2),
                      kTwoColumnWidth, kEntryHeight, kEntryWidgetFlags);
    }
    // There is no leading row on this page, so five entries need (5 + 1) / 2 = 3 rows.
    hud.openSubList(0, kEquipListY, kScreenWidth, kEquipListHeight, ((m_weaponCount + 1) / 2) * kEntryHeight, false);
    hud.setSubListLayout(m_weaponCount, 2, kEntryHeight);
}

// Moves the pad from the weapon list to the two hands. The comparison goes away because no list
// entry is being considered, and selectAt refuses every index until leaveHandMode.
void BattleItemDrawer::enterHandMode()
{
    m_handMode = true;
    hideCompare();
    m_band[kBandWeapon0].dirty = m_band[kBandWeapon0 + 1].dirty = false;
    m_services.lists->playSystemSound(CommandSounds::kBack);
}

void BattleItemDrawer::leaveHandMode()
{
    m_handMode = false;
    m_services.lists->focusEntry(0);
    // Kept equal to the focused entry, so updateWeaponPage does not set up the same comparison a
    // second time.
    m_lastComparedIndex = 0;
    setUpCompare(0);
    drawCompare();
    m_services.lists->playSystemSound(CommandSounds::kConfirm);
}

void BattleItemDrawer::changeHand()
{
    m_services.lists->closeSubList(kEquipListY, kEquipListHeight);
    // The list hand has to change before the rebuild, which reads it for the held weapon and the
    // equip test.
    m_listHand = m_bandHand;
    buildWeaponList();
    m_services.lists->playSystemSound(CommandSounds::kConfirm);
    m_lastComparedIndex = 0;
    setUpCompare(0);
    drawCompare();
}

void BattleItemDrawer::updateWeaponPage()
{
    CommandListHud& hud = *m_services.lists;
    // A hand picked with the pad in the previous frame goes before the widget manager's choice. It
    // is cleared at once so that it acts for one frame only.
    s32 chosen = m_pendingChosen != 0 ? m_pendingChosen : hud.chosenWidget();
    m_pendingChosen = 0;

    // The pad: in hand mode right and left pick the other hand (next frame); in list mode
    // the widget manager's own grid.
    if (const s32 dir = hud.padDirection(); dir != CommandListHud::kPadNone) {
        if (m_handMode) {
            // Only a press towards the other hand counts; one towards the hand already marked is
            // ignored.
            if (dir == CommandListHud::kPadRight && m_bandHand == 0) m_pendingChosen = kHandWidget[1];
            if (dir == CommandListHud::kPadLeft && m_bandHand == 1) m_pendingChosen = kHandWidget[0];
        } else {
            hud.navigateGrid2();
        }
    }

    // In list mode cancel leads to the hands instead of leaving the page, and the return keeps the
    // back check below from seeing the same frame.
    if (!m_handMode && hud.isCancelTriggered()) {
        enterHandMode();
        return;
    }
    if (m_handMode && hud.isConfirmReleased()) {
        leaveHandMode();
        return;
    }
    if (chosen == kHandWidget[0] || chosen == kHandWidget[1]) {
        m_bandHand = chosen == kHandWidget[0] ? 0 : 1;
        // Picking the other hand lists its weapons. Picking the hand already listed chooses the
        // weapon it holds, provided it is a weapon usable in battle; otherwise the refusal sound
        // plays.
        if (m_bandHand != m_listHand) {
            changeHand();
        } else {
            const s32 item = m_services.data->handItem(*m_player, m_listHand);
            if (item >= 0 && m_services.data->isWeapon(item) && m_services.data->isBattleUsable(item)) {
                m_resultFlags = kEquippedWeaponChosen;
                m_entryChosen = true;
                m_chosenHand = m_listHand;
                m_reopenOnWeaponPage = true;
                hud.playSystemSound(CommandSounds::kConfirm);
            } else {
                hud.playSystemSound(CommandSounds::kRefuse);
            }
        }
        placeHandCursor();
        return;
    }
    if (!hud.swipeSubList(false) && hud.isEntryConfirmed()) {
        if (m_listHand == m_bandHand) equip(hud.selectIndex());
    } else if (hud.isBackTriggered()) {
        hideCompare();
        clearBand();
        hud.closeSubList(kListCloseY, kListCloseHeight);
        hud.hideSubListCursor();
        // The page does not change here. The item page is only reserved, and m_page stays on the
        // weapons until switchToReserved runs.
        m_reserved = kItemPage;
        m_listHand = -1;
        m_handMode = false;
        hud.playSystemSound(CommandSounds::kBack);
        m_backRequested = true;
        return;
    }
    // The comparison is set up again only when the focus has moved, so its text is not redrawn
    // while the cursor rests.
    if (!m_handMode && hud.selectIndex() != m_lastComparedIndex) {
        m_lastComparedIndex = hud.selectIndex();
        setUpCompare(m_lastComparedIndex);
    }
    refreshBand();
    drawCompare();
}

void BattleItemDrawer::equip(s32 index)
{
    if (index < 0 || index >= m_weaponCount) return;
    const s32 id = m_weapons[index];
    // The bag is asked again, because the list was built earlier and the weapon may have run out
    // since. The id -1 is no item and skips the check.
    if (id != -1 && m_services.data->bagCount(id) <= 0) return;
    if (!m_player) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Equip.\n");
    m_services.body->reserveWeapon(*m_player, m_listHand, id);
    m_resultFlags = kWeaponEquipped;
}

void BattleItemDrawer::switchToReserved()
{
    if (m_reserved < 0) OS_PanicHalt(kSrc, __LINE__, "\nMiss! not reserve next Menu.\n");
    const s32 reserved = m_reserved;
    // Cleared before the page opens, so one reservation is used once; a second call without a new
    // one halts.
    m_reserved = -1;
    if (reserved == kItemPage) {
        m_page = kItemPage;
        buildItemList(false);
        m_services.lists->setWeaponPageShown(false);
    } else if (reserved == kWeaponPage) {
        openWeaponPage();
    } else {
        OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invlid ReserveMenu.\n");
    }
}

void BattleItemDrawer::close()
{
    // The page is tested before it is reset below, since only the weapon page has a band and a
    // comparison to erase.
    if (m_page == kWeaponPage) {
        hideCompare();
        clearBand();
    }
    m_page = kItemPage;
    m_reserved = -1;
    m_listHand = -1;
    m_bandHand = 0;
    m_handMode = false;
    m_pendingChosen = 0;
}

}  // namespace btl
