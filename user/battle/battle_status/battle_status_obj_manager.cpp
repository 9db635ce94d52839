#include "user/battle/battle_status/battle_status_obj_manager.h"

#include "platform/base/panic.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/battle/battle_status/battle_status_font_manager.h"
#include "user/battle/hud/sprites/hud_sprites.h"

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
        icon.x = x + kSpacing * shownCount;
        icon.y = y - kRaise;
        ++shownCount;
    }
}

void BattleStatusObjManager::initialize(ds::fs::CMassFile* archive)
{
    terminate();
    if (!archive) return;
    const sys2d::SpriteMassDesc desc{archive, kIconCellBank, kIconAnimation, kIconBitmap, 0, 0, 0, 0};
    m_template.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    if (!m_template.isLoaded()) {
        m_template.release();
        return;
    }
    auto copy = [this](sys2d::Sprite3d& s) {
        hudCopySprite(s, m_template, kPriority, kPlane);
        s.setAnimPlaying(false);
        hudSetShown(s, false);
    };
    for (sys2d::Sprite3d& s : rowCell) copy(s);
    for (auto& line : lineIcon) {
        for (sys2d::Sprite3d& s : line) copy(s);
    }
    for (u8 r = 0; r < kRowCells - 1; ++r) setRowCellPosition(r, kRowIconX, BattleStatusFontManager::partyRowY(r) - 5);
    setRowCellPosition(kRowCells - 1, kTargetIconX, kTargetIconY);
    m_loaded = true;
}

void BattleStatusObjManager::terminate()
{
    if (!m_loaded) return;
    for (sys2d::Sprite3d& s : rowCell) hudDropSprite(s);
    for (auto& line : lineIcon) {
        for (sys2d::Sprite3d& s : line) hudDropSprite(s);
    }
    m_template.release();
    m_loaded = false;
}

void BattleStatusObjManager::setRowCellPosition(u8 index, s32 x, s32 y)
{
    if (index >= kRowCells) ORV_PANIC(kSource, "index over.");
    hudSetPoint(rowCell[index], x, y);
}

void BattleStatusObjManager::setRowIcon(u8 index, s32 cell)
{
    if (index >= kRowCells) ORV_PANIC(kSource, "index over.");
    if (!m_loaded) return;
    sys2d::Sprite3d& s = rowCell[index];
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

}  // namespace btl
