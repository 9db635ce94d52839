/*
 * Builds a small sprite as three files that depend on one another: the animation picks cells by
 * index, and each cell cuts its quad out of the bitmap. The sizes and counts come from the
 * header's constants, so a change there reaches all three. The files are then appended to the
 * battle archive in a fixed order.
 */
#include "tools/orv-mkdata/sample_tree_cutpart.h"

#include "platform/nitro/gfx2d/cell_data.h"
#include "platform/nitro/gfx2d/quad2d.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace orvtool {

std::vector<u8> CutsceneBattleAnimation()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    // The cell index wraps at the cell count, so three frames over two cells show cells 0, 1, 0.
    for (u16 f = 0; f < kCutsceneBattleAnimFrames; ++f)
        seqs[0].frames.push_back(AnimFrame{6, static_cast<u16>(f % kCutsceneBattleCellCount), 0, 0, 0, 0, 0});
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

std::vector<u8> CutsceneBattleBitmap()
{
    const u32 w = kCutsceneBattleBitmapWidth, h = kCutsceneBattleBitmapHeight;
    std::vector<u8> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 230;
        rgba[i + 1] = 200;
        rgba[i + 2] = 40;
        rgba[i + 3] = 255;
    }
    return gfx2dtool::WritePng(w, h, rgba);
}

std::vector<u8> CutsceneBattleCells()
{
    // Two halves of the bitmap, side by side.
    const s16 half = static_cast<s16>(kCutsceneBattleBitmapWidth / 2);
    const s16 h = static_cast<s16>(kCutsceneBattleBitmapHeight);
    std::vector<std::vector<Quad2d>> cells;
    // Each quad is centred on the origin: 20 by 24 placed at -10, -12. The source x is 0 for the
    // first cell and 20 for the second; a third would start at 40, past the bitmap's edge.
    for (u16 k = 0; k < kCutsceneBattleCellCount; ++k)
        cells.push_back({Quad2d{static_cast<s16>(-half / 2), static_cast<s16>(-h / 2), half, h,
                                static_cast<s16>(k * half), 0, 0}});
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

void AddCutsceneBattleEntries(MassWriter& battle2d)
{
    // Entries are found by position, so this order must match the entry constants 3, 4 and 5.
    battle2d.add("cutscene_battle.NANR", CutsceneBattleAnimation());
    battle2d.add("cutscene_battle.NCBR", CutsceneBattleBitmap());
    battle2d.add("cutscene_battle.NCER", CutsceneBattleCells());
}

}  // namespace orvtool
