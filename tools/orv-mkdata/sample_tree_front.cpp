#include "tools/orv-mkdata/sample_tree_front.h"

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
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

}  // namespace

void AddFrontSample(SampleTree& tree)
{
    MassWriter mass;
    mass.add("title.NANR", Animation());
    mass.add("title.NCBR", Bitmap());
    mass.add("title.NCER", Cells());
    tree.putFile("TITLE_Localize.dat", mass.build());
}

}  // namespace orvtool
