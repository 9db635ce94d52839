// The list the item command opens: the item page (battle-usable consumables two a row under
// a leading entry that opens the weapon page), the weapon page (the two hands in a band, a
// hand mode to choose between them, and the held weapon usable as an item) and, shown with
// it, the equipment page (the bag weapons the hand can take and an empty entry).
#pragma once

#include "platform/base/types.h"
#include "user/battle/command/services/command_services.h"

namespace btl {

// Pad navigation of the item page: entry 0 is the leading entry alone on row 0, row r >= 1
// holds entries 2r - 1 and 2r. The new entry for a direction, count = all entries.
s32 navigateItemEntry(s32 entry, s32 direction, s32 count);
// The list top (in points) that brings an entry into view, given the current top.
s32 itemListTopFor(s32 entry, s32 top, s32 regionHeight, s32 entryHeight, s32 count);

class BattleItemDrawer {
public:
    enum Page : s32 { kItemPage = 0, kWeaponPage = 1, kEquipPage = 2 };
    static constexpr s32 kItemCapacity = 256;
    static constexpr s32 kWeaponCapacity = 128;
    static constexpr s32 kEntryHeight = 40;
    static constexpr s32 kLeadingMessage = 3035;
    static constexpr s32 kHand0Message = 1167;
    static constexpr s32 kHand1Message = 1168;
    static constexpr s32 kBareHand = 6000;
    static constexpr s32 kBandWidget = 43;
    static constexpr s32 kHandWidget[2] = {44, 45};
    static constexpr s32 kRestrictedItem = 5061;
    // The compare line on the lower screen: labels 158 and 159, the current values, and for a
    // value that would change marker 208 and the new value (colour 4 higher, 3 lower).
    static constexpr s32 kCompareLabels[2] = {158, 159};
    static constexpr s32 kCompareMarker = 208;
    static constexpr s32 kCompareX[2] = {8, 200};
    static constexpr s32 kCompareY = 236;
    static constexpr s32 kCompareCanvas = 1;
    static constexpr u8 kWeaponEquipped = 1;
    static constexpr u8 kEquippedWeaponChosen = 2;

    explicit BattleItemDrawer(const CommandServices& services) : m_services(services) {}

    void setCharacter(s32 characterId, BattlePlayer* player);
    void buildItemList(bool keep);
    void update();
    s32 selectAt(s32 index);
    s32 getSelectedId() const;
    void openWeaponPage();
    void switchToReserved();
    bool hasReserved() const { return m_reserved >= 0; }
    void close();

    bool isWeaponEquipped() const { return (m_resultFlags & kWeaponEquipped) != 0; }
    bool isEquippedWeaponChosen() const { return (m_resultFlags & kEquippedWeaponChosen) != 0; }
    void clearResults() { m_resultFlags = 0; }
    void clearFrame() { m_backRequested = m_entryChosen = false; }
    bool isBackRequested() const { return m_backRequested; }
    bool isEntryChosen() const { return m_entryChosen; }
    s32 chosenHand() const { return m_chosenHand; }
    bool reopenOnWeaponPage() const { return m_reopenOnWeaponPage; }
    void clearReopen() { m_reopenOnWeaponPage = false; }
    void restoreWeaponHand() { m_requestedHand = m_chosenHand; }

    Page page() const { return m_page; }
    bool isHandMode() const { return m_handMode; }
    s32 listHand() const { return m_listHand; }
    s32 bandHand() const { return m_bandHand; }
    s32 itemCount() const { return m_itemCount; }
    s32 weaponCount() const { return m_weaponCount; }
    s32 weaponAt(s32 i) const { return i >= 0 && i < m_weaponCount ? m_weapons[i] : 0; }
    // The entry the compare line shows (-1: hidden).
    s32 comparedEntry() const { return m_comparedEntry; }

    // The hand band's four entries: the two hand headings (kinds 0 and 1) and the names of the
    // weapons the hands hold (kinds 2 and 3), each with the message and colour it shows now.
    struct BandEntry {
        s32 shownMessage = -1;
        s32 shownColour = -1;
        s32 colour = 1;
        u8 column = 0;
        u8 kind = 0;
        bool dirty = false;
    };
    static constexpr s32 kBandEntries = 4;

private:
    void updateItemPage();
    void updateWeaponPage();
    void navigateItemPad(s32 direction);
    void buildWeaponList();
    void equip(s32 index);
    void enterHandMode();
    void leaveHandMode();
    void changeHand();
    void placeHandCursor();
    // The band drawn again where it changed: every entry after the page was (re)opened, then
    // a weapon name only when its message or colour differs from the one shown.
    void refreshBand();
    void resetBand();
    void clearBand();
    // The compare line for a list entry (hidden beyond the list), drawn once when due.
    void setUpCompare(s32 index);
    void drawCompare();
    void hideCompare();
    void pushItem(s32 id);

    CommandServices m_services;
    BattlePlayer* m_player = nullptr;
    s32 m_characterId = -1;
    Page m_page = kItemPage;
    s32 m_reserved = -1;
    u8 m_resultFlags = 0;
    bool m_backRequested = false, m_entryChosen = false;
    s32 m_chosenHand = 0;
    bool m_reopenOnWeaponPage = false;
    // Item page.
    s16 m_items[kItemCapacity] = {};
    s32 m_itemCount = 0;
    s32 m_itemSelected = -1;
    // Weapon and equipment pages.
    s16 m_weapons[kWeaponCapacity] = {};
    s32 m_weaponCount = 0;
    s32 m_weaponSelected = -1;
    s32 m_bandHand = 0;
    s32 m_listHand = -1;
    s32 m_requestedHand = 0;
    s32 m_lastComparedIndex = 0;
    bool m_handMode = false;
    BandEntry m_band[kBandEntries];
    bool m_bandInitialised = false;
    // A pad move of the weapon page becomes the chosen widget of the next frame.
    s32 m_pendingChosen = 0;
    // Compare line.
    s32 m_comparedEntry = -1;
    s32 m_compareCandidate = -1;
    bool m_compareDue = false;
};

}  // namespace btl
