/*
 * Draws the battle overlay's touch buttons and active-time panel and packs each set into one PNG
 * sheet. A button face or panel piece is painted at its size in points; the sheet builder then
 * doubles it and puts it at the texel origin the battle2d writer gives for its cell number. That
 * number therefore ties together which picture is drawn, its place in the cell list and its place
 * in the sheet. Nothing is kept between calls, so the two sheets can be built in either order.
 */
#include "tools/orv-mkdata/sample_tree_battle_art.h"

#include <algorithm>
#include <cmath>

#include "tools/battle/battle2d_writer.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/orv-mkdata/sample_tree_buttons.h"

namespace orvtool {

namespace {

using lettering::Picture;
using lettering::Rgba;

// Light colours stay below the texts' white (red under 220), as the menus' frames do.
constexpr Rgba kIcon{210, 216, 232, 255};
constexpr int kButtonMid = kBattleButtonHeight / 2;
// The run icon: two chevrons pointing right, their tips at these columns, arms 6 back and 7
// up and down, lines 1.5 points from their middle.
constexpr double kChevronTips[2] = {20.0, 27.0};
// Around the middle row 18, the first chevron's arms run from (14, 11) and (14, 25) to its tip at
// (20, 18); the second lies 7 points further right.
constexpr double kChevronBack = 6.0, kChevronSpan = 7.0, kChevronHalfLine = 1.5;
// The all icon: three dots.
constexpr double kDotXs[3] = {12.0, 20.0, 28.0};
constexpr double kDotRadius = 2.5;

constexpr Rgba kPlateEdge{10, 12, 28, 255}, kPlateRim{70, 78, 120, 255}, kGrooveRim{30, 34, 60, 255},
    kGroove{8, 10, 22, 255};
constexpr int kPlateRadius = 3;
struct BarColours {
    Rgba top, bottom;
};
// Indexed by panel cell minus 1, so the order must stay that of cells 1 to 3.
constexpr BarColours kBars[3] = {
    {{110, 170, 219, 255}, {30, 80, 200, 255}},   // charging
    {{216, 200, 120, 255}, {190, 130, 20, 255}},  // charged
    {{150, 219, 150, 255}, {30, 150, 60, 255}},   // waiting
};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // Projects the point on the line, 0 at a and 1 at b. The ends must differ, or this divides by
    // zero.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    // Clamping measures from the nearer end beyond the segment, which rounds the line ends: (23,
    // 18) is 3 from the tip (20, 18), so it stays unpainted.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// Cells at twice their points at their cell's texel corner, the last row and column repeated
// over the rest of the cell's room (a stretched cell's ends sample its own edge).
std::vector<u8> Sheet(u32 set, const std::vector<Picture>& cells)
{
    const battle2dtool::TexelSpot size = battle2dtool::BitmapTexelSize(set);
    const battle2dtool::TexelSpot room = battle2dtool::CellTexelRoom();
    Picture sheet(static_cast<int>(size.x), static_cast<int>(size.y));
    for (u32 k = 0; k < cells.size(); ++k) {
        const Picture cell = cells[k].doubled();
        const battle2dtool::TexelSpot at = battle2dtool::CellTexelOrigin(k);
        // Covers the cell's whole room, not just the picture: a bar doubles to 144 texels wide, so
        // column 150, if the room reaches it, repeats column 143.
        for (int y = 0; y < static_cast<int>(room.y); ++y)
            for (int x = 0; x < static_cast<int>(room.x); ++x)
                sheet.set(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y,
                          cell.at(std::min(x, cell.width() - 1), std::min(y, cell.height() - 1)));
    }
    return gfx2dtool::WritePng(size.x, size.y, sheet.bytes());
}

}  // namespace

Picture BattleButtonFace(u32 cell)
{
    const ButtonLook look = cell % 2 == 0 ? ButtonLook::kNormal : ButtonLook::kPressed;
    // The menus' face at its narrowest, its middle taken out.
    const Picture wide = ButtonFace(look, 2 * kButtonCapWidth);
    const int half = kBattleButtonWidth / 2;
    Picture p(kBattleButtonWidth, kBattleButtonHeight);
    p.over(wide.crop(0, 0, half, kBattleButtonHeight), 0, 0);
    p.over(wide.crop(wide.width() - half, 0, half, kBattleButtonHeight), half, 0);
    // Cells 0 and 1 get the chevrons, any higher number the dots.
    if (cell < 2) {
        p.shape(0, 0, kBattleButtonWidth, kBattleButtonHeight, kIcon, [](double x, double y) {
            for (double tip : kChevronTips) {
                const double back = tip - kChevronBack;
                if (SegmentDistance(x, y, back, kButtonMid - kChevronSpan, tip, kButtonMid) <= kChevronHalfLine ||
                    SegmentDistance(x, y, back, kButtonMid + kChevronSpan, tip, kButtonMid) <= kChevronHalfLine)
                    return true;
            }
            return false;
        });
    } else {
        p.shape(0, 0, kBattleButtonWidth, kBattleButtonHeight, kIcon, [](double x, double y) {
            for (double dx : kDotXs)
                if ((x - dx) * (x - dx) + (y - kButtonMid) * (y - kButtonMid) <= kDotRadius * kDotRadius) return true;
            return false;
        });
    }
    return p;
}

Picture PanelPiece(u32 cell)
{
    if (cell == 0) {
        Picture p(kPanelWidth, kPanelHeight);
        // Painted from the outside in, each step covering the middle of the last, so the order
        // matters: edge, plate, groove rim, groove.
        p.plate(0, 0, kPanelWidth, kPanelHeight, kPlateRadius, kPlateEdge);
        p.plate(1, 1, kPanelWidth - 2, kPanelHeight - 2, kPlateRadius - 1, kPlateRim);
        p.fill(kPanelBarX - 1, kPanelBarY - 1, kPanelBarWidth + 2, kPanelBarHeight + 2, kGrooveRim);
        p.fill(kPanelBarX, kPanelBarY, kPanelBarWidth, kPanelBarHeight, kGroove);
        return p;
    }
    // Cell 0 has returned above, so the unsigned subtraction cannot wrap; cells past 3 get the
    // waiting bar.
    const BarColours& c = kBars[std::min<u32>(cell, 3) - 1];
    Picture p(kPanelBarWidth, kPanelBarHeight);
    p.verticalGradient(0, kPanelBarHeight, c.top, c.bottom);
    return p;
}

std::vector<u8> BattleButtonBitmap()
{
    std::vector<Picture> cells;
    for (u32 k = 0; k < battle2dtool::CellCount(battle2dtool::kSetButtons); ++k) cells.push_back(BattleButtonFace(k));
    return Sheet(battle2dtool::kSetButtons, cells);
}

std::vector<u8> PanelBitmap()
{
    std::vector<Picture> cells;
    for (u32 k = 0; k < battle2dtool::CellCount(battle2dtool::kSetPanel); ++k) cells.push_back(PanelPiece(k));
    return Sheet(battle2dtool::kSetPanel, cells);
}

}  // namespace orvtool
