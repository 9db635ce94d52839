// Checks of a text as the game shows it: the text layer's own output (the line, its place and
// colour, as the frame's text items hold them) and the ink of that colour in the shown picture
// inside the line's rectangle and none just right of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/support/playthrough/picture.h"

namespace shown {

// The text colours are drawn blended at the glyphs' edges; a glyph's core comes this close.
inline constexpr int kInkSlack = 24;
// The strip right of a line that must hold none of its ink, and the gap left before it for
// the glyphs' shadow and smoothing.
inline constexpr int kStripGap = 3, kStripWidth = 16;

// Pieces of one line further apart than this (in points) belong to different texts.
inline constexpr int kWordGap = 8;

// A line as the text layer holds it: the text written from one point on, piece by piece
// (characters, clusters or whole lines), its pieces on one top row one after another.
struct Line {
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    u32 colour = 0;
};

// The line whose first piece has its left end at x and its top row at y, or (centred) whose
// pieces' middle row is y; empty text when no piece starts there.
inline Line LineAt(int x, int y, bool centred)
{
    std::vector<const Emu2dTextItem*> row;
    for (const Emu2dTextItem* i = Emu2dFirstTextItem(); i; i = i->next) {
        const int top = centred ? y - i->height / 2 : y;
        if (i->y == top && i->x >= x) row.push_back(i);
    }
    std::stable_sort(row.begin(), row.end(),
                     [](const Emu2dTextItem* a, const Emu2dTextItem* b) { return a->x < b->x; });
    Line line;
    if (row.empty() || row.front()->x != x) return line;
    line.x = x;
    line.y = row.front()->y;
    line.height = row.front()->height;
    line.colour = row.front()->colour;
    int end = x;
    for (const Emu2dTextItem* i : row) {
        if (i->x > end + kWordGap || i->colour != line.colour) break;
        line.text += i->text;
        end = i->x + static_cast<int>(i->width);
    }
    line.width = end - x;
    return line;
}

// The first piece (top row first, then leftmost) of the text layer inside the rectangle; false
// when there is none.
inline bool FirstPieceIn(int x, int y, int w, int h, int* px, int* py)
{
    const Emu2dTextItem* first = nullptr;
    for (const Emu2dTextItem* i = Emu2dFirstTextItem(); i; i = i->next)
        if (i->x >= x && i->x < x + w && i->y >= y && i->y < y + h &&
            (!first || i->y < first->y || (i->y == first->y && i->x < first->x)))
            first = i;
    if (!first) return false;
    *px = first->x;
    *py = first->y;
    return true;
}

// Pixels within kInkSlack of the colour (0xRRGGBBAA) in a rectangle.
inline int Ink(const playthrough::Picture& p, int x, int y, int w, int h, u32 colour)
{
    const int want[3] = {static_cast<int>(colour >> 24), static_cast<int>((colour >> 16) & 0xFF),
                         static_cast<int>((colour >> 8) & 0xFF)};
    int n = 0;
    for (int j = std::max(y, 0); j < y + h && j < p.height; ++j)
        for (int i = std::max(x, 0); i < x + w && i < p.width; ++i) {
            const auto c = p.at(i, j);
            if (std::abs(c[0] - want[0]) <= kInkSlack && std::abs(c[1] - want[1]) <= kInkSlack &&
                std::abs(c[2] - want[2]) <= kInkSlack)
                ++n;
        }
    return n;
}

enum class Rows { kTop, kCentre };

// The pieces of the text layer with their top row within 24 points of y, for a failure's message.
inline std::string PiecesNear(int y)
{
    std::string out;
    for (const Emu2dTextItem* i = Emu2dFirstTextItem(); i; i = i->next)
        if (std::abs(i->y - y) <= 24)
            out += " \"" + i->text + "\"@" + std::to_string(i->x) + "," + std::to_string(i->y) + "h" +
                   std::to_string(i->height);
    return out;
}

// The line `utf8` stands in the text layer with its left end at x, its top row (kTop) or its
// middle (kCentre) at y, in the colour 0xRRGGBBAA, and the shown picture has its ink inside the
// line's rectangle and none in the strip right of it.
inline testing::AssertionResult LineShownInColour(const playthrough::Picture& shown, const std::string& utf8, int x,
                                                  int y, u32 rgba, Rows rows = Rows::kTop)
{
    const Line t = LineAt(x, y, rows == Rows::kCentre);
    if (t.text != utf8 || t.colour != rgba)
        return testing::AssertionFailure()
               << "at (" << x << ", " << y << ") the text layer holds \"" << t.text << "\" in colour " << std::hex
               << t.colour << ", not \"" << utf8 << "\" in " << rgba << "; near it:" << PiecesNear(y);
    const int inside = Ink(shown, t.x, t.y, t.width, t.height, rgba);
    const int right = Ink(shown, t.x + t.width + kStripGap, t.y, kStripWidth, t.height, rgba);
    if (inside == 0 || right != 0)
        return testing::AssertionFailure()
               << "\"" << utf8 << "\" (" << t.x << ", " << t.y << ") " << t.width << " x " << t.height << ": " << inside
               << " points of ink inside, " << right << " right of it";
    return testing::AssertionSuccess();
}

// The same in text colour `colour` (an entry of the text colours).
inline testing::AssertionResult LineShown(const playthrough::Picture& shown, const std::string& utf8, int x, int y,
                                          u32 colour, Rows rows = Rows::kTop)
{
    return LineShownInColour(shown, utf8, x, y, Emu2dTextColour(colour), rows);
}

}  // namespace shown
