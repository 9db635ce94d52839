// The texts the real text layer holds, read back as lines: the glyphs of one text in a row
// (shadows left out) with their left and right edges, their top and bottom and the centre line
// they sit on.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "user/battle/hud/window/hud_text.h"

namespace hudlinktest {

struct Line {
    u32 colour = 0;
    std::string text;
    int left = 0, right = 0, centreY = 0;
    int top = 0, bottom = 0;
};

// The texts of the layer, shadows left out: glyphs of one colour that follow each other on
// one line with at most 2 points between them make one text (so a name and the count beside
// it, or a value and the marker after it, are separate texts; a space splits a text too).
inline std::vector<Line> Lines()
{
    constexpr int kMaxGap = 2;
    struct Glyph {
        int x, y, w, h;
        std::string text;
        u32 colour;
    };
    std::vector<Glyph> glyphs;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->colour == Emu2dTextColour(btl::kHudTextShadowColour)) continue;
        glyphs.push_back({it->x, it->y, static_cast<int>(it->width), it->height, it->text, it->colour});
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
        return a.y + a.h / 2 != b.y + b.h / 2 ? a.y + a.h / 2 < b.y + b.h / 2 : a.x < b.x;
    });
    std::vector<Line> lines;
    for (const Glyph& g : glyphs) {
        const int cy = g.y + g.h / 2;
        if (!lines.empty() && lines.back().centreY == cy && lines.back().colour == g.colour &&
            g.x - lines.back().right <= kMaxGap) {
            lines.back().text += g.text;
            lines.back().right = g.x + g.w;
            continue;
        }
        lines.push_back({g.colour, g.text, g.x, g.x + g.w, cy, g.y, g.y + g.h});
    }
    return lines;
}

inline const Line* Find(const std::vector<Line>& lines, const std::string& text)
{
    for (const Line& l : lines) {
        if (l.text == text) return &l;
    }
    return nullptr;
}

}  // namespace hudlinktest
