// The frame painter: gradient bands as vertex-coloured triangles and stretched frame cells.
#include <cstdint>

#include "platform/nitro/gfx2d/cell_render.h"
#include "platform/nitro/gfx2d/color_triangles.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "user/menu/window_system.h"

namespace {

constexpr Fixed32 kOne = 4096;
constexpr u8 kShadeAlpha = 128;
constexpr int kMaxBands = 3;

// a / n in 20.12, truncated toward zero.
constexpr Fixed32 Ratio(s32 a, s32 n) { return static_cast<Fixed32>((static_cast<s64>(a) * kOne) / n); }

struct Rgba {
    u8 r, g, b, a;
};

// An unknown colour set falls back to set 0. The alpha is capped before the cast, as 256 would
// otherwise wrap to 0.
Rgba Colour(u32 index)
{
    const u32 set = bwGetColourSet() < kBwColourSetCount ? bwGetColourSet() : 0;
    const BwRgb& c = kBwColourTable[set][index];
    return {c.r, c.g, c.b, static_cast<u8>(bwGetWindowAlpha() > 255 ? 255 : bwGetWindowAlpha())};
}

// Bands stacked along one axis: stops[i] at positions pos[i]; the other axis spans lo..hi.
void DrawBands(bool vertical, const s32* pos, const Rgba* stops, int count, s32 lo, s32 hi)
{
    // A band is two triangles, so it takes 6 vertices: 12 floats and 24 colour bytes.
    float xy[kMaxBands * 12];
    u8 rgba[kMaxBands * 24];
    int n = 0;
    // Lets the band code think in gradient direction and cross direction; for vertical gradients
    // the pair is swapped into x and y.
    auto put = [&](float along, float across, const Rgba& c) {
        xy[n * 2] = vertical ? across : along;
        xy[n * 2 + 1] = vertical ? along : across;
        rgba[n * 4] = c.r;
        rgba[n * 4 + 1] = c.g;
        rgba[n * 4 + 2] = c.b;
        rgba[n * 4 + 3] = c.a;
        ++n;
    };
    // Stops bound the bands, so 4 stops make 3 bands and 18 vertices. The kMaxBands test keeps the
    // writes inside the arrays.
    for (int i = 0; i + 1 < count && i < kMaxBands; ++i) {
        const float a0 = static_cast<float>(pos[i]), a1 = static_cast<float>(pos[i + 1]);
        const float l = static_cast<float>(lo), h = static_cast<float>(hi);
        // The two triangles share the diagonal from (a0, l) to (a1, h). Both corners at one end
        // carry the same stop, so the colour changes along one axis only.
        put(a0, l, stops[i]);
        put(a0, h, stops[i]);
        put(a1, h, stops[i + 1]);
        put(a0, l, stops[i]);
        put(a1, h, stops[i + 1]);
        put(a1, l, stops[i + 1]);
    }
    Emu2dDrawColorTriangles(xy, rgba, n);
}

// The alpha argument counts only when own is set; otherwise the cell fades with the window alpha.
void PutCell(BwCellSet set, u32 cell, s32 x, s32 y, Fixed32 sx = kOne, Fixed32 sy = kOne, u8 alpha = 0, bool own = false)
{
    const u8 a = own ? alpha : static_cast<u8>(bwGetWindowAlpha() > 255 ? 255 : bwGetWindowAlpha());
    bwDrawCell(bwCellSet(set), cell, x, y, 0, sx, sy, a);
}

// The border of cells `base` .. `base` + 7 (corners even, sides odd).
void Border(u32 base, s32 x, s32 y, s32 w, s32 h)
{
    const s32 r = x + w, b = y + h;
    // Numbered down the left side (0, 1, 2), then top (3), down the right side (4, 5, 6) and
    // bottom (7). Corners sit 4 points in from the edges.
    PutCell(BwCellSet::Window, base + 0, x + 4, y + 4);
    PutCell(BwCellSet::Window, base + 2, x + 4, b - 4);
    PutCell(BwCellSet::Window, base + 4, r - 4, y + 4);
    PutCell(BwCellSet::Window, base + 6, r - 4, b - 4);
    // Sides start below the 8-point corner and stretch a 32-point cell over what remains: a height
    // of 84 leaves 68, a scale of 2.125 or 8704 in 20.12.
    PutCell(BwCellSet::Window, base + 1, x + 4, y + 8, kOne, Ratio(h - 16, 32));
    PutCell(BwCellSet::Window, base + 5, r - 4, y + 8, kOne, Ratio(h - 16, 32));
    PutCell(BwCellSet::Window, base + 3, x + 8, y + 4, Ratio(w - 16, 32), kOne);
    PutCell(BwCellSet::Window, base + 7, x + 8, b - 4, Ratio(w - 16, 32), kOne);
}

// Mirrored, each cell is flipped and moved to the opposite edge, so corner 8 goes from top left to
// bottom right. Sides are flipped only across their thickness; a negative scale along their length
// would stretch them away from the frame.
void HighlightBorder(s32 x, s32 y, s32 w, s32 h, bool mirrored)
{
    const s32 r = x + w, b = y + h;
    const Fixed32 m = mirrored ? -kOne : kOne;
    // Too small for corners: the four sides run the full length instead, so a height of 40 gives a
    // scale of 40 / 32 = 1.25.
    if (w < 8 || h < 8) {
        PutCell(BwCellSet::Window, 9, mirrored ? r - 4 : x + 4, y, m, Ratio(h, 32));
        PutCell(BwCellSet::Window, 13, mirrored ? x + 4 : r - 4, y, m, Ratio(h, 32));
        PutCell(BwCellSet::Window, 11, x, mirrored ? b - 4 : y + 4, Ratio(w, 32), m);
        PutCell(BwCellSet::Window, 15, x, mirrored ? y + 4 : b - 4, Ratio(w, 32), m);
        return;
    }
    const s32 left = mirrored ? r - 4 : x + 4, right = mirrored ? x + 4 : r - 4;
    const s32 top = mirrored ? b - 4 : y + 4, bottom = mirrored ? y + 4 : b - 4;
    PutCell(BwCellSet::Window, 8, left, top, m, m);
    PutCell(BwCellSet::Window, 10, left, bottom, m, m);
    PutCell(BwCellSet::Window, 12, right, top, m, m);
    PutCell(BwCellSet::Window, 14, right, bottom, m, m);
    PutCell(BwCellSet::Window, 9, left, y + 8, m, Ratio(h - 16, 32));
    PutCell(BwCellSet::Window, 13, right, y + 8, m, Ratio(h - 16, 32));
    PutCell(BwCellSet::Window, 11, x + 8, top, Ratio(w - 16, 32), m);
    PutCell(BwCellSet::Window, 15, x + 8, bottom, Ratio(w - 16, 32), m);
}

// The caps take 24 points each and the 16-point middle is stretched between them: a width of 112
// leaves 64, a scale of 4.
void Bar(u32 middle, u32 leftCap, u32 rightCap, s32 x, s32 y, s32 w)
{
    PutCell(BwCellSet::Bar, leftCap, x, y);
    PutCell(BwCellSet::Bar, rightCap, x + w - 24, y);
    PutCell(BwCellSet::Bar, middle, x + 24, y, Ratio(w - 48, 16), kOne);
}

// The stops lie at 0, 42, 65 and 100 percent of the height from the top, rounded down: for 84
// points at 0, 35, 54 and 84.
void VerticalGradient(const u32 c[4], s32 x, s32 y, s32 w, s32 h)
{
    // c[0] at the bottom up to c[3] at the top.
    const s32 pos[4] = {y, y + h * 42 / 100, y + h * 65 / 100, y + h};
    const Rgba stops[4] = {Colour(c[3]), Colour(c[2]), Colour(c[1]), Colour(c[0])};
    DrawBands(true, pos, stops, 4, x, x + w);
}

}  // namespace

// Draws one cell in its own begin/end pair. The renderer is static and shared by all calls, and
// setCell leaves the set on this cell afterwards.
void bwDrawCell(sys2d::Sprite3d& set, u32 cell, s32 x, s32 y, s32 z, Fixed32 sx, Fixed32 sy, u8 alpha)
{
    static Emu2dRenderer renderer{};
    Emu2dBeginRendering(&renderer);
    Emu2dSetRendererImageProxy(&renderer, &set.imageProxy, &set.paletteProxy);
    Emu2dPushMtx();
    // Translated before scaling, so x and y stay in plain points however far the cell is
    // stretched.
    Emu2dTranslate(x * kOne, y * kOne, -z * kOne);
    Emu2dScale(sx, sy, kOne);
    Emu2dSetRendererColor(&renderer, 255, 255, 255, alpha);
    Emu2dSetRendererFlipH(&renderer, false);
    Emu2dSetRendererFlipV(&renderer, false);
    set.setCell(cell);
    // currentCell can be null after setCell, in which case nothing is drawn but the matrix and
    // renderer are still closed properly.
    if (set.currentCell) Emu2dDrawCell(set.currentCell);
    Emu2dPopMtx();
    Emu2dEndRendering();
}

void bwPaintFrame(s32 x, s32 y, s32 w, s32 h, s32 style)
{
    const s32 r = x + w, b = y + h;
    switch (style) {
    case 0: {
        // The fill is inset by 2 points to stay under the border. It goes from colour 1 to colour
        // 0 within 6 points and back to 1 over the rest.
        const s32 pos[3] = {y + 2, y + 8, b - 2};
        const Rgba stops[3] = {Colour(1), Colour(0), Colour(1)};
        DrawBands(true, pos, stops, 3, x + 2, r - 2);
        Border(0, x, y, w, h);
        break;
    }
    case 1: Border(0, x, y, w, h); break;
    case 2: Bar(0, 1, 2, x, y, w); break;
    case 3:
    case 4: Bar(3, 4, 5, x, y, w); break;
    case 5: HighlightBorder(x, y, w, h, false); break;
    case 6: HighlightBorder(x, y, w, h, true); break;
    case 7: {
        const u32 c[4] = {4, 5, 6, 7};
        VerticalGradient(c, x, y, w, h);
        break;
    }
    case 8: {
        const u32 c[4] = {8, 9, 10, 11};
        VerticalGradient(c, x, y, w, h);
        break;
    }
    case 9: {
        // Equal stops give a flat black shade; its alpha is fixed at 128 and does not follow the
        // window alpha.
        const s32 pos[2] = {y, b};
        const Rgba stops[2] = {{0, 0, 0, kShadeAlpha}, {0, 0, 0, kShadeAlpha}};
        DrawBands(true, pos, stops, 2, x, r);
        break;
    }
    case 10: {
        const s32 pos[3] = {y, y + 8, b};
        const Rgba stops[3] = {Colour(1), Colour(0), Colour(1)};
        DrawBands(true, pos, stops, 3, x, r);
        break;
    }
    case 11: {
        // A left-to-right gradient, with colour 2 in the middle and colour 3 at both sides.
        const s32 pos[3] = {x + 2, x + w / 2, r - 2};
        const Rgba stops[3] = {Colour(3), Colour(2), Colour(3)};
        DrawBands(false, pos, stops, 3, y + 2, b - 2);
        Border(0, x, y, w, h);
        break;
    }
    case 12: {
        const s32 pos[3] = {x, x + w / 2, r};
        const Rgba stops[3] = {Colour(3), Colour(2), Colour(3)};
        DrawBands(false, pos, stops, 3, y, b);
        break;
    }
    case 13: PutCell(BwCellSet::Part, 0, x, y, kOne, Ratio(h, 16)); break;
    case 14:
        // Cells 6 and 7 cap the top and bottom 2 points, and cell 5 is stretched over the h - 4
        // between them.
        PutCell(BwCellSet::Part, 6, x, y);
        PutCell(BwCellSet::Part, 7, x, b - 2);
        PutCell(BwCellSet::Part, 5, x, y + 2, kOne, Ratio(h - 4, 16));
        break;
    case 15:
    case 16:
    case 17:
    // Styles 15 to 18 pick part cells 1 to 4 at their natural size.
    case 18: PutCell(BwCellSet::Part, static_cast<u32>(style - 14), x, y); break;
    // Drawn with its own alpha of 255, so the marker stays opaque while the window is translucent.
    case 19: PutCell(BwCellSet::Marker, 0, x + 24, y + h / 2, kOne, kOne, 255, true); break;
    default: break;  // 20 and above: nothing
    }
}

void bwPaintFrameItem(s32 x, s32 y, s32 w, s32 h, std::uintptr_t style)
{
    // Going through the signed type keeps negative styles negative, so they reach the default case
    // and draw nothing.
    bwPaintFrame(x, y, w, h, static_cast<s32>(static_cast<std::intptr_t>(style)));
}
