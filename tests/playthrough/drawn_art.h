// Checks of the sample tree's drawn window art in a shown picture: where a picture of the art
// (at points) lies at a place of the layout, the shown pixels match its opaque ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/playthrough/picture.h"
#include "tools/lettering/picture.h"

namespace drawnart {

inline constexpr int kChannelSlack = 6;

inline bool Near(const std::array<u8, 4>& got, lettering::Rgba want, int slack = kChannelSlack)
{
    return std::abs(got[0] - want.r) <= slack && std::abs(got[1] - want.g) <= slack && std::abs(got[2] - want.b) <= slack;
}

// The opaque pixels of `art` (all of it, or the rows [row0, row1)) that the picture does not
// show at (x, y) + their place.
inline testing::AssertionResult Shown(const playthrough::Picture& shown, const lettering::Picture& art, int x, int y,
                                      int row0 = 0, int row1 = -1)
{
    if (row1 < 0) row1 = art.height();
    int checked = 0, wrong = 0, firstX = 0, firstY = 0;
    for (int j = row0; j < row1; ++j)
        for (int i = 0; i < art.width(); ++i) {
            const lettering::Rgba want = art.at(i, j);
            if (want.a != 255) continue;
            ++checked;
            if (!Near(shown.at(x + i, y + j), want) && wrong++ == 0) firstX = x + i, firstY = y + j;
        }
    if (checked == 0) return testing::AssertionFailure() << "no opaque point in the art";
    if (wrong == 0) return testing::AssertionSuccess();
    const auto c = shown.at(firstX, firstY);
    const lettering::Rgba want = art.at(firstX - x, firstY - y);
    return testing::AssertionFailure() << wrong << " of " << checked << " points differ, the first at (" << firstX
                                       << ", " << firstY << "): shown " << int{c[0]} << "," << int{c[1]} << ","
                                       << int{c[2]} << ", drawn " << int{want.r} << "," << int{want.g} << ","
                                       << int{want.b};
}

// The opaque pixels of `art` at (x, y) + their place that no stage colour under the art drawn
// at `alpha` (of 255) could give: each channel of the shown point lies between the art's share
// over black and that share plus the stage's (255 - alpha) over white.
inline testing::AssertionResult BlendShown(const playthrough::Picture& shown, const lettering::Picture& art, int x,
                                           int y, int alpha)
{
    int checked = 0, wrong = 0, firstX = 0, firstY = 0;
    for (int j = 0; j < art.height(); ++j)
        for (int i = 0; i < art.width(); ++i) {
            const lettering::Rgba want = art.at(i, j);
            if (want.a != 255) continue;
            ++checked;
            const auto got = shown.at(x + i, y + j);
            bool ok = true;
            for (int c = 0; c < 3; ++c) {
                const int a = (c == 0 ? want.r : c == 1 ? want.g : want.b) * alpha / 255;
                ok = ok && got[c] >= a - kChannelSlack && got[c] <= a + (255 - alpha) + kChannelSlack;
            }
            if (!ok && wrong++ == 0) firstX = x + i, firstY = y + j;
        }
    if (checked == 0) return testing::AssertionFailure() << "no opaque point in the art";
    if (wrong == 0) return testing::AssertionSuccess();
    const auto c = shown.at(firstX, firstY);
    const lettering::Rgba want = art.at(firstX - x, firstY - y);
    return testing::AssertionFailure() << wrong << " of " << checked << " points no blend can give, the first at ("
                                       << firstX << ", " << firstY << "): shown " << int{c[0]} << "," << int{c[1]}
                                       << "," << int{c[2]} << ", drawn " << int{want.r} << "," << int{want.g} << ","
                                       << int{want.b} << " at alpha " << alpha;
}

// Row `row` of `art` (a stretched piece: the same on every row) on each of the picture's rows
// [y0, y1) from x.
inline testing::AssertionResult RowShown(const playthrough::Picture& shown, const lettering::Picture& art, int row,
                                         int x, int y0, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const testing::AssertionResult r = Shown(shown, art, x, y - row, row, row + 1);
        if (!r) return testing::AssertionFailure() << "row " << y << ": " << r.message();
    }
    return testing::AssertionSuccess();
}

}  // namespace drawnart
