// What the command selection uses of the battle around it, as narrow interfaces: the battle
// system's facts and settings, the HUD's command list, sub-list and buttons, the status
// display, the battle sounds, the target choice, the game data the lists and commands read,
// and what a chosen command does to the player's body. The battle installs the real ones;
// tests put recording doubles in.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;
class BattlePlayer;
struct BattleAction;

// The battle system's facts and settings the selection reads.
class CommandBattle {
public:
    virtual ~CommandBattle() = default;
    // The fighter of that id (0-10), null when absent.
    virtual BaseBattleCharacter* fighter(s32 id) = 0;
    // The battle player of party slot 0-4, null when the slot is empty.
    virtual BattlePlayer* partyPlayer(s32 slot) = 0;
    // Present and not down.
    virtual bool isAlive(const BaseBattleCharacter& fighter) const = 0;
    // The battle script's event mode.
    virtual bool isEventMode() const = 0;
    // Battle state flag 0: a summon cast is executing.
    virtual bool isSummonCasting() const = 0;
    // Battle state flag 3: an event is executing.
    virtual bool isEventExecuting() const = 0;
    virtual bool isWireless() const = 0;
    // Bit 3 of the current encounter record's flag word: auto battle cannot be switched.
    virtual bool isAutoToggleLocked() const = 0;
    // The battle type setting: true for "WAIT", false for "ACTIVE".
    virtual bool isWaitMode() const = 0;
    // The saved auto-battle flag.
    virtual bool autoBattle() const = 0;
    virtual void setAutoBattle(bool on) = 0;
    // Party members taking part in the battle.
    virtual s32 partyCountInBattle() const = 0;
    // A wireless battle's monsters that became ready think about their actions.
    virtual void thinkWirelessMonsters() = 0;
    // Links the two players waiting in the paired state.
    virtual void linkPairedPlayers() = 0;
};

// The HUD's parts the selection drives.
class CommandHud {
public:
    static constexpr s32 kButtonAuto = 2;  // Y
    static constexpr s32 kButtonBack = 4;

    virtual ~CommandHud() = default;
    virtual void pollEscapeKeys() = 0;
    virtual bool isButtonTriggered(s32 kind) const = 0;
    // X pressed this frame.
    virtual bool isSwitchPressed() const = 0;
    // The sub-list swipe pulse of this frame.
    virtual bool isSubListSwipe() = 0;
    // The item lists show their weapon page.
    virtual bool isWeaponPageShown() const = 0;
    // The fighter under this frame's tap: id 100 for none; kind 0 for the party side.
    virtual void pickFighterByTouch(s32* id, s32* kind) = 0;
    virtual void highlightStatusRow(s32 position) = 0;
    virtual void clearStatusRowHighlight(bool all) = 0;
    // Removes the buttons of group 1 and closes the sub-list.
    virtual void closeButtonsAndSubList() = 0;
    // The auto icon starts sliding in (out); false when there is no icon or it is moving.
    virtual bool slideAutoIconIn() = 0;
    virtual bool slideAutoIconOut() = 0;
    // The current-player cursor at a screen point; hidden when not shown.
    virtual void placeCurrentCursor(s32 x, s32 y, bool shown) = 0;
    virtual void hideHandCursors() = 0;
    virtual void hideScrollArrows() = 0;
    // The command table: ids and enabled flags of the shown entries, a fresh build or a
    // flag update, drawn or not.
    virtual void setCommandTable(const s32* ids, const s32* enabled, s32 count, bool fresh, bool redraw) = 0;
    // Selects the command and scrolls it into view at once; a command no longer listed
    // leaves the cursor on `row` (the remembered row) instead.
    virtual void selectCommand(s32 command, s32 row) = 0;
    // The command list's cursor row.
    virtual s32 commandRow() const = 0;
    // The command picked from the command list this frame by touch or pad, -1 none; a tap
    // on the list confirms the command under the cursor (the command, -1 none).
    virtual s32 pickCommand() = 0;
    virtual s32 tappedCommand() = 0;
    // The command under the list cursor, 0 when none.
    virtual s32 cursorCommand() const = 0;
    // The sub-list's chosen entry index this frame, -1 none.
    virtual s32 pickSubListEntry() = 0;
    // Closes the sub-list band.
    virtual void closeSubList(s32 y, s32 height) = 0;
    virtual void clearSelectList() = 0;
};

// The HUD's sub-list window as the item, magic and sub-lists fill it.
class CommandListHud {
public:
    virtual ~CommandListHud() = default;
    virtual void resetSelectList() = 0;
    virtual void openSubList(s32 x, s32 y, s32 width, s32 height, s32 contentHeight, bool withCursor) = 0;
    virtual void setSubListLayout(s32 count, s32 columns, s32 itemHeight) = 0;
    virtual void closeSubList(s32 y, s32 height) = 0;
    virtual void hideSubListCursor() = 0;
    // An entry widget of the list (plane 1).
    virtual void addWidget(s32 id, s32 x, s32 y, s32 width, s32 height, u32 flags) = 0;
    virtual void drawMessage(s32 message, s32 x, s32 y, u32 originFlags, s32 colour) = 0;
    virtual void drawNumber(s32 value, s32 x, s32 y, u32 originFlags, s32 colour) = 0;
    // The list cursor (widget 1) on entry index, the entry highlighted and the select index set.
    virtual void focusEntry(s32 index) = 0;
    virtual s32 selectIndex() const = 0;
    virtual void setListTop(s32 top) = 0;
    virtual s32 listTop() const = 0;
    // The list region's visible height.
    virtual s32 listRegionHeight() const = 0;
    // Hand cursor 17 of the item pages.
    virtual void placeItemHand(s32 x, s32 y) = 0;
    virtual void setWeaponPageShown(bool shown) = 0;
    // The compare line's two markers, copies of the top window's marker with cells 19 and 20:
    // built and registered hidden (animation stopped, priority 0) at the battle's start and
    // removed at its end; nothing shows them, and hiding the line hides them again.
    virtual void buildCompareMarkers() = 0;
    virtual void releaseCompareMarkers() = 0;
    virtual void hideCompareMarkers() = 0;

    // ---- this frame's input as the lists read it
    enum PadDirection : s32 { kPadNone = 0, kPadUp, kPadDown, kPadLeft, kPadRight };
    // A direction key in the pad's repeat.
    virtual s32 padDirection() const = 0;
    // The sub-list was swiped (the cursor moved by the swipe).
    virtual bool swipeSubList(bool leadingEntry) = 0;
    // A touch on the current entry or a settling tap confirms it.
    virtual bool isEntryConfirmed() = 0;
    virtual bool isBackTriggered() const = 0;
    // The widget manager's chosen id at the start of the frame (0 none).
    virtual s32 chosenWidget() const = 0;
    // Keys of the widget manager's cancel mask triggered, of its confirm mask released.
    virtual bool isCancelTriggered() const = 0;
    virtual bool isConfirmReleased() const = 0;
    // The widget manager's own two-column pad navigation; the new entry, -1 unchanged.
    virtual s32 navigateGrid2() = 0;
    virtual void playSystemSound(s32 n) = 0;

    // ---- text on a message canvas (0 the lists', 1 the lower screen's), shadowed
    virtual void clearText(s32 canvas, s32 x, s32 y, s32 width, s32 height) = 0;
    virtual void drawMessageOn(s32 canvas, s32 message, s32 x, s32 y, u32 originFlags, s32 colour) = 0;
    virtual void drawStringOn(s32 canvas, const char16_t* text, s32 x, s32 y, u32 originFlags, s32 colour) = 0;
};

// The status display.
class CommandStatus {
public:
    virtual ~CommandStatus() = default;
    virtual void highlightRow(BattlePlayer& player) = 0;
    virtual void markRowInactive(BattlePlayer& player) = 0;
    virtual void normalLayout() = 0;
    // Forgets the described id so the help text is drawn again.
    virtual void resetDescribedId() = 0;
};

// The battle's system sounds.
class CommandSounds {
public:
    static constexpr s32 kRefuse = 0;
    static constexpr s32 kConfirm = 1;
    static constexpr s32 kBack = 2;
    static constexpr s32 kCursor = 3;
    static constexpr s32 kSeTurnStart = 15;
    static constexpr s32 kSeAutoToggle = 17;

    virtual ~CommandSounds() = default;
    virtual void playSystem(s32 n) = 0;
    // Group 0 sound effect at volume 127, pan 0, stopping the same one first.
    virtual void playEffect(s32 id) = 0;
};

// The interactive target choice and the default target rules.
class CommandTargets {
public:
    enum Result : s32 { kRunning = 0, kSettled = 1, kBackedOut = 2 };

    virtual ~CommandTargets() = default;
    virtual void begin(BattlePlayer& player, BattleAction& record, bool remember) = 0;
    virtual Result update() = 0;
    virtual void end() = 0;
    // The record can be aimed (at least one valid default target).
    virtual bool accepts(BattlePlayer& player, BattleAction& record) = 0;
    // Fills the record's targets by the ability's automatic (manual) target type.
    virtual bool fillAutoTargets(BattlePlayer& player, BattleAction& record) = 0;
    virtual bool fillDefaultTargets(BattlePlayer& player, BattleAction& record) = 0;
};

// The game data the commands read, and the bag.
class CommandData {
public:
    static constexpr s32 kNoMagic = -1;
    static constexpr s32 kNoAbility = -1;

    virtual ~CommandData() = default;
    // The ability record's flag byte, kNoAbility without a record.
    virtual s32 abilityFlags(s32 ability) const = 0;
    // The magic record's type byte, kNoMagic without a record.
    virtual s32 magicType(s32 spell) const = 0;
    // An item record exists and its id field is above 256.
    virtual bool isItem(s32 id) const = 0;
    virtual bool isConsumable(s32 id) const = 0;
    virtual bool isWeapon(s32 id) const = 0;
    // Bit 1 of the item record's flag word.
    virtual bool isBattleUsable(s32 id) const = 0;
    virtual s32 bagCount(s32 id) const = 0;
    // The player's 7 command slots (its ability list, or the fixed list under flag 39).
    virtual void commandSlots(const BattlePlayer& player, s32 out[7]) const = 0;
    // The first entry of the player's automatic ability list.
    virtual s32 autoAbility(const BattlePlayer& player) const = 0;
    virtual bool canUseItem(const BattlePlayer& player, s32 id) const = 0;
    // The spell may be cast now (MP, condition and usability tests).
    virtual bool isMagicUsable(const BattlePlayer& player, s32 spell) const = 0;
    // The weapon sits in one of the player's 5 equipment slots with a positive ability field.
    virtual bool isWeaponEquippedForUse(const BattlePlayer& player, s32 id) const = 0;
    // Sets n of the item aside in the bag for the player's coming action.
    virtual void reserveItems(BattlePlayer& player, s32 id, s32 n) = 0;
    // The party's command-cursor memory of a party position: reset with the slot a selection
    // starts on (the first of the first 5 slots that holds a command), the list row of the
    // command picked saved, and the list row to go back to: the saved one, else the list's
    // first row, where the start slot's command stands (-1 outside 0-4).
    virtual void resetCursorMemory(s32 position, s32 startRow) = 0;
    virtual void saveCursorRow(s32 position, s32 row) = 0;
    virtual s32 restoreCursorMemory(s32 position) = 0;

    // ---- what the lists read
    // The spells of a magic book in book order; the count written (at most cap).
    virtual s32 bookSpells(const BattlePlayer& player, s32 book, s32* out, s32 cap) const = 0;
    virtual bool hasLearned(const BattlePlayer& player, s32 ability) const = 0;
    // The spell's MP cost for the player, 0 without a record.
    virtual s32 mpCost(const BattlePlayer& player, s32 spell) const = 0;
    virtual s32 currentMp(const BattlePlayer& player) const = 0;
    // The learned spell may be cast (the player's own magic test, not the battle's).
    virtual bool canCastMagic(const BattlePlayer& player, s32 spell) const = 0;
    // The name message of an item, or of a spell's ability.
    virtual s32 nameMessage(s32 id) const = 0;
    // The bag in bag order: the id and count of entry i, false past the end.
    virtual bool bagEntry(s32 i, s32* id, s32* count) const = 0;
    // Bits of the consumable record's flag word (-1 without a consumable record).
    virtual s32 consumableFlags(s32 id) const = 0;
    // Bit 0 of the weapon record's throwing flag byte.
    virtual bool isThrowable(s32 id) const = 0;
    // The song's ability record allows the player's current conditions.
    virtual bool isSongUsable(const BattlePlayer& player, s32 spell) const = 0;
    // The item the hand holds (0 first, 1 second), -1 none.
    virtual s32 handItem(const BattlePlayer& player, s32 hand) const = 0;
    virtual bool canEquip(const BattlePlayer& player, s32 hand, s32 id) const = 0;
    // The two values the equipment compare line shows, attack and defence: the player's
    // current ones and those it would have with `candidate` (-1: nothing) in hand 0 or 1;
    // false without a party record.
    virtual bool compareValues(const BattlePlayer& player, s32 hand, s32 candidate, s32 current[2],
                               s32 preview[2]) const = 0;
};

// What choosing does to the player's body.
class CommandBody {
public:
    virtual ~CommandBody() = default;
    virtual void setWaitBase(BattlePlayer& player, s32 value) = 0;
    // Both weapons shown or hidden, then the pose refreshed.
    virtual void showWeapons(BattlePlayer& player, bool shown) = 0;
    virtual void requestMotion(BattlePlayer& player, s32 motion) = 0;
    virtual void startTurnHighlight(BattlePlayer& player) = 0;
    virtual void endTurnHighlight(BattlePlayer& player) = 0;
    // Resynchronises the player with its party record.
    virtual void refreshRecord(BattlePlayer& player) = 0;
    virtual void screenPoint(BattlePlayer& player, s32* x, s32* y) = 0;
    // The player's attacking hand (-1 none).
    virtual s32 attackHand(BattlePlayer& player) = 0;
    // Records a hand's new weapon on the fighter (-1 empties the hand).
    virtual void reserveWeapon(BattlePlayer& player, s32 hand, s32 id) = 0;
};

struct CommandServices {
    CommandBattle* battle = nullptr;
    CommandHud* hud = nullptr;
    CommandListHud* lists = nullptr;
    CommandStatus* status = nullptr;
    CommandSounds* sounds = nullptr;
    CommandTargets* targets = nullptr;
    CommandData* data = nullptr;
    CommandBody* body = nullptr;
};

}  // namespace btl
