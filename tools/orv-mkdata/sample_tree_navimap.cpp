#include "tools/orv-mkdata/sample_tree_navimap.h"

#include <filesystem>

#include "tools/orv-mkdata/sample_parts.h"

#include "tools/navimap/navimap_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {

bool WriteNaviMapSampleData(const std::string& files)
{
    NaviArchiveDesc d;
    // The field: every cell but the outer ring can be visited; two world places (types 0 and
    // 1, shown once flag 10 of bank 0 is on): the town's and the woods' marks of the map view's
    // place list, in that order.
    NaviCellTableDesc cells;
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 31; ++x) cells.cell[y][x] = 1;
    cells.chipCount = 22 * 30;
    NaviWorldDesc world;
    world.area = {512, 384, 0, 0};
    world.recordCount = 2;
    world.records[0] = {40, -30, 0, 10};
    world.records[1] = {-120, 90, 1, 10};
    auto& field = d.maps["field_01_00"];
    field.picture = MakeNaviCheckerPicture({70, 140, 60}, {60, 120, 200});
    field.cells = WriteNaviCellTable(cells);
    field.placement = WriteNaviWorld(world);
    // The town: one treasure box.
    NaviTownDesc town;
    town.area = {128, 96, 0, 0};
    town.recordCount = 1;
    town.records[0] = {10, 5, 100, 0};
    town.hiddenLandmarks = 0x3E;  // only landmark 0
    auto& t = d.maps["t00_00"];
    t.picture = MakeNaviPicture(180, 160, 120);
    t.placement = WriteNaviTown(town);
    d.smallFog = MakeNaviPicture(30, 30, 40);
    d.worldFog = MakeNaviPicture(20, 40, 60);
    return WriteBytes(files + "NAVIMAP.dat", WriteNaviArchive(d));
}

void AddNaviMapSample(SampleTree& tree)
{
    const std::string files = tree.root() + "/files/";
    std::filesystem::create_directories(files);
    if (!WriteNaviMapSampleData(files)) tree.fail("cannot write " + files);
}

}  // namespace orvtool
