// The command selection's view of the battle HUD: the select list as the command list, the
// sub-list window the item and magic lists fill, the buttons, cursors, pad and touch input,
// all over btl::Battle2D::instance() and the touch widget manager.
#pragma once

#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/battle/command/services/command_services.h"

namespace btl {

// A forward declaration is enough, as the class holds the writer by reference.
class HudText;

// One object serves both interfaces, so the command table and the sub-lists share a single
// selectIndex. A const method here promises only that this object stays unchanged: padDirection,
// for one, installs a navigator in the widget manager.
class Battle2DCommandHud : public CommandHud, public CommandListHud {
public:
    // Texts are written with the given writer; list sounds go to the battle's sounds.
    Battle2DCommandHud(HudText& text, CommandSounds* sounds) : m_text(text), m_sounds(sounds) {}
    ~Battle2DCommandHud() override { releaseCompareMarkers(); }
    // A copy would carry the same marker sprites and the same built flag, and both destructors
    // would then drop them.
    Battle2DCommandHud(const Battle2DCommandHud&) = delete;
    Battle2DCommandHud& operator=(const Battle2DCommandHud&) = delete;

    static constexpr s32 kCompareMarkers = 2;
    // One cell per marker, matched by index to compareMarker.
    static constexpr u32 kCompareMarkerCells[kCompareMarkers] = {19, 20};
    static constexpr s32 kCompareMarkerPriority = 0;

    // ---- CommandHud
    void pollEscapeKeys() override;
    bool isButtonTriggered(s32 kind) const override;
    bool isSwitchPressed() const override;
    bool isSubListSwipe() override;
    bool isWeaponPageShown() const override;
    void pickFighterByTouch(s32* id, s32* kind) override;
    void highlightStatusRow(s32 position) override;
    void clearStatusRowHighlight(bool all) override;
    void closeButtonsAndSubList() override;
    // Both slides return false when the HUD has no auto icon.
    bool slideAutoIconIn() override;
    bool slideAutoIconOut() override;
    void placeCurrentCursor(s32 x, s32 y, bool shown) override;
    void hideHandCursors() override;
    void hideScrollArrows() override;
    void setCommandTable(const s32* ids, const s32* enabled, s32 count, bool fresh, bool redraw) override;
    // The row is a fallback for a command that is not shown; pass a negative one for none.
    void selectCommand(s32 command, s32 row) override;
    s32 commandRow() const override;
    s32 pickCommand() override;
    s32 tappedCommand() override;
    // Gives 0 when no entry with a positive id is selected.
    s32 cursorCommand() const override;
    // Gives the entry's index, or -1 on a swipe or when nothing is confirmed.
    s32 pickSubListEntry() override;
    void closeSubList(s32 y, s32 height) override;
    void clearSelectList() override;

    // ---- CommandListHud
    void resetSelectList() override;
    void openSubList(s32 x, s32 y, s32 width, s32 height, s32 contentHeight, bool withCursor) override;
    void setSubListLayout(s32 count, s32 columns, s32 itemHeight) override;
    void hideSubListCursor() override;
    void addWidget(s32 id, s32 x, s32 y, s32 width, s32 height, u32 flags) override;
    void drawMessage(s32 message, s32 x, s32 y, u32 originFlags, s32 colour) override;
    void drawNumber(s32 value, s32 x, s32 y, u32 originFlags, s32 colour) override;
    void focusEntry(s32 index) override;
    s32 selectIndex() const override;
    void setListTop(s32 top) override;
    s32 listTop() const override;
    s32 listRegionHeight() const override;
    void placeItemHand(s32 x, s32 y) override;
    void setWeaponPageShown(bool shown) override;
    void buildCompareMarkers() override;
    // The same from another sprite than the top window's marker.
    void buildCompareMarkersFrom(const sys2d::Sprite3d& from);
    void releaseCompareMarkers() override;
    void hideCompareMarkers() override;
    // Besides reading the pad, this turns off the widget manager's own list navigation.
    s32 padDirection() const override;
    bool swipeSubList(bool leadingEntry) override;
    bool isEntryConfirmed() override;
    bool isBackTriggered() const override;
    s32 chosenWidget() const override;
    bool isCancelTriggered() const override;
    bool isConfirmReleased() const override;
    // Gives the newly focused entry's index, or -1 if the focus did not move.
    s32 navigateGrid2() override;
    void playSystemSound(s32 n) override;
    void clearText(s32 canvas, s32 x, s32 y, s32 width, s32 height) override;
    void drawMessageOn(s32 canvas, s32 message, s32 x, s32 y, u32 originFlags, s32 colour) override;
    void drawStringOn(s32 canvas, const char16_t* text, s32 x, s32 y, u32 originFlags, s32 colour) override;

    // Usable only between a build and the matching release.
    sys2d::Sprite3d compareMarker[kCompareMarkers];

private:
    // The writer is borrowed and must outlive this object.
    HudText& m_text;
    CommandSounds* m_sounds;
    // Set by a build and cleared by the release; while it is false, hiding and releasing the
    // markers do nothing.
    bool m_markersBuilt = false;
};

}  // namespace btl
