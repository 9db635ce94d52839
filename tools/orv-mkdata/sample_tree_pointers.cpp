/*
 * Draws the menus' small icons from simple geometry and packs them into cell bitmaps. Each icon is
 * a test of whether a point lies inside a shape built from boxes and triangles; Icon turns that
 * test into an outlined, two-tone Picture. PointerPicture picks shape and colours, and the bitmap
 * functions pass its pictures to CellSetBitmap in cell order.
 */
#include "tools/orv-mkdata/sample_tree_pointers.h"

#include <functional>

#include "tools/menu/menu_cells_writer.h"
#include "tools/orv-mkdata/sample_tree_frames.h"

namespace orvtool {

namespace {

using lettering::Picture;
using lettering::Rgba;

using Shape = std::function<bool(double x, double y)>;

constexpr Rgba kOutline{20, 20, 40, 255};
constexpr Rgba kGoldLight{255, 244, 190, 255}, kGoldShade{232, 176, 56, 255};
constexpr Rgba kPaleLight{208, 220, 252, 255}, kPaleShade{150, 176, 240, 255};
// The icons' fill changes from light to shade at this row.
constexpr double kShadeFrom = 8.5;
constexpr double kOutlineWidth = 1.0;

// Each cross product tells on which side of one edge the point lies. Either all-positive or
// all-negative is accepted, so the corners may run in either direction, and points on an edge
// count as inside.
bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy)
{
    const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

bool InBox(double x, double y, double x0, double y0, double x1, double y1)
{
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// A shape filled light above kShadeFrom and shaded below, inside an outline one point wide.
Picture Icon(const Shape& inside, Rgba light, Rgba shade)
{
    Picture p(kPointerSize, kPointerSize);
    constexpr double k = kOutlineWidth, d = kOutlineWidth * 0.7071;
    // The diagonal steps are shortened to 0.7071 on each axis, so they too reach a distance of
    // about 1.
    const double offsets[][2] = {{0, 0}, {k, 0}, {-k, 0}, {0, k}, {0, -k}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
    // The outline is the whole shape stamped at nine offsets, so it must be drawn first; the fills
    // then cover its middle and leave the rim.
    p.shape(0, 0, kPointerSize, kPointerSize, kOutline, [&](double x, double y) {
        for (const auto& o : offsets)
            if (inside(x + o[0], y + o[1])) return true;
        return false;
    });
    p.shape(0, 0, kPointerSize, kPointerSize, light, [&](double x, double y) { return y < kShadeFrom && inside(x, y); });
    p.shape(0, 0, kPointerSize, kPointerSize, shade, [&](double x, double y) { return y >= kShadeFrom && inside(x, y); });
    return p;
}

Picture Arrowhead(bool right)
{
    return Icon(
        [right](double x, double y) {
            // The two directions mirror each other about x = 8: 16 - 13.5 = 2.5 and 16 - 5.5 =
            // 10.5.
            const double tip = right ? 13.5 : 2.5, base = right ? 5.5 : 10.5;
            return InTriangle(x, y, tip, 8, base, 2, base, 14);
        },
        kPaleLight, kPaleShade);
}

}  // namespace

Picture PointerPicture(Pointer pointer)
{
    switch (pointer) {
    case Pointer::kCursor:
        // An arrow pointing right: a shaft and a head whose tip is the icon's right edge.
        return Icon([](double x, double y) { return InBox(x, y, 1, 5.5, 8, 10.5) || InTriangle(x, y, 15, 8, 7, 1.5, 7, 14.5); },
                    kGoldLight, kGoldShade);
    case Pointer::kArrowLeft: return Arrowhead(false);
    case Pointer::kArrowRight: return Arrowhead(true);
    case Pointer::kPageMarker:
        return Icon([](double x, double y) { return InTriangle(x, y, 2, 5, 14, 5, 8, 13); }, kPaleLight, kPaleShade);
    default:
        // A hooked arrow: up the right, along to the left and a head pointing left.
        return Icon(
            [](double x, double y) {
                // The bar starts at x = 6, inside the head whose base is at 7, so the two join
                // without a gap.
                return InBox(x, y, 10, 3, 13, 11.5) || InBox(x, y, 6, 8.5, 13, 11.5) || InTriangle(x, y, 2, 10, 7, 5.5, 7, 14.5);
            },
            kPaleLight, kPaleShade);
    }
}

std::vector<u8> CursorBitmap()
{
    const Picture cursor = PointerPicture(Pointer::kCursor);
    return CellSetBitmap(menutool::kSetCursor, {cursor, cursor});
}

std::vector<u8> PageArrowBitmap()
{
    return CellSetBitmap(menutool::kSetArrow, {PointerPicture(Pointer::kArrowLeft), PointerPicture(Pointer::kArrowRight)});
}

std::vector<u8> PageMarkerBitmap()
{
    const Picture marker = PointerPicture(Pointer::kPageMarker);
    return CellSetBitmap(menutool::kSetPageMarker, {marker, marker});
}

std::vector<u8> BackMarkBitmap() { return CellSetBitmap(menutool::kSetMarker, {PointerPicture(Pointer::kBackMark)}); }

}  // namespace orvtool
