/*
 * Places the status display's texts on the lower screen and erases them again through the HUD's
 * text writer. Party rows take their height from partyRowY and fixed x positions, while free texts
 * go through the column and row grid of columnX and rowY. The row methods clear their own place
 * before they draw, so calling one with drawing off simply erases it. The grid's message and
 * string calls clear nothing, so their caller clears first with clearGrid or one of the area
 * calls. Nothing drawn is remembered here.
 */
#include "user/battle/battle_status/battle_status_font_manager.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/battle_status/condition_display.h"
#include "user/battle/hud/window/hud_text.h"

namespace btl {

namespace {
constexpr const char* kSource = "user/battle/battle_status/battle_status_font_manager";
// The rows do not run down the screen in index order: rows 5 and 7 share y 274, rows 6 and 8 share
// 290, and row 10 lies between rows 2 and 3. Texts on rows that share a y cover each other.
constexpr s32 kRowY[BattleStatusFontManager::kRows] = {236, 240, 256, 288, 304, 274, 290, 274, 290, 306, 272};
constexpr s32 kPartyRowStep[6] = {1, 3, 5, 7, 9, 1};
constexpr s32 kRowHeight = 16;
constexpr s32 kColumnWidth = 8;
constexpr s32 kGridLeft = 152;
constexpr s32 kWideGridLeft = 16;
constexpr s32 kGridRight = 384;
constexpr s32 kLowerTop = 224;
constexpr s32 kScreenW = 480;
constexpr s32 kScreenH = 320;
constexpr u32 kNormal = 1;

HudTextStyle style(u32 colour, u32 origin = BattleStatusFontManager::kOriginLeft, u32 font = 0)
{
    HudTextStyle s;
    s.canvas = BattleStatusFontManager::kCanvas;
    s.font = font;
    s.colour = colour;
    s.origin = origin;
    return s;
}

void number(char16_t* out, s32 value)
{
    // The longest s32, with its sign and terminator, takes 12 characters, so 16 are enough here
    // and in the callers' buffers.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    s32 i = 0;
    for (; buf[i]; ++i) out[i] = static_cast<char16_t>(buf[i]);
    out[i] = 0;
}
}  // namespace

s32 BattleStatusFontManager::columnX(s32 col, bool wideGrid)
{
    if (col < 0 || col >= kColumns) ORV_PANIC(kSource, "x is index over.");
    return (wideGrid ? kWideGridLeft : kGridLeft) + kColumnWidth * col;
}

s32 BattleStatusFontManager::rowY(s32 row)
{
    if (row < 0 || row >= kRows) ORV_PANIC(kSource, "y is index over.");
    return kRowY[row];
}

// Party rows 0 to 4 come out at 235, 253, 271, 289 and 307. The target line and any row out of
// range get 235, without the panic that rowY raises.
s32 BattleStatusFontManager::partyRowY(s32 row) { return 226 + 9 * kPartyRowStep[row < 0 || row > 5 ? 5 : row]; }

void BattleStatusFontManager::clearRect(s32 x1, s32 y1, s32 x2, s32 y2)
{
    // Corners become a position and a size, so x2 and y2 lie just outside the cleared area. The
    // corner origin matters: with the default one, y would be the middle of the rectangle.
    m_text.clearArea(style(kNormal, kOriginCorner), x1, y1, x2 - x1, y2 - y1);
}

void BattleStatusFontManager::drawName(s32 row, const char16_t* name, u32 colour, bool draw)
{
    const s32 y = partyRowY(row);
    // This spans x 160 to 208 and so reaches into the condition's place, which starts at 172 on
    // the same y; a name drawn after a condition cuts into it.
    m_text.clearArea(style(colour), kNameX, y, 48, kRowHeight);
    if (draw && name) m_text.drawString(style(colour), kNameX, y, name);
}

void BattleStatusFontManager::drawCondition(s32 row, s32 conditionIndex)
{
    const s32 y = partyRowY(row);
    if (row == kTargetRow) {
        clearGrid(2, 10, 14, 10, false);
    } else {
        m_text.clearArea(style(kNormal), kConditionX, y, 65, 8);
    }
    // A negative index ends here with the old name already erased, which is how a condition is
    // taken off the screen.
    if (conditionIndex < 0) return;
    const u32 message = ConditionDisplay::nameMessage(conditionIndex);
    if (row == kTargetRow) {
        m_text.drawMessage(style(kNormal), 174, 272, message);
    } else {
        m_text.drawMessage(style(kNormal), kConditionX, y, message);
    }
}

void BattleStatusFontManager::drawHp(s32 row, s32 current, s32 max, u32 colour, bool draw)
{
    const s32 y = partyRowY(row);
    // The HP place ends where the MP number begins, so that MP, drawn only when it changes,
    // stays on screen when HP is redrawn.
    m_text.clearArea(style(colour), kHpX, y, kMpX - kHpX, kRowHeight);
    // The place is already empty at this point, so drawing off leaves the row without HP.
    if (!draw) return;
    char16_t buf[16];
    number(buf, current);
    m_text.drawString(style(colour, kOriginRight), 260, y, buf);
    m_text.drawString(style(colour, kOriginCentre), 264, y, u"/");
    number(buf, max);
    m_text.drawString(style(colour, kOriginLeft), 268, y, buf);
}

void BattleStatusFontManager::drawMp(s32 row, s32 value, u32 colour, bool draw, bool wide, s32 max)
{
    char16_t buf[16];
    if (value == -1) {
        // Only the value is replaced by question marks; the wide form still prints max as a number
        // after the slash.
        buf[0] = buf[1] = buf[2] = u'?';
        buf[3] = 0;
    } else {
        number(buf, value);
    }
    // The row matters only in this normal form; the wide one has a fixed place.
    if (!wide) {
        const s32 y = partyRowY(row);
        m_text.clearArea(style(colour), kMpX, y, 32, kRowHeight);
        if (draw) m_text.drawString(style(colour, kOriginRight), kMpX + 32, y, buf);
        return;
    }
    // The wide form sits over the acting player's place: value, "/" and the maximum, the
    // value ending 8 points left of the normal place's right edge.
    constexpr s32 kWideX = 324, kWideY = 236, kWideW = 80;
    m_text.clearArea(style(colour), kWideX, kWideY, kWideW, kRowHeight);
    if (!draw) return;
    // The value ends at x 336, the slash is centred on 340 and the maximum starts at 344.
    m_text.drawString(style(colour, kOriginRight), kMpX + 32 - 8, kWideY, buf);
    m_text.drawString(style(colour, kOriginCentre), kMpX + 32 - 4, kWideY, u"/");
    number(buf, max);
    m_text.drawString(style(colour, kOriginLeft), kMpX + 32, kWideY, buf);
}

void BattleStatusFontManager::drawMessageAt(s32 col, s32 row, u32 messageNo, u32 font, u32 colour, bool wideGrid)
{
    const s32 x = columnX(col, wideGrid);
    const s32 y = rowY(row);
    m_text.drawMessage(style(colour, kOriginLeft, font), x, y, messageNo);
}

void BattleStatusFontManager::drawStringAt(s32 col, s32 row, const char16_t* text, u32 font, u32 colour, bool wideGrid)
{
    const s32 x = columnX(col, wideGrid);
    const s32 y = rowY(row);
    m_text.drawString(style(colour, kOriginLeft, font), x, y, text);
}

void BattleStatusFontManager::clearGrid(s32 left, s32 top, s32 right, s32 bottom, bool wideGrid)
{
    if (left < 0 || left >= kColumns) ORV_PANIC(kSource, "left is index over.");
    if (top < 0 || top >= kRows) ORV_PANIC(kSource, "top  is index over.");
    if (right < 0 || right >= kColumns) ORV_PANIC(kSource, "right is index over.");
    if (bottom < 0 || bottom >= kRows) ORV_PANIC(kSource, "bottom is index over.");
    // Right and bottom are inclusive: columns 2 to 14 of row 10 on the narrow grid clear x 168 to
    // 272 and y 264 to 280. The top row must not lie lower on the screen than the bottom one,
    // whatever their indices: rows 6 to 7 give 282 to 282, an empty height.
    const s32 origin = wideGrid ? kWideGridLeft : kGridLeft;
    const s32 x1 = origin + kColumnWidth * left;
    const s32 x2 = origin + kColumnWidth * (right + 1);
    // A row's texts are centred on its y (origin 0x8A), so its 16 points lie half above it.
    clearRect(x1, kRowY[top] - kRowHeight / 2, x2, kRowY[bottom] + kRowHeight / 2);
}

void BattleStatusFontManager::clearGridArea(bool wideGrid, s32 inset)
{
    // The inset trims only the top and bottom: 8 leaves y 232 to 312 at full width.
    clearRect(wideGrid ? kWideGridLeft : kGridLeft, kLowerTop + inset, kGridRight, kScreenH - inset);
}

// Starts 6 points higher than clearGridArea does without an inset, and is always on the narrow
// grid.
void BattleStatusFontManager::clearPartyArea() { clearRect(kGridLeft, 218, kGridRight, kScreenH); }

void BattleStatusFontManager::clearAll() { clearRect(0, 0, kScreenW, kScreenH); }

void BattleStatusFontManager::drawResultLabels(bool extraLine)
{
    // Labels 106 and 107 stand one above the other, with 108 to the right on the first one's line.
    // Nothing is cleared beforehand.
    m_text.drawMessage(style(kNormal), 56, 16, 106);
    m_text.drawMessage(style(kNormal), 56, 32, 107);
    if (extraLine) m_text.drawMessage(style(kNormal), 56, 56, 111);
    m_text.drawMessage(style(kNormal), 248, 16, 108);
}

}  // namespace btl
