// The texts the real text layer holds, read back as lines: the glyphs of one text in a row
// (shadows left out) with their left and right edges and the centre line they sit on.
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
};

// The texts of the layer, shadows left out, one per line of glyphs that follow each other
// without a gap wider than a glyph's own width (so the name and the count of one row are two
// texts).
inline std::vector<Line> Lines()
{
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
        if (!lines.empty() && lines.back().centreY == cy && g.x - lines.back().right <= g.w) {
            lines.back().text += g.text;
            lines.back().right = g.x + g.w;
            continue;
        }
        lines.push_back({g.colour, g.text, g.x, g.x + g.w, cy});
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
