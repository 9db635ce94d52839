/*
 * Keeps the status display's icon sprites: condition icons of the rows and the target, element
 * icons in help lines, and the sets of a fighter's weak, resisted and absorbed elements.
 * initialize copies them all, hidden, from one template sprite, and later calls only choose cells,
 * move, show or hide them. A set depends on both its fighter and its shown flag, so
 * setElementTarget and setElementsShown each end in recompute, which also writes or erases the
 * set's "none" text. Without loaded sprites the sets still keep their state and text, and the
 * sprite calls for rows and help lines do nothing.
 */
#include "user/battle/battle_status/battle_status_obj_manager.h"

#include "platform/base/panic.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/battle/battle_status/battle_status_font_manager.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr const char* kSource = "user/battle/battle_status/battle_status_obj_manager";
constexpr u8 kPlane = 2;
}  // namespace

void ElementIconRow::build(u16 mask, s32 x, s32 y)
{
    shownCount = 0;
    for (s32 i = 0; i < kIcons; ++i) {
        Icon& icon = icons[i];
        icon.cell = kCells[i];
        icon.shown = (mask & (0x8u << i)) != 0;
        if (!icon.shown) continue;
        // Shown icons close up without gaps: mask 0x28 has the bits of icons 0 and 2, and icon 2
        // then stands one spacing from x, not two.
        icon.x = x + kSpacing * shownCount;
        icon.y = y - kRaise;
        ++shownCount;
    }
}

void BattleStatusObjManager::initialize(ds::fs::CMassFile* archive, HudText* text, bool wireless)
{
    // A repeated call must drop the earlier copies before new ones take their place; terminate
    // returns at once when nothing is loaded.
    terminate();
    m_text = text;
    for (s32 k = 0; k < kElementSets; ++k) {
        m_sets[k] = ElementIconSet{};
        m_sets[k].kind = kSetKinds[k];
        m_sets[k].anchorX = kSetAnchorX;
        m_sets[k].anchorY = kSetAnchorY[k];
        m_setFighter[k] = nullptr;
    }
    // The sets are reset before this point, so they work as data and text even without an archive.
    // m_loaded stays false then, as it does when the template fails to load.
    if (!archive) return;
    const sys2d::SpriteMassDesc desc{archive, kIconCellBank, kIconAnimation, kIconBitmap, 0, 0, 0, 0};
    m_template.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    if (!m_template.isLoaded()) {
        m_template.release();
        return;
    }
    auto copy = [this](sys2d::Sprite3d& s) {
        hudCopySprite(s, m_template, kPriority, kPlane);
        // With the animation stopped, the picture changes only through setCell.
        s.setAnimPlaying(false);
        hudSetShown(s, false);
    };
    for (sys2d::Sprite3d& s : rowCell) copy(s);
    for (auto& line : lineIcon) {
        for (sys2d::Sprite3d& s : line) copy(s);
    }
    for (auto& set : setIcon) {
        for (sys2d::Sprite3d& s : set) copy(s);
    }
    if (wireless) {
        copy(wirelessMarker);
        wirelessMarker.setCell(kWirelessCell);
        hudSetPoint(wirelessMarker, kWirelessX, kWirelessY);
        m_wireless = true;
    }
    // The last cell belongs to the target and is placed separately. The others sit 5 points above
    // their row's text position, so row 0's icon is at y 230.
    for (u8 r = 0; r < kRowCells - 1; ++r) setRowCellPosition(r, kRowIconX, BattleStatusFontManager::partyRowY(r) - 5);
    setRowCellPosition(kRowCells - 1, kTargetIconX, kTargetIconY);
    m_loaded = true;
}

void BattleStatusObjManager::terminate()
{
    if (!m_loaded) return;
    // The copies go before the template they were made from, the reverse of initialize.
    for (sys2d::Sprite3d& s : rowCell) hudDropSprite(s);
    for (auto& line : lineIcon) {
        for (sys2d::Sprite3d& s : line) hudDropSprite(s);
    }
    for (auto& set : setIcon) {
        for (sys2d::Sprite3d& s : set) hudDropSprite(s);
    }
    if (m_wireless) hudDropSprite(wirelessMarker);
    m_wireless = false;
    m_template.release();
    m_loaded = false;
}

void BattleStatusObjManager::setRowCellPosition(u8 index, s32 x, s32 y)
{
    // There is no check of m_loaded here, unlike in setRowIcon, because initialize places the
    // cells before it sets that flag.
    if (index >= kRowCells) ORV_PANIC(kSource, "index over.");
    hudSetPoint(rowCell[index], x, y);
}

void BattleStatusObjManager::setRowIcon(u8 index, s32 cell)
{
    if (index >= kRowCells) ORV_PANIC(kSource, "index over.");
    if (!m_loaded) return;
    sys2d::Sprite3d& s = rowCell[index];
    // A negative cell hides the icon but keeps its position, so a later call only needs the new
    // cell.
    if (cell < 0) {
        hudSetShown(s, false);
        return;
    }
    s.setCell(static_cast<u32>(cell));
    hudSetShown(s, true);
}

void BattleStatusObjManager::showElementRow(s32 line, const ElementIconRow& row)
{
    if (!m_loaded || line < 0 || line >= kHelpLines) return;
    for (s32 i = 0; i < ElementIconRow::kIcons; ++i) {
        sys2d::Sprite3d& s = lineIcon[line][i];
        const ElementIconRow::Icon& icon = row.icons[i];
        // Unused icons are hidden explicitly; otherwise a shorter row would leave icons of the
        // previous one on screen.
        if (!icon.shown) {
            hudSetShown(s, false);
            continue;
        }
        s.setCell(static_cast<u32>(icon.cell));
        hudSetPoint(s, icon.x, icon.y);
        hudSetShown(s, true);
    }
}

void BattleStatusObjManager::hideElementRow(s32 line)
{
    if (!m_loaded || line < 0 || line >= kHelpLines) return;
    for (sys2d::Sprite3d& s : lineIcon[line]) hudSetShown(s, false);
}

void BattleStatusObjManager::setElementTarget(s32 set, BaseBattleCharacter* fighter)
{
    if (set < 0 || set >= kElementSets) return;
    // The pointer is kept and read again by later recomputes, so the set must be given null or
    // another fighter before this one is destroyed.
    m_setFighter[set] = fighter;
    m_sets[set].fighterId = fighter ? static_cast<u16>(fighter->getId()) : ElementIconSet::kNoFighter;
    recompute(set);
}

void BattleStatusObjManager::setElementsShown(s32 set, bool shown)
{
    if (set < 0 || set >= kElementSets) return;
    m_sets[set].shown = shown;
    // Elements are read only at this moment and in setElementTarget; a fighter whose elements
    // change later needs one of the two calls again.
    recompute(set);
}

void BattleStatusObjManager::eraseNone(ElementIconSet& set)
{
    // The flag keeps this from wiping other text at the same place. It follows only this class's
    // own drawing: if the canvas is cleared elsewhere, the set must be hidden and shown again
    // before its text returns.
    if (!set.noneDrawn) return;
    set.noneDrawn = false;
    if (!m_text) return;
    HudTextStyle style;
    style.canvas = BattleStatusFontManager::kCanvas;
    style.origin = BattleStatusFontManager::kOriginLeft;
    m_text->clearArea(style, set.anchorX, set.anchorY + 1, kNoneClearWidth, kNoneClearHeight);
}

void BattleStatusObjManager::recompute(s32 k)
{
    ElementIconSet& set = m_sets[k];
    for (ElementIconRow::Icon& icon : set.icons) icon.shown = false;
    BaseBattleCharacter* f = m_setFighter[k];
    u16 bits = 0;
    if (!f || !set.shown) {
        // A set that shows nobody takes its "none" text away with its icons.
        eraseNone(set);
    } else if (!f->isPartyMember() && f->isScanRefused()) {
        // A fighter outside the party that refuses the scan gets neither icons nor text, since
        // "none" would be a statement about its elements.
        eraseNone(set);
    } else {
        switch (set.kind) {
        case ElementIconSet::kWeak: bits = f->getMagicBlock()->weakElements; break;
        case ElementIconSet::kResisted: bits = f->getDefenceBlock()->resistElements; break;
        default: bits = f->getDefenceBlock()->absorbElements; break;
        }
        // Bits that stand for no element are dropped before the test for zero; left in, they would
        // suppress the "none" text without showing an icon.
        bits &= ElementIconRow::kElementMask;
        if (bits != 0) {
            eraseNone(set);
        } else if (!set.noneDrawn) {
            // Drawn once and then left alone, so repeated recomputes do not write the text over
            // itself.
            set.noneDrawn = true;
            if (m_text) {
                HudTextStyle style;
                style.canvas = BattleStatusFontManager::kCanvas;
                style.origin = BattleStatusFontManager::kOriginLeft;
                m_text->drawMessage(style, set.anchorX, set.anchorY + 1, kMsgNoElement);
            }
        }
    }
    s32 shownCount = 0;
    for (s32 i = 0; i < ElementIconSet::kIcons; ++i) {
        ElementIconRow::Icon& icon = set.icons[i];
        icon.cell = ElementIconRow::kCells[i];
        icon.shown = (bits & (0x8u << i)) != 0;
        if (icon.shown) {
            // The count rises only for shown icons, which packs them from the anchor as
            // ElementIconRow::build does.
            icon.x = set.anchorX + ElementIconSet::kSpacing * shownCount++;
            icon.y = set.anchorY - ElementIconSet::kRaise;
        }
        // Cell, position and shown state are already stored, so the set's data is right even when
        // there are no sprites to move.
        if (!m_loaded) continue;
        sys2d::Sprite3d& s = setIcon[k][i];
        if (icon.shown) {
            s.setCell(static_cast<u32>(icon.cell));
            hudSetPoint(s, icon.x, icon.y);
        }
        hudSetShown(s, icon.shown);
    }
}

}  // namespace btl
