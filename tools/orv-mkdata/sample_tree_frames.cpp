#include "tools/orv-mkdata/sample_tree_frames.h"

#include <algorithm>

#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/menu/menu_cells_writer.h"

namespace orvtool {

namespace {

using lettering::Picture;
using lettering::Rgba;

// Whether (x, y) lies in the rectangle [x0, x1) x [y0, y1) with its corners rounded by `radius`.
bool InRounded(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The ring `inset` points inside a w x h rectangle whose outer corners are rounded by `radius`.
bool InRing(double x, double y, int w, int h, int inset, int radius)
{
    const auto in = [&](int i) {
        const double r = std::max(radius - i, 0);
        return InRounded(x, y, i, i, w - i, h - i, r);
    };
    return in(inset) && !in(inset + 1);
}

constexpr int kFrameRadius = 4;

// The border's rings from the outside in; the window's fill shows inside them. The light
// colours stay below the texts' white (red under 220), so a text is not taken for a frame.
constexpr Rgba kBorderRings[] = {{14, 16, 36, 255}, {212, 218, 236, 255}, {156, 166, 204, 255}, {20, 22, 46, 255}};
// The rows' frame: its line lit where the top or left edge is the nearer, shaded elsewhere,
// and a faint glow inside it.
constexpr Rgba kRowLit{214, 224, 255, 255}, kRowShade{44, 52, 104, 255}, kRowGlow{255, 255, 255, 56};

// The scroll bar's colours.
constexpr Rgba kGrooveShadow{8, 10, 24, 255}, kGrooveFill{24, 28, 60, 255}, kGrooveLit{150, 160, 210, 255};
constexpr Rgba kThumbEdge{16, 18, 40, 255}, kThumbLight{214, 220, 242, 255}, kThumbBody{206, 212, 234, 255},
    kThumbShade{140, 150, 190, 255};
constexpr Rgba kEndPale{120, 128, 160, 255}, kEndLit{255, 214, 90, 255};
// The groove's columns in the bar, and the thumb's in its own cells (drawn one point right of
// the bar, so it lies in the groove).
constexpr int kGrooveLeft = 3, kGrooveRight = 14, kThumbLeft = 3, kThumbRight = 12;

// The cell rectangle of a frame cell of the whole picture of a w x h frame.
struct Cut {
    int x, y, w, h;
};
Cut FrameCut(u32 cell, int w, int h)
{
    const int c = kFrameCorner;
    switch (cell % 8) {
    case 0: return {0, 0, c, c};
    case 1: return {0, c, c, kFrameSide};
    case 2: return {0, h - c, c, c};
    case 3: return {c, 0, kFrameSide, c};
    case 4: return {w - c, 0, c, c};
    case 5: return {w - c, c, c, kFrameSide};
    case 6: return {w - c, h - c, c, c};
    default: return {c, h - c, kFrameSide, c};
    }
}

Picture ScrollEnd(bool up, bool lit)
{
    Picture p(kScrollWidth, kScrollEnd);
    // Drawn as the up end, turned over for the down end: the groove's rounded cap running on
    // past the cell's lower edge, and a triangle pointing up.
    const int h = kScrollEnd;
    const auto flip = [&](double y) { return up ? y : h - y; };
    p.shape(0, 0, kScrollWidth, h, kGrooveShadow, [&](double x, double y) {
        return InRounded(x, flip(y), kGrooveLeft, 0, kGrooveRight + 1, h + 6, 5);
    });
    p.shape(0, 0, kScrollWidth, h, kGrooveFill, [&](double x, double y) {
        return InRounded(x, flip(y), kGrooveLeft + 1, 1, kGrooveRight, h + 6, 4);
    });
    constexpr double kApexX = 9, kApexY = 2, kBaseY = 8, kHalfBase = 4;
    p.shape(0, 0, kScrollWidth, h, lit ? kEndLit : kEndPale, [&](double x, double y) {
        const double fy = flip(y);
        if (fy < kApexY || fy > kBaseY) return false;
        const double half = kHalfBase * (fy - kApexY) / (kBaseY - kApexY);
        return x >= kApexX - half && x <= kApexX + half;
    });
    return p;
}

Picture ThumbRows(int rows, bool top, bool bottom)
{
    Picture p(kScrollWidth, rows);
    for (int y = 0; y < rows; ++y) {
        const bool first = top && y == 0, last = bottom && y == rows - 1;
        for (int x = kThumbLeft; x <= kThumbRight; ++x) {
            const bool edgeColumn = x == kThumbLeft || x == kThumbRight;
            if (first || last) {
                if (!edgeColumn) p.set(x, y, kThumbEdge);  // the rounded ends
                continue;
            }
            Rgba c = kThumbBody;
            if (edgeColumn) c = kThumbEdge;
            else if (x == kThumbLeft + 1 || (top && y == 1)) c = kThumbLight;
            else if (x == kThumbRight - 1 || (bottom && y == rows - 2)) c = kThumbShade;
            p.set(x, y, c);
        }
    }
    return p;
}

}  // namespace

Picture FramePicture(FrameLook look, int w, int h)
{
    w = std::max(w, 2 * kFrameCorner);
    h = std::max(h, 2 * kFrameCorner);
    Picture p(w, h);
    if (look == FrameLook::kBorder) {
        int inset = 0;
        for (const Rgba& c : kBorderRings) {
            p.shape(0, 0, w, h, c, [&](double x, double y) { return InRing(x, y, w, h, inset, kFrameRadius); });
            ++inset;
        }
        return p;
    }
    const auto lit = [&](double x, double y) { return std::min(x, y) < std::min(w - x, h - y); };
    p.shape(0, 0, w, h, kRowLit, [&](double x, double y) { return InRing(x, y, w, h, 0, kFrameRadius) && lit(x, y); });
    p.shape(0, 0, w, h, kRowShade,
            [&](double x, double y) { return InRing(x, y, w, h, 0, kFrameRadius) && !lit(x, y); });
    p.shape(0, 0, w, h, kRowGlow, [&](double x, double y) { return InRing(x, y, w, h, 1, kFrameRadius); });
    return p;
}

Picture FrameCell(FrameLook look, u32 cell)
{
    const int size = 2 * kFrameCorner + kFrameSide;
    const Cut c = FrameCut(cell, size, size);
    return FramePicture(look, size, size).crop(c.x, c.y, c.w, c.h);
}

std::vector<u8> WindowFrameBitmap()
{
    std::vector<Picture> cells;
    for (FrameLook look : {FrameLook::kBorder, FrameLook::kRow})
        for (u32 k = 0; k < 8; ++k) cells.push_back(FrameCell(look, k));
    return CellSetBitmap(menutool::kSetWindow, cells);
}

Picture ScrollBarPiece(ScrollPiece piece)
{
    switch (piece) {
    case ScrollPiece::kGroove: {
        Picture p(kScrollWidth, kScrollGroove);
        p.fill(kGrooveLeft, 0, 1, kScrollGroove, kGrooveShadow);
        p.fill(kGrooveLeft + 1, 0, kGrooveRight - kGrooveLeft - 1, kScrollGroove, kGrooveFill);
        p.fill(kGrooveRight, 0, 1, kScrollGroove, kGrooveLit);
        return p;
    }
    case ScrollPiece::kUpEnd: return ScrollEnd(true, false);
    case ScrollPiece::kDownEnd: return ScrollEnd(false, false);
    case ScrollPiece::kUpEndLit: return ScrollEnd(true, true);
    case ScrollPiece::kDownEndLit: return ScrollEnd(false, true);
    case ScrollPiece::kThumb: return ThumbRows(kScrollGroove, false, false);
    case ScrollPiece::kThumbTop: return ThumbRows(kScrollThumbCap, true, false);
    default: return ThumbRows(kScrollThumbCap, false, true);
    }
}

std::vector<u8> ScrollBarBitmap()
{
    std::vector<Picture> cells;
    for (ScrollPiece piece : {ScrollPiece::kGroove, ScrollPiece::kUpEnd, ScrollPiece::kDownEnd, ScrollPiece::kUpEndLit,
                              ScrollPiece::kDownEndLit, ScrollPiece::kThumb, ScrollPiece::kThumbTop,
                              ScrollPiece::kThumbBottom})
        cells.push_back(ScrollBarPiece(piece));
    return CellSetBitmap(menutool::kSetPart, cells);
}

std::vector<u8> CellSetBitmap(u32 set, const std::vector<Picture>& cells)
{
    const menutool::TexelSpot size = menutool::BitmapTexelSize(set);
    const menutool::TexelSpot room = menutool::CellTexelRoom();
    Picture sheet(static_cast<int>(size.x), static_cast<int>(size.y));
    for (u32 k = 0; k < cells.size(); ++k) {
        const Picture cell = cells[k].doubled();
        const menutool::TexelSpot at = menutool::CellTexelOrigin(k);
        const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
        for (int y = 0; y < static_cast<int>(room.y); ++y)
            for (int x = 0; x < static_cast<int>(room.x); ++x)
                sheet.set(x0 + x, y0 + y, cell.at(std::min(x, cell.width() - 1), std::min(y, cell.height() - 1)));
    }
    return gfx2dtool::WritePng(size.x, size.y, sheet.bytes());
}

}  // namespace orvtool
