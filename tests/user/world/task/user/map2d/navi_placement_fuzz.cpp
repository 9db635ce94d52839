// The navigation map's icon placement files as the map loads them: the placement of a town, a
// world map or a dungeon (the first byte chooses) read from the map's archive, its icons made
// from the records and placed, shown on visited cells, and all taken down again. Any bytes end
// in icons or in a refused placement, never in a stop or a read outside the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/bg_layers.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/navimap/navimap_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/task/world_task.h"

namespace {

struct MapKind {
    const char* entry;  // the map's name in the archive
    const char* shown;  // the name the field asks for
};
constexpr MapKind kKinds[] = {{"t00_00", "t00_00"}, {"field_00_00", "field_00"}, {"d05_00", "d05_00"}};

orvtool::NaviCellTableDesc AllCells()
{
    orvtool::NaviCellTableDesc d;
    d.chipCount = 0;
    for (auto& row : d.cell) row.fill(1);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static usertest::DataTree* tree = [] {
        ds::CHeap::initialize(0x200000);
        const std::string folder = orvtest::FuzzScratchFolder("orv-fuzz-tree");
        if (folder.empty()) std::abort();
        return new usertest::DataTree(orvtest::ScratchDataTree::Folder{folder});
    }();
    if (size < 1) return 0;
    const MapKind& kind = kKinds[data[0] % 3];
    // Everything but the placement is made once; each input only changes that entry.
    static const std::vector<u8> cells = orvtool::WriteNaviCellTable(AllCells());
    static const auto picture = orvtool::MakeNaviPicture(200, 40, 40);
    static const auto smallFog = orvtool::MakeNaviPicture(20, 20, 90);
    static const auto worldFog = orvtool::MakeNaviPicture(20, 90, 20);
    orvtool::NaviArchiveDesc archive;
    auto& map = archive.maps[kind.entry];
    map.cells = cells;
    map.placement.assign(data + 1, data + size);
    map.picture = picture;
    archive.smallFog = smallFog;
    archive.worldFog = worldFog;
    tree->put("NAVIMAP.dat", orvtool::WriteNaviArchive(archive));

    world::wtPool().setup();
    evt::FlagManager::clearAll();
    GameParameter* gp = gpGetGameParameter();
    gp->setNaviMapByte(0);
    for (u32 i = 0; i < map2d::kSavedMaps; ++i) gp->setNaviMapRowIndex(i, 0xFFFF);
    std::memset(gp->naviMap(), 0, gp::kNaviMapBytes);
    map2d::openNaviMapData("/NAVIMAP.dat");
    map2d::loadFieldTemplates();
    map2d::loadDungeonTemplates();
    map2d::loadTownTemplates();

    auto* navi = new map2d::NaviMap();
    map2d::NaviMapSetUp setUp;
    setUp.extentX = 1024.5f;
    setUp.extentZ = 768.0f;
    std::snprintf(setUp.mapName, sizeof setUp.mapName, "%s", kind.shown);
    navi->load(&setUp);
    navi->visit(10, 10);
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
    world::WorldTask::wtDeleteTask(navi);

    map2d::deleteAllIcons();
    map2d::releaseAllTemplates();
    world::finalizeAllWorldTasks();
    map2d::releaseNaviMapData();
    world::wtPool().release();
    Emu2dReleaseAll();  // the pictures of the map: each run starts with an empty image table
    return 0;
}
