/*
 * Builds two sprite archives in memory as lists of named entries holding animation banks, cell
 * banks and PNG bitmaps. The bitmaps and the cell banks are computed separately from the same cell
 * counts, extents and grid constants, so a change to one side has to be matched on the other or
 * the quads sample the wrong texels. Entries are placed by index, and a cell bank's index has to
 * equal its set's CellSetId value.
 */
#include "tools/battle/battle2d_writer.h"

#include <cstdio>
#include <string>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"

namespace battle2dtool {

namespace {

// A cell's doubled extent has to fit this room: the widest, the banner's 120 x 32 points, takes
// 240 x 64 texels, and the tallest, a button's 36 points, takes 72 of the 80 rows.
constexpr u32 kGridX = 256, kGridY = 80;  // texel room of each cell in the bitmap (cells are drawn at half size)
constexpr u32 kPerRow = 4;
constexpr u32 kBitmapW = kPerRow * kGridX;
constexpr u16 kSequences = 4;

std::vector<u8> Bitmap(u32 set, u32 colour)
{
    const u32 cells = CellCount(set);
    // Rounds up so a partly filled last row still gets space: 35 cells at four per row give 9
    // rows, 720 texels high. BitmapTexelSize repeats this sum and has to agree.
    const u32 rows = (cells + kPerRow - 1) / kPerRow;
    std::vector<u8> rgba(kBitmapW * rows * kGridY * 4, 0);
    for (u32 k = 0; k < cells; ++k) {
        // The whole room takes the cell's colour, not just the texels its quad covers; rooms after
        // the last cell stay fully transparent.
        const Rgba c = CellColour(set, colour, k);
        for (u32 y = 0; y < kGridY; ++y) {
            for (u32 x = 0; x < kGridX; ++x) {
                // Cell 5 sits in grid row 1, column 1, so its first pixel is at x 256, y 80, the
                // corner CellTexelOrigin(5) returns.
                const u32 at = (((k / kPerRow) * kGridY + y) * kBitmapW + (k % kPerRow) * kGridX + x) * 4;
                for (u32 i = 0; i < 4; ++i) rgba[at + i] = c[i];
            }
        }
    }
    return gfx2dtool::WritePng(kBitmapW, rows * kGridY, rgba);
}

std::vector<u8> CellBank(u32 set)
{
    std::vector<std::vector<Quad2d>> cells;
    for (u32 k = 0; k < CellCount(set); ++k) {
        const CellRect r = CellExtent(set, k);
        // Quads hold source pixels, drawn at half size.
        const TexelSpot at = CellTexelOrigin(k);
        // A button's extent {-20, -18, 40, 36} becomes the quad {-40, -36, 80, 72}.
        cells.push_back({Quad2d{static_cast<s16>(r.x * 2), static_cast<s16>(r.y * 2), static_cast<s16>(r.w * 2),
                                static_cast<s16>(r.h * 2), static_cast<s16>(at.x), static_cast<s16>(at.y), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

// Sequence s shows cell s.
std::vector<u8> Sequences()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(kSequences);
    for (u16 s = 0; s < kSequences; ++s) seqs[s].frames = {AnimFrame{8, s, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

std::vector<u8> Build(const std::vector<std::pair<std::string, std::vector<u8>>>& entries)
{
    orvtool::MassWriter mass;
    for (u32 i = 0; i < entries.size(); ++i) {
        // A slot left without a name is still added, as four zero bytes, so the entries after it
        // keep their index.
        if (entries[i].first.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "unused_%02u.bin", i);
            mass.add(name, std::vector<u8>(4, 0));
        } else {
            mass.add(entries[i].first, entries[i].second);
        }
    }
    return mass.build();
}

}  // namespace

TexelSpot CellTexelOrigin(u32 cell) { return {(cell % kPerRow) * kGridX, (cell / kPerRow) * kGridY}; }

TexelSpot CellTexelRoom() { return {kGridX, kGridY}; }

TexelSpot BitmapTexelSize(u32 set) { return {kBitmapW, (CellCount(set) + kPerRow - 1) / kPerRow * kGridY}; }

u32 CellCount(u32 set)
{
    switch (set) {
    case kSetButtons: return 4;
    case kSetPanel: return 4;
    case kSetPopUp: return kPopUpCells;
    case kSetIcons: return kIconCells;
    case kSetBanner: return 2;
    default: return 1;
    }
}

Rgba CellColour(u32 set, u32 colour, u32 cell)
{
    // The modulo and offset keep each channel within a byte: red 30-229, green 71-230, blue
    // 50-229. The window colour shifts red and green only.
    return {static_cast<u8>((40 + 29 * cell + 5 * colour) % 200 + 30), static_cast<u8>(230 - (13 * cell + 17 * colour) % 160),
            static_cast<u8>((set * 53 + 31 * cell) % 180 + 50), 255};
}

CellRect CellExtent(u32 set, u32 cell)
{
    switch (set) {
    case kSetButtons: return {-20, -18, 40, 36};
    // Cell 0 is 80 x 12 points; the others are inset by 4 and 3 points on each side, which leaves
    // 72 x 6.
    case kSetPanel: return cell == 0 ? CellRect{0, 0, 80, 12} : CellRect{4, 3, 72, 6};
    case kSetBanner: return {-60, -16, 120, 32};
    case kSetIcons: return {0, 0, 10, 10};  // from the icon's top-left corner
    // Pop-up cells land here, centred on the sprite's position.
    default: return {-6, -8, 12, 16};
    }
}

std::vector<u8> WriteBattle2dCommonArchive() { return WriteBattle2dCommonArchive(SetArt{}); }

std::vector<u8> WriteBattle2dCommonArchive(const SetArt& art)
{
    // The drawn art of a set where there is some, else its solid cells.
    const auto Drawn = [&art](u32 set, u32 colour) {
        // The function is tested first because calling an empty std::function throws.
        std::vector<u8> png = art ? art(set, colour) : std::vector<u8>{};
        return png.empty() ? Bitmap(set, colour) : png;
    };
    std::vector<std::pair<std::string, std::vector<u8>>> e(14);
    e[0] = {"icon.NANR", Sequences()};
    e[1] = {"icon.NCER", CellBank(kSetIcons)};
    // Icons do not go through Drawn, so `art` can replace the button and panel bitmaps only.
    e[2] = {"icon.NCBR", Bitmap(kSetIcons, 0)};
    e[3] = {"button.NANR", Sequences()};
    e[4] = {"button.NCER", CellBank(kSetButtons)};
    for (u32 c = 0; c < kColourSets; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "button_%u.NCBR", c);
        // Six colour sets fill entries 5 to 10, right up to the panel's at 11, so a larger
        // kColourSets would need the later entries moved.
        e[5 + c] = {name, Drawn(kSetButtons, c)};
    }
    e[11] = {"panel.NANR", Sequences()};
    e[12] = {"panel.NCER", CellBank(kSetPanel)};
    e[13] = {"panel.NCBR", Drawn(kSetPanel, 0)};
    return Build(e);
}

std::vector<u8> WriteBattle2dArchive()
{
    std::vector<std::pair<std::string, std::vector<u8>>> e(6);
    e[0] = {"popup.NANR", Sequences()};
    e[1] = {"popup.NCBR", Bitmap(kSetPopUp, 0)};
    e[2] = {"popup.NCER", CellBank(kSetPopUp)};
    e[3] = {"banner.NANR", Sequences()};
    e[4] = {"banner.NCBR", Bitmap(kSetBanner, 0)};
    e[5] = {"banner.NCER", CellBank(kSetBanner)};
    return Build(e);
}

}  // namespace battle2dtool
