/*
 * Draws the sample buttons and the hint bubble at one pixel a point, then doubles them into PNG
 * sheets. ButtonFace paints a whole face in one look, FacePiece cuts it into a middle and two
 * caps, and ButtonBarBitmap sets the six pieces at the cell places the menu tool gives. HintBubble
 * draws the bubble whole or half-sized, and HintBubbleSheet stacks both and records where each
 * lies. Doubling follows the drawing, so radii and insets here are in points.
 */
#include "tools/orv-mkdata/sample_tree_buttons.h"

#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/menu/menu_cells_writer.h"

namespace orvtool {

namespace {

using lettering::Picture;
using lettering::Rgba;

// Rounded outlines share their corner centres: each inner one takes its inset off the radius, so 8
// at the rim becomes 7 at inset 1 and 5 at inset 3.
constexpr int kRadius = 8, kEdge = 1, kFrameInset = 3;
// The bar cells: 0 middle, 1 left cap, 2 right cap of the normal face; 3-5 of the pressed one.
constexpr u32 kBarCellsPerLook = 3;

struct FaceColours {
    Rgba edge, frame, top, bottom;
};
constexpr FaceColours kNormal{{12, 16, 40, 255}, {196, 210, 240, 255}, {74, 104, 184, 255}, {28, 44, 112, 255}};
constexpr FaceColours kPressed{{40, 20, 8, 255}, {255, 232, 168, 255}, {222, 150, 44, 255}, {150, 80, 18, 255}};

// Cell `cell` of a look (0 middle, 1 left cap, 2 right cap) from a face of two caps and one
// middle, at points.
Picture FacePiece(ButtonLook look, u32 cell)
{
    // The face is 24 + 16 + 24 = 64 points wide, so the pieces start at 24 (middle), 0 (left cap)
    // and 40 (right cap).
    const Picture face = ButtonFace(look, 2 * kButtonCapWidth + kButtonMiddleWidth);
    switch (cell) {
    case 0: return face.crop(kButtonCapWidth, 0, kButtonMiddleWidth, kButtonFaceHeight);
    case 1: return face.crop(0, 0, kButtonCapWidth, kButtonFaceHeight);
    default: return face.crop(kButtonCapWidth + kButtonMiddleWidth, 0, kButtonCapWidth, kButtonFaceHeight);
    }
}

constexpr Rgba kBubbleEdge{40, 40, 64, 255};
constexpr int kBubbleEdgeWidth = 2, kBubbleRadius = 10;
constexpr int kTailHeight = kHintBubbleTail, kTailLeft = 24, kTailWidth = 16;

}  // namespace

Picture HintBubble(bool opening)
{
    const menutool::CellRect r = opening ? kHintBubbleOpeningRect : kHintBubbleRect;
    const int tail = opening ? kTailHeight / 2 : kTailHeight, h = r.h - tail;
    const int tl = opening ? kTailLeft / 2 : kTailLeft, tw = opening ? kTailWidth / 2 : kTailWidth;
    const int e = kBubbleEdgeWidth, radius = opening ? kBubbleRadius / 2 : kBubbleRadius;
    Picture p(r.w, r.h);
    // The tail: a triangle from the plate's lower edge down to a point below its left end.
    const auto inTail = [&](double x, double y, int inset) {
        // The tail starts one corner radius above the plate's lower edge, so the two overlap
        // without a gap. In the whole bubble it is 16 points wide at y 30 and narrows to nothing
        // at y 48, with its left side upright at x 24.
        if (y < h - radius || y > r.h - inset) return false;
        const double t = (y - (h - radius)) / (r.h - (h - radius));
        return x >= tl + inset && x <= tl + inset + (tw - 2 * inset) * (1.0 - t);
    };
    p.shape(0, 0, r.w, r.h, kBubbleEdge, [&](double x, double y) { return inTail(x, y, 0); });
    p.plate(0, 0, r.w, h, radius, kBubbleEdge);
    p.plate(e, e, r.w - 2 * e, h - 2 * e, radius - e, kHintBubbleFill);
    // The tail's fill comes last because it must cover the plate's dark lower edge; drawn earlier,
    // a line would cut the tail off from the plate.
    p.shape(0, 0, r.w, r.h, kHintBubbleFill, [&](double x, double y) { return inTail(x, y, e); });
    return p;
}

menutool::CellSheet HintBubbleSheet()
{
    const Picture whole = HintBubble(false).doubled(), opening = HintBubble(true).doubled();
    Picture sheet(whole.width(), whole.height() + opening.height());
    sheet.over(whole, 0, 0);
    sheet.over(opening, 0, whole.height());
    menutool::CellSheet s;
    s.cells = {kHintBubbleOpeningRect, kHintBubbleRect};
    // In the order of the cells above: the doubled whole bubble is 96 texels high, so the opening
    // starts at row 96.
    s.texels = {{0, static_cast<u32>(whole.height())}, {0, 0}};
    s.sheet = gfx2dtool::WritePng(static_cast<u32>(sheet.width()), static_cast<u32>(sheet.height()), sheet.bytes());
    return s;
}

Picture ButtonFace(ButtonLook look, int width)
{
    const FaceColours& c = look == ButtonLook::kPressed ? kPressed : kNormal;
    const int w = width < 2 * kButtonCapWidth ? 2 * kButtonCapWidth : width, h = kButtonFaceHeight;
    // The fill's shade from top to bottom, cut to the plate's rounded outline.
    Picture shade(w, h);
    shade.verticalGradient(0, h, c.top, c.bottom);
    Picture mask(w, h);
    mask.plate(kEdge, kEdge, w - 2 * kEdge, h - 2 * kEdge, kRadius - kEdge, {255, 255, 255, 255});
    Picture p(w, h);
    p.plate(0, 0, w, h, kRadius, c.edge);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba m = mask.at(x, y);
            // Where the mask is empty the edge colour stays, which leaves the dark rim.
            if (m.a) p.set(x, y, lettering::Over(p.at(x, y), shade.at(x, y), m.a));
        }
    // The frame line: a ring one point wide, kFrameInset points inside the edge.
    const int f = kFrameInset, r = kRadius - f;
    p.shape(0, 0, w, h, c.frame, [&](double x, double y) {
        auto inRounded = [&](int inset, int radius) {
            const double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
            // In a corner this gives the arc's centre; along a straight side one coordinate is the
            // point's own, so the distance test can fail only in the corners.
            const double cx = x < x0 + radius ? x0 + radius : (x > x1 - radius ? x1 - radius : x);
            const double cy = y < y0 + radius ? y0 + radius : (y > y1 - radius ? y1 - radius : y);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= static_cast<double>(radius) * radius;
        };
        return inRounded(f, r) && !inRounded(f + 1, r - 1);
    });
    return p;
}

std::vector<u8> ButtonBarBitmap()
{
    const menutool::TexelSpot size = menutool::BitmapTexelSize(menutool::kSetBar);
    Picture sheet(static_cast<int>(size.x), static_cast<int>(size.y));
    for (u32 k = 0; k < 2 * kBarCellsPerLook; ++k) {
        const ButtonLook look = k < kBarCellsPerLook ? ButtonLook::kNormal : ButtonLook::kPressed;
        const menutool::TexelSpot at = menutool::CellTexelOrigin(k);
        sheet.over(FacePiece(look, k % kBarCellsPerLook).doubled(), static_cast<int>(at.x), static_cast<int>(at.y));
    }
    return gfx2dtool::WritePng(size.x, size.y, sheet.bytes());
}

}  // namespace orvtool
