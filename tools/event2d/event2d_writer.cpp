/*
 * Builds cut-scene pictures in memory by pairing cell or screen banks with solid-colour PNG
 * bitmaps. Bank and bitmap have to agree on one geometry: a quad is 2w x 2h texels, and cell k
 * reads the band that starts at texel row 2h * k. The pack functions fill a Pack by entry number
 * through background() and cellSet(), then build() emits the entries in order. Colours are
 * computed from entry and cell numbers, so the two colour functions also predict what a drawn
 * picture looks like.
 */
#include "tools/event2d/event2d_writer.h"

#include <cstdio>
#include <string>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/event/main/event2d_pack.h"

namespace event2dtool {
namespace {

using evt::Event2dBackground;
using evt::Event2dCellSet;

constexpr u32 kCommonEntries = 32;
constexpr u32 kLocalizeEntries = 17;

// Paints horizontal bands: texel row y takes colour (y / rowHeight) mod rows.size(), so with
// rowHeight 32 row 70 gets colour 2. rows must not be empty and rowHeight must not be 0, since
// both are divisors.
Bytes SolidPng(u32 w, u32 h, const std::vector<Rgba>& rows, u32 rowHeight)
{
    std::vector<u8> rgba(static_cast<std::size_t>(w) * h * 4);
    for (u32 y = 0; y < h; ++y) {
        const Rgba& c = rows[(y / rowHeight) % rows.size()];
        for (u32 x = 0; x < w; ++x)
            for (u32 i = 0; i < 4; ++i) rgba[(static_cast<std::size_t>(y) * w + x) * 4 + i] = c[i];
    }
    return gfx2dtool::WritePng(w, h, rgba);
}

// A cell bank of `count` cells: cell k shows texel row band k, a w x h rectangle of points
// centred on its anchor.
Bytes Cells(u32 w, u32 h, u32 count)
{
    std::vector<std::vector<Quad2d>> cells;
    // With w = 200 and h = 16 each quad starts at (-200, -16) and measures 400 x 32; drawn at half
    // size it spans 200 x 16 points around the anchor. Cell 3 then reads from texel row 96.
    for (u32 k = 0; k < count; ++k)
        cells.push_back({Quad2d{static_cast<s16>(-static_cast<s32>(w)), static_cast<s16>(-static_cast<s32>(h)),
                                static_cast<s16>(2 * w), static_cast<s16>(2 * h), 0, static_cast<s16>(2 * h * k), 0}});
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

Bytes OneSequence()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    seqs[0].frames = {AnimFrame{8, 0, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

// The bitmaps are RGBA PNGs that carry their own colours, so zeros are enough here.
Bytes Palette() { return gfx2dtool::WriteBlockFile("RLCN", {{"PLTT", Bytes(32, 0)}}); }

Bytes Screen(u32 w, u32 h)
{
    return gfx2dtool::WriteBlockFile(
        "RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{static_cast<s16>(-static_cast<s32>(w)),
                                                             static_cast<s16>(-static_cast<s32>(h)),
                                                             static_cast<s16>(2 * w), static_cast<s16>(2 * h), 0, 0, 0}}})}});
}

class Pack {
public:
    explicit Pack(u32 count) : m_entries(count), m_names(count) {}
    void put(u32 index, const std::string& name, Bytes data)
    {
        // A second put on the same index replaces the earlier data and name. The index is not
        // checked and must be below the count given to the constructor.
        m_entries[index] = std::move(data);
        m_names[index] = name;
    }
    void background(bool localize, const Event2dBackground& bg, const char* name)
    {
        const BackgroundFiles f = WriteBackground(kBackgroundW, kBackgroundH, BackgroundColour(localize, bg.screen));
        put(bg.screen, std::string(name) + ".NSCR", f.screen);
        put(bg.character, std::string(name) + ".NCGR", f.character);
    }
    void cellSet(bool localize, const Event2dCellSet& set, const char* name, u32 w, u32 h, u32 count)
    {
        std::vector<Rgba> rows;
        for (u32 k = 0; k < count; ++k) rows.push_back(CellColour(localize, set.bitmap, k));
        put(set.cells, std::string(name) + ".NCER", Cells(w, h, count));
        put(set.animation, std::string(name) + ".NANR", OneSequence());
        // All cells are stacked in one bitmap: 17 credit lines of 16 points give 400 x 544 texels.
        // The band height 2 * h must match the v step in Cells, or cells would show their
        // neighbours' colours.
        put(set.bitmap, std::string(name) + ".NCBR", SolidPng(2 * w, 2 * h * count, rows, 2 * h));
    }
    Bytes build() const
    {
        orvtool::MassWriter mass;
        char name[32];
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // An empty name marks an entry that was not put; its placeholder keeps the following
            // entries at their numbers.
            if (m_names[i].empty()) {
                std::snprintf(name, sizeof name, "unused_%02zu.bin", i);
                mass.add(name, Bytes(4, 0));
            } else {
                mass.add(m_names[i], m_entries[i]);
            }
        }
        return mass.build();
    }

private:
    std::vector<Bytes> m_entries;
    std::vector<std::string> m_names;
};

}  // namespace

Rgba BackgroundColour(bool localize, u32 screenEntry)
{
    // The values fit a byte for all 32 entries: entry 31 gives red 226 and blue 75. Only green
    // tells the two packs apart.
    return {static_cast<u8>(40 + 6 * screenEntry), static_cast<u8>(localize ? 200 : 90),
            static_cast<u8>(230 - 5 * screenEntry), 255};
}

Rgba CellColour(bool localize, u32 bitmapEntry, u32 cell)
{
    return {static_cast<u8>(localize ? 240 : 120), static_cast<u8>(20 + 12 * cell), static_cast<u8>(30 + 7 * bitmapEntry),
            255};
}

Bytes WriteEvent2dPack()
{
    namespace e = evt::event2d;
    Pack pack(kCommonEntries);
    pack.background(false, e::kFlashBottom, "flash_bottom");
    pack.cellSet(false, e::kFlyingFirstGroup[0], "fly_a0", kFlyingSize, kFlyingSize, 1);
    pack.cellSet(false, e::kFlyingFirstGroup[1], "fly_a1", kFlyingSize, kFlyingSize, 1);
    pack.cellSet(false, e::kFlyingOtherGroups[0], "fly_b0", kFlyingSize, kFlyingSize, 1);
    pack.cellSet(false, e::kFlyingOtherGroups[1], "fly_b1", kFlyingSize, kFlyingSize, 1);
    pack.background(false, e::kTimedPicture, "picture");
    pack.background(false, e::kTimedPictureAlternate, "picture_alt");
    return pack.build();
}

Bytes WriteEvent2dPackLocalize()
{
    namespace e = evt::event2d;
    Pack pack(kLocalizeEntries);
    char name[32];
    for (u32 i = 0; i < e::kFlashBackgrounds; ++i) {
        std::snprintf(name, sizeof name, "flash_%u", i);
        pack.background(true, e::kFlashScene[i], name);
    }
    // The two credit sets share their bitmap entry: the long set's 17 rows cover the short
    // set's 10.
    pack.cellSet(true, e::kCreditsShort, "credits_short", kCreditW, kCreditH, kCreditCellsShort);
    // This has to follow the short set, because both put the same bitmap entry and the last one
    // stays. The other order would leave a 320-row bitmap, and cells 10 to 16 would read past its
    // end.
    pack.cellSet(true, e::kCreditsLong, "credits_long", kCreditW, kCreditH, kCreditCellsLong);
    return pack.build();
}

LayerFiles WriteLayerPicture(u32 w, u32 h, const Rgba& colour)
{
    LayerFiles f;
    f.character = SolidPng(2 * w, 2 * h, {colour}, 2 * h);
    f.palette = Palette();
    f.cells = Cells(w, h, 1);
    f.animation = OneSequence();
    return f;
}

BackgroundFiles WriteBackground(u32 w, u32 h, const Rgba& colour)
{
    BackgroundFiles f;
    f.screen = Screen(w, h);
    f.character = SolidPng(2 * w, 2 * h, {colour}, 2 * h);
    return f;
}

}  // namespace event2dtool
