#include "tools/orv-mkdata/sample_tree_labels.h"

#include "tools/lettering/text.h"

namespace orvtool {

const char* Battle2dWord(u32 cell)
{
    switch (cell) {
    case 10: return "Hits";
    case 11: return "Miss";
    case 12: return "Guard";
    case 30: return "Critical";
    case 31: return "Weak";
    case 33: return "Resist";
    case 34: return "Absorb";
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
    } else if (*Battle2dWord(cell)) {
        // The longest word fills the cell's width.
        const lettering::TextStyle word{lettering::Face::kLabel, texelHeight * 7 / 20, white, 2, edge};
        if (!lettering::CentreText(p, word, Battle2dWord(cell), texelWidth / 2, texelHeight / 2, error)) return {};
    }
    return p;
}

}  // namespace orvtool
