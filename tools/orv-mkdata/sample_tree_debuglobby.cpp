// What the debug lobby's parts read: the jump files (map jumps to the sample town and
// field, two event jumps: a prepared start in the town, then an empty entry), the cell
// animation test's sprite and the second character viewer's two characters.
#include "tools/debugjump/debugjump_writer.h"
#include "tools/event2d/event2d_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

void AddDebugLobbySample(SampleTree& tree)
{
    // The town starts where a new game starts; the field where the town's warp leads.
    const std::vector<MapJumpSpec> maps = {
        {"t00_00.mj", "t00_00", 0, 0, 0},
        {"f01_00.mj", kSampleWarpMap, static_cast<s16>(kSampleWarpX), 0, static_cast<s16>(kSampleWarpZ)},
    };
    tree.putFile("DEBUGJUMP.dat", MapJumpArchive(maps));

    EventJumpSpec town;
    town.mapFirst = "t00";
    town.mapSecond = "00";
    town.money = 1200;
    town.members.push_back({0, 5, {-1, -1, -1, -1, -1}});
    town.members.push_back({1, -1, {-1, -1, -1, -1, -1}});
    town.flags = {10, 11};
    tree.putFile("EVENTJUMP.dat", EventJumpArchive({EventJumpEntryBytes(town), {}}));

    // The cell animation test's sprite: a green 48 x 32 plate.
    const event2dtool::LayerFiles sprite = event2dtool::WriteLayerPicture(48, 32, {0x30, 0xC0, 0x50, 0xFF});
    tree.putFile("CellAnimation.NCGR", sprite.character);
    tree.putFile("CellAnimation.NCLR", sprite.palette);
    tree.putFile("CellAnimation.NCER", sprite.cells);
    tree.putFile("CellAnimation.NANR", sprite.animation);

    // The second character viewer's numbers 0 and 1 ("v00_01", "v01_01"): a green and a
    // yellow figure, so B on its number line shows something.
    constexpr s32 kViewerFigureHeight = 2 * 4096;
    const std::pair<const char*, u16> viewerFigures[] = {{"v00_01", 0x03E0}, {"v01_01", 0x03FF}};
    for (const auto& [name, colour] : viewerFigures) {
        const std::string model(name);
        tree.putFile(model + ".nmdp.lz",
                     LzCompress(stagetool::FigureModel(stagetool::FigureLook{colour}, kViewerFigureHeight)));
        tree.putFile(model + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(colour)));
    }
}

}  // namespace orvtool
