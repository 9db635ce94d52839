// The status display's text grid: 28 columns by 11 rows on the lower screen, the party rows'
// name, condition, HP and MP places, clearing, and shadowed drawing through the HUD's text
// writer (canvas 1, font 0, origin 0x8A unless a call says otherwise).
#pragma once

#include "platform/base/types.h"

namespace btl {

class HudText;

class BattleStatusFontManager {
public:
    static constexpr s32 kColumns = 28;
    static constexpr s32 kRows = 11;
    static constexpr s32 kTargetRow = 5;  // the target's condition line
    static constexpr u32 kCanvas = 1;
    static constexpr u32 kOriginLeft = 0x8A;
    static constexpr u32 kOriginRight = 0xA2;
    static constexpr u32 kOriginCentre = 0x92;
    // Rectangles given by their corners: no alignment, the point is the top left.
    static constexpr u32 kOriginCorner = 0x48;
    static constexpr s32 kNameX = 160;
    static constexpr s32 kConditionX = 172;
    static constexpr s32 kHpX = 240;
    static constexpr s32 kMpX = 312;

    explicit BattleStatusFontManager(HudText& text) : m_text(text) {}

    // x of a column (wide grid from 16, else from 152) and y of a row; fatal outside.
    static s32 columnX(s32 col, bool wideGrid);
    static s32 rowY(s32 row);
    // y of party row 0-4 (5: the target line).
    static s32 partyRowY(s32 row);

    void drawName(s32 row, const char16_t* name, u32 colour, bool draw);
    void drawCondition(s32 row, s32 conditionIndex);
    void drawHp(s32 row, s32 current, s32 max, u32 colour, bool draw);
    // -1 shows "???"; wide: value "/" max in the acting player's place.
    void drawMp(s32 row, s32 value, u32 colour, bool draw, bool wide, s32 max);
    void drawMessageAt(s32 col, s32 row, u32 messageNo, u32 font, u32 colour, bool wideGrid);
    void drawStringAt(s32 col, s32 row, const char16_t* text, u32 font, u32 colour, bool wideGrid);
    void clearGrid(s32 left, s32 top, s32 right, s32 bottom, bool wideGrid);
    void clearGridArea(bool wideGrid, s32 inset);
    void clearPartyArea();
    void clearAll();
    void drawResultLabels(bool extraLine);

    // Clears the rectangle from (x1, y1) to (x2, y2) on canvas 1.
    void clearRect(s32 x1, s32 y1, s32 x2, s32 y2);

private:
    HudText& m_text;
};

}  // namespace btl
