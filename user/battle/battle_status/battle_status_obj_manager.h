// The status display's icon cells: the condition icon beside each party row and beside the
// target's condition line, the element icons that stand in a help line for its element tags,
// the two element icon sets beside the target information, and the wireless marker. All are
// copies of one icon template from "./battle2d_Common.dat" (cell bank 1, animation 0, bitmap
// 2); without that archive nothing is shown and every call is harmless.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace ds::fs {
class CMassFile;
}

namespace btl {

class BaseBattleCharacter;
class HudText;

// One help line's element icons: the icon cells of the set element bits, 12 points apart
// from the anchor, 6 points above the text line.
struct ElementIconRow {
    static constexpr s32 kIcons = 8;
    static constexpr u16 kElementMask = 0x7F8;
    static constexpr s32 kSpacing = 12;
    static constexpr s32 kRaise = 6;
    // Cells of bits 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400.
    static constexpr s32 kCells[kIcons] = {27, 26, 24, 25, 28, 30, 29, 31};

    struct Icon {
        s32 cell = 0;
        s32 x = 0, y = 0;
        bool shown = false;
    };
    Icon icons[kIcons];
    s32 shownCount = 0;

    // Shows the icons of the set bits in bit order, the first at (x, y - 6).
    void build(u16 mask, s32 x, s32 y);
};

// One element icon set of the target information: the element bits of one kind of the
// targeted fighter (0 its weak, 1 its resisted, 2 its absorbed elements) as icons one after
// another from the anchor, 8 points apart and 6 points above it; a fighter without any of
// those elements gets "none" (message 70644) once at the anchor, one point lower. A monster
// whose information is hidden shows nothing.
struct ElementIconSet {
    static constexpr s32 kIcons = ElementIconRow::kIcons;
    static constexpr s32 kSpacing = 8;
    static constexpr s32 kRaise = 6;
    static constexpr u16 kNoFighter = 0xFFFF;
    enum Kind : s32 { kWeak = 0, kResisted = 1, kAbsorbed = 2 };

    u16 fighterId = kNoFighter;
    ElementIconRow::Icon icons[kIcons];
    s32 anchorX = 0, anchorY = 0;
    s32 kind = kWeak;
    bool shown = false;
    bool noneDrawn = false;
};

class BattleStatusObjManager {
public:
    static constexpr s32 kRowCells = 6;  // party rows 0-4, the target line 5
    static constexpr s32 kHelpLines = 2;
    static constexpr u32 kIconCellBank = 1;
    static constexpr u32 kIconAnimation = 0;
    static constexpr u32 kIconBitmap = 2;
    static constexpr s32 kPriority = 0x18000;
    // Where the condition icons sit: left of a party row's name, left of the target's
    // condition name (icon top-left corners; the text rows are 16 high, the icons 10).
    static constexpr s32 kRowIconX = 148;
    static constexpr s32 kTargetIconX = 162;
    static constexpr s32 kTargetIconY = 268;
    // The element icon sets: the weak elements at (240, 287), the absorbed ones at (240, 303),
    // right of the target's name and HP lines (grid rows 3 and 4).
    static constexpr s32 kElementSets = 2;
    static constexpr s32 kSetKinds[kElementSets] = {ElementIconSet::kWeak, ElementIconSet::kAbsorbed};
    static constexpr s32 kSetAnchorX = 240;
    static constexpr s32 kSetAnchorY[kElementSets] = {287, 303};
    static constexpr u32 kMsgNoElement = 70644;
    static constexpr s32 kNoneClearWidth = 144;  // to the grid's right edge (384)
    static constexpr s32 kNoneClearHeight = 16;
    // The wireless marker: only built for a wireless battle, hidden; nothing shows it.
    static constexpr u32 kWirelessCell = 54;
    static constexpr s32 kWirelessX = 120, kWirelessY = 104;

    BattleStatusObjManager() = default;
    ~BattleStatusObjManager() { terminate(); }
    BattleStatusObjManager(const BattleStatusObjManager&) = delete;
    BattleStatusObjManager& operator=(const BattleStatusObjManager&) = delete;

    // Loads the template and makes the copies (hidden, registered); the marker only for a
    // wireless battle. `text` draws the sets' "none" (null: not drawn).
    void initialize(ds::fs::CMassFile* archive, HudText* text = nullptr, bool wireless = false);
    // Removes the copies from the sprite manager and releases them.
    void terminate();
    bool loaded() const { return m_loaded; }

    // Row icon `index` (0-5) shows `cell`; a negative cell hides it. Above 5 is fatal
    // "index over.".
    void setRowIcon(u8 index, s32 cell);
    void setRowCellPosition(u8 index, s32 x, s32 y);
    // A help line's icons as the row says; hideElementRow hides them all.
    void showElementRow(s32 line, const ElementIconRow& row);
    void hideElementRow(s32 line);

    // The element icon sets (0-1; others are ignored): each call works the set out again.
    void setElementTarget(s32 set, BaseBattleCharacter* fighter);
    void setElementsShown(s32 set, bool shown);
    const ElementIconSet& elementSet(s32 set) const { return m_sets[set < 0 || set >= kElementSets ? 0 : set]; }
    bool hasWirelessMarker() const { return m_wireless; }

    sys2d::Sprite3d rowCell[kRowCells];
    sys2d::Sprite3d lineIcon[kHelpLines][ElementIconRow::kIcons];
    sys2d::Sprite3d setIcon[kElementSets][ElementIconSet::kIcons];
    sys2d::Sprite3d wirelessMarker;

private:
    void recompute(s32 set);
    void eraseNone(ElementIconSet& set);

    sys2d::Sprite3d m_template;
    bool m_loaded = false;
    bool m_wireless = false;
    HudText* m_text = nullptr;
    BaseBattleCharacter* m_setFighter[kElementSets] = {};
    ElementIconSet m_sets[kElementSets];
};

}  // namespace btl
