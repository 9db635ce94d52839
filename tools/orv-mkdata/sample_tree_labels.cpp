#include "tools/orv-mkdata/sample_tree_labels.h"

#include "tools/lettering/text.h"
#include "tools/orv-mkdata/sample_tree_demo.h"

namespace orvtool {

const char* Battle2dWord(u32 cell)
{
    switch (cell) {
    case 10: return "Hits";
    case 11: return "Critical";  // a critical hit
    case 12: return "Miss";      // a target the action missed
    case 30: return "Weak";      // struck on an element it is weak to
    case 31: return "Weak";      // the fourth result word; the sample names it no better yet
    case 33: return "Death";     // a target the action fells
    case 34: return "Immune";    // a condition that did not take
    default: return "";
    }
}

lettering::Picture Battle2dCellPicture(u32 cell, int texelWidth, int texelHeight, std::string* error)
{
    lettering::Picture p(texelWidth, texelHeight);
    const lettering::Rgba white{255, 255, 255, 255}, edge{16, 16, 28, 255};
    if (cell <= 9) {
        const lettering::TextStyle digit{lettering::Face::kLabel, texelHeight * 3 / 4, white, 3, edge};
        if (!lettering::CentreText(p, digit, std::to_string(cell), texelWidth / 2, texelHeight / 2, error)) return {};
    } else if (cell == kBattle2dMarkerCell) {
        // An arrow pointing up at the member above it, with the dark edge of the digits.
        const int w = texelWidth, h = texelHeight;
        const auto arrow = [&](double x, double y, double grow) {
            const double half = y * w / (2.0 * h) + grow;
            return y >= 1 - grow && y <= h * 3 / 4.0 + grow && x >= w / 2.0 - half && x <= w / 2.0 + half;
        };
        p.shape(0, 0, w, h, edge, [&](double x, double y) { return arrow(x, y, 2); });
        const u16 c = kBattle2dMarkerColour;
        const lettering::Rgba fill{static_cast<u8>((c & 31) * 255 / 31), static_cast<u8>(((c >> 5) & 31) * 255 / 31),
                                   static_cast<u8>(((c >> 10) & 31) * 255 / 31), 255};
        p.shape(0, 0, w, h, fill, [&](double x, double y) { return arrow(x, y, -1); });
    } else if (*Battle2dWord(cell)) {
        // The longest word fills the cell's width.
        const lettering::TextStyle word{lettering::Face::kLabel, texelHeight * 7 / 20, white, 2, edge};
        if (!lettering::CentreText(p, word, Battle2dWord(cell), texelWidth / 2, texelHeight / 2, error)) return {};
    }
    return p;
}

}  // namespace orvtool
