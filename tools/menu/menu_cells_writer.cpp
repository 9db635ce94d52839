#include "tools/menu/menu_cells_writer.h"

#include <cstdio>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"

namespace menutool {

namespace {

constexpr u32 kEntryCount = 65;
constexpr u32 kGridX = 64, kGridY = 80;  // texel room of each cell in the bitmap
constexpr u32 kBitmapW = 4 * kGridX;

u32 CellCount(u32 set)
{
    switch (set) {
    case kSetWindow: return 16;
    case kSetBar: return 6;
    case kSetPart: return 8;
    case kSetArrow: return 2;
    case kSetCursor: return 2;
    case kSetPageMarker: return 2;
    case kSetStatusLabel: return 3;
    case kSetConditionIcon: return 10;
    default: return 1;
    }
}

std::vector<u8> SolidBitmap(u32 set, u32 colour)
{
    const u32 cells = CellCount(set);
    const u32 rows = (cells + 3) / 4;
    std::vector<u8> rgba(kBitmapW * rows * kGridY * 4, 0);
    for (u32 k = 0; k < cells; ++k) {
        const Rgba c = CellColour(set, colour, k);
        for (u32 y = 0; y < kGridY; ++y)
            for (u32 x = 0; x < kGridX; ++x) {
                const u32 at = (((k / 4) * kGridY + y) * kBitmapW + (k % 4) * kGridX + x) * 4;
                for (u32 i = 0; i < 4; ++i) rgba[at + i] = c[i];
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
        cells.push_back({Quad2d{static_cast<s16>(r.x * 2), static_cast<s16>(r.y * 2), static_cast<s16>(r.w * 2),
                                static_cast<s16>(r.h * 2), static_cast<s16>((k % 4) * kGridX),
                                static_cast<s16>((k / 4) * kGridY), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

std::vector<u8> SheetCellBank(const CellSheet& sheet)
{
    std::vector<std::vector<Quad2d>> cells;
    for (std::size_t k = 0; k < sheet.cells.size(); ++k) {
        const CellRect& r = sheet.cells[k];
        cells.push_back({Quad2d{static_cast<s16>(r.x * 2), static_cast<s16>(r.y * 2), static_cast<s16>(r.w * 2),
                                static_cast<s16>(r.h * 2), static_cast<s16>(sheet.texels[k].x),
                                static_cast<s16>(sheet.texels[k].y), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

std::vector<u8> TwoSequences()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(2);
    for (u16 s = 0; s < 2; ++s) seqs[s].frames = {AnimFrame{8, s, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

// The field menu's hint bubble: sequence 1 opens (two frames, then it ends), sequence 2 idles.
std::vector<u8> BubbleSequences()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(3);
    seqs[0].frames = {AnimFrame{8, 0, 0, 0, 0, 0, 0}};
    seqs[1].frames = {AnimFrame{4, 0, 0, 0, 0, 0, 0}, AnimFrame{4, 1, 0, 0, 0, 0, 0}};
    seqs[2].frames = {AnimFrame{8, 1, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

// Character data of a BG or a 2D cell: the block's words as the platform reads them (an image
// present, szByte bytes).
std::vector<u8> Character(u32 szByte)
{
    std::vector<u8> block;
    for (u32 w : {0u, 0u, 1u, 0u, szByte}) gfx2dtool::PutU32(block, w);
    return gfx2dtool::WriteBlockFile("RGCN", {{"CHAR", block}});
}

// The drawn art of a set where there is some, else its solid cells.
struct Bitmaps {
    const SetArt* art;
    std::vector<u8> operator()(u32 set, u32 colour) const
    {
        if (art && *art) {
            std::vector<u8> png = (*art)(set, colour);
            if (!png.empty()) return png;
        }
        return SolidBitmap(set, colour);
    }
};

}  // namespace

TexelSpot CellTexelOrigin(u32 cell) { return {(cell % 4) * kGridX, (cell / 4) * kGridY}; }

TexelSpot BitmapTexelSize(u32 set) { return {kBitmapW, (CellCount(set) + 3) / 4 * kGridY}; }

TexelSpot CellTexelRoom() { return {kGridX, kGridY}; }

Rgba CellColour(u32 set, u32 colour, u32 cell)
{
    return {static_cast<u8>(30 + 13 * cell + 7 * colour), static_cast<u8>(220 - 11 * cell),
            static_cast<u8>((set * 37 + 40 * colour) % 200 + 40), 255};
}

CellRect CellExtent(u32 set, u32 cell)
{
    switch (set) {
    case kSetWindow:
        if (cell % 2 == 0) return {-4, -4, 8, 8};      // corners, centred on their anchor
        if (cell % 4 == 1) return {-4, 0, 8, 32};      // left and right sides, grown downwards
        return {0, -4, 32, 8};                          // top and bottom sides, grown rightwards
    case kSetBar: return cell % 3 == 0 ? CellRect{0, 0, 16, 36} : CellRect{0, 0, 24, 36};
    case kSetPart:
        if (cell == 0 || cell == 5) return {0, 0, 18, 16};
        if (cell >= 6) return {0, 0, 18, 2};
        return {0, 0, 18, 10};
    case kSetMarker: return {-8, -8, 16, 16};
    case kSetStatusLabel: return {0, 0, 16, 8};
    case kSetConditionIcon: return {0, 0, 10, 10};
    default: return {-8, -8, 16, 16};
    }
}

std::vector<u8> WriteMenuCommonArchive() { return WriteMenuCommonArchive(MenuArt{}); }

std::vector<u8> WriteMenuCommonArchive(const MenuArt& art)
{
    const Bitmaps Bitmap{&art.bitmaps};
    orvtool::MassWriter mass;
    std::vector<std::vector<u8>> entries(kEntryCount);
    std::vector<std::string> names(kEntryCount);
    auto put = [&](u32 index, const std::string& name, std::vector<u8> data) {
        entries[index] = std::move(data);
        names[index] = name;
    };
    char name[32];
    // Sets with a bitmap per window colour set, and sets with one bitmap.
    for (u32 set : {kSetBar, kSetPart, kSetWindow}) {
        std::snprintf(name, sizeof name, "frame_%02u.NCER", set);
        put(set, name, CellBank(set));
        for (u32 c = 0; c < kColourSets; ++c) {
            std::snprintf(name, sizeof name, "frame_%02u_%u.NCBR", set, c);
            put(set + 1 + c, name, Bitmap(set, c));
        }
    }
    put(kSetMarker, "marker.NCER", CellBank(kSetMarker));
    put(kSetMarker + 1, "marker.NCBR", Bitmap(kSetMarker, 0));
    // Page marker {cells 14, animation 13, bitmap 15}, cursor {18, 16, 17}, arrows {11, 10, 12}.
    put(14, "page_marker.NCER", CellBank(kSetPageMarker));
    put(13, "page_marker.NANR", TwoSequences());
    put(15, "page_marker.NCBR", Bitmap(kSetPageMarker, 0));
    put(18, "cursor.NCER", CellBank(kSetCursor));
    put(16, "cursor.NANR", TwoSequences());
    put(17, "cursor.NCBR", Bitmap(kSetCursor, 0));
    put(11, "arrow.NCER", CellBank(kSetArrow));
    put(10, "arrow.NANR", TwoSequences());
    put(12, "arrow.NCBR", Bitmap(kSetArrow, 0));
    // The cursor as a 2D cell, the host sprite pair (the cursor's cells, always solid), the
    // performance frames' and the wallpaper's character data, and the wallpaper's screen.
    put(19, "cursor.NCGR", Character(64));
    put(36, "host.NCER", CellBank(kSetCursor));
    put(34, "host.NANR", TwoSequences());
    put(35, "host.NCBR", SolidBitmap(kSetCursor, 0));
    put(37, "host.NCGR", Character(64));
    // The field menu's hint bubble {cells 2, animation 0, bitmap 1} (the cursor's cells).
    const CellSheet& bubble = art.bubble;
    const bool ownBubble = !bubble.cells.empty() && bubble.cells.size() == bubble.texels.size() && !bubble.sheet.empty();
    put(2, "bubble.NCER", ownBubble ? SheetCellBank(bubble) : CellBank(kSetCursor));
    put(0, "bubble.NANR", BubbleSequences());
    put(1, "bubble.NCBR", ownBubble ? bubble.sheet : SolidBitmap(kSetCursor, 0));
    put(26, "frames.NCGR", Character(64));
    for (u32 c = 0; c < kColourSets; ++c) {
        std::snprintf(name, sizeof name, "wallpaper_%u.NCGR", c);
        put(49 + c, name, Character(64));
    }
    // The wallpaper as a cell and sprite {cells 57, animation 56, bitmap 58 + variant} (the
    // window frame's cells and bitmaps), and the menu's sprite pool {cells 22, bitmap 21}.
    put(56, "wallpaper.NANR", TwoSequences());
    put(22, "pool.NCER", CellBank(kSetCursor));
    put(21, "pool.NCBR", SolidBitmap(kSetCursor, 0));
    // The party status plane's labels {cells 27, bitmap 28} and condition icons {29, 30}.
    put(kSetStatusLabel, "status_label.NCER", CellBank(kSetStatusLabel));
    put(kSetStatusLabel + 1, "status_label.NCBR", Bitmap(kSetStatusLabel, 0));
    put(kSetConditionIcon, "condition_icon.NCER", CellBank(kSetConditionIcon));
    put(kSetConditionIcon + 1, "condition_icon.NCBR", Bitmap(kSetConditionIcon, 0));
    put(55, "wallpaper.NSCR", gfx2dtool::WriteBlockFile("RCSN", {{"SCRN", std::vector<u8>(32, 0)}}));
    // The picture of the title's performance frame "logo": a screen of one 128 x 48 quad.
    put(kFrameLogoEntry, "frame_00_logo.NSCR",
        gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{0, 0, 256, 96, 0, 0, 0}}})}}));
    for (u32 i = 0; i < kEntryCount; ++i) {
        if (names[i].empty()) {
            std::snprintf(name, sizeof name, "unused_%02u.bin", i);
            mass.add(name, std::vector<u8>(4, 0));
        } else {
            mass.add(names[i], entries[i]);
        }
    }
    return mass.build();
}

std::vector<u8> WriteMenuArchive()
{
    orvtool::MassWriter mass;
    mass.add("host.NANR", TwoSequences());
    mass.add("host.NCBR", SolidBitmap(kSetCursor, 0));
    mass.add("host.NCER", CellBank(kSetCursor));
    return mass.build();
}

std::vector<u8> WriteSymbolSheet(u32 squares)
{
    const u32 w = 24 * (squares ? squares : 1), h = 24;
    std::vector<u8> rgba(w * h * 4, 0);
    for (u32 x = 0; x < w; ++x)
        for (u32 y = 0; y < h; ++y) {
            const u32 k = x / 24;
            const u32 at = (y * w + x) * 4;
            rgba[at] = static_cast<u8>(60 + 20 * k);
            rgba[at + 1] = static_cast<u8>(200 - 10 * k);
            rgba[at + 2] = 120;
            rgba[at + 3] = 255;
        }
    return gfx2dtool::WritePng(w, h, rgba);
}

}  // namespace menutool
