#include "tools/orv-mkdata/sample_tree_front.h"

#include <filesystem>
#include <string>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/movie/movie_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

const TitleCellSpec kTitleCells[kTitleCellCount] = {
    {-80, -12, 160, 24, 240, 200, 40},  {-80, -12, 160, 24, 40, 160, 240}, {-100, -20, 200, 40, 250, 250, 250},
    {-80, -12, 160, 24, 60, 220, 90},   {-120, -6, 240, 12, 150, 90, 200}, {-80, -12, 160, 24, 220, 60, 60},
};

namespace {

// Texels are twice the screen points; each cell has its own band of the bitmap.
constexpr u32 kBandH = 80, kBitmapW = 480;

std::vector<u8> Bitmap()
{
    std::vector<u8> rgba(kBitmapW * kBandH * kTitleCellCount * 4, 0);
    for (u32 k = 0; k < kTitleCellCount; ++k) {
        const TitleCellSpec& c = kTitleCells[k];
        for (u32 y = 0; y < static_cast<u32>(c.h * 2); ++y)
            for (u32 x = 0; x < static_cast<u32>(c.w * 2); ++x) {
                u8* p = &rgba[((k * kBandH + y) * kBitmapW + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
    }
    return gfx2dtool::WritePng(kBitmapW, kBandH * kTitleCellCount, rgba);
}

std::vector<u8> Cells()
{
    std::vector<std::vector<Quad2d>> cells;
    for (u32 k = 0; k < kTitleCellCount; ++k) {
        const TitleCellSpec& c = kTitleCells[k];
        cells.push_back({Quad2d{static_cast<s16>(c.x * 2), static_cast<s16>(c.y * 2), static_cast<s16>(c.w * 2),
                                static_cast<s16>(c.h * 2), 0, static_cast<s16>(k * kBandH), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

std::vector<u8> Animation()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    seqs[0].frames = {AnimFrame{8, 4, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

// A full background screen: one cell whose single quad covers the frame, over a picture of two
// colour bands.
std::vector<u8> ScreenCells()
{
    const Quad2d whole{static_cast<s16>(-static_cast<s32>(kScreenTexW / 2)),
                       static_cast<s16>(-static_cast<s32>(kScreenTexH / 2)),
                       static_cast<s16>(kScreenTexW),
                       static_cast<s16>(kScreenTexH),
                       0,
                       0,
                       0};
    return gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{whole}})}});
}

std::vector<u8> ScreenPicture(const CommonScreenSpec& spec)
{
    std::vector<u8> rgba(static_cast<std::size_t>(kScreenTexW) * kScreenTexH * 4);
    for (u32 y = 0; y < kScreenTexH; ++y)
        for (u32 x = 0; x < kScreenTexW; ++x) {
            u8* p = &rgba[(static_cast<std::size_t>(y) * kScreenTexW + x) * 4];
            const u8* c = y < kScreenTexH / 2 ? spec.top : spec.bottom;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return gfx2dtool::WritePng(kScreenTexW, kScreenTexH, rgba);
}

std::vector<u8> TitleCommonArchive()
{
    // The readers take entries by number: unused numbers hold empty entries.
    MassWriter mass;
    for (u32 index = 0; index < kCommonEntryCount; ++index) {
        const CommonScreenSpec* spec = nullptr;
        bool isScreen = false;
        for (const CommonScreenSpec& s : kCommonScreens) {
            if (s.characterIndex == index) spec = &s;
            if (s.screenIndex == index) spec = &s, isScreen = true;
        }
        const std::string number = std::to_string(index);
        if (!spec)
            mass.add("unused" + number + ".bin", {});
        else if (isScreen)
            mass.add(std::string(spec->name) + ".NSCR", ScreenCells());
        else
            mass.add(std::string(spec->name) + ".NCGR", ScreenPicture(*spec));
    }
    return mass.build();
}

}  // namespace

const CommonScreenSpec kCommonScreens[kCommonScreenCount] = {
    {"logo_second", 9, 8, {20, 40, 120}, {200, 200, 230}},
    {"logo_first", 15, 14, {200, 180, 160}, {120, 20, 40}},
    {"title_back", 19, 18, {30, 90, 60}, {90, 60, 20}},
};

void AddFrontSample(SampleTree& tree)
{
    MassWriter mass;
    mass.add("title.NANR", Animation());
    mass.add("title.NCBR", Bitmap());
    mass.add("title.NCER", Cells());
    tree.putFile("TITLE_Localize.dat", mass.build());
    tree.putFile(kTitleCommonArchive + 1, TitleCommonArchive());

    // The movie is written by FFmpeg's muxer straight into the tree.
    std::error_code ignored;
    std::filesystem::create_directories(tree.root() + "/files", ignored);
    std::string error;
    if (!movietool::WriteMovie(tree.root() + "/files/" + kOpeningMovieName, kOpeningMovie, &error))
        tree.fail(std::string(kOpeningMovieName) + ": " + error);
}

}  // namespace orvtool
