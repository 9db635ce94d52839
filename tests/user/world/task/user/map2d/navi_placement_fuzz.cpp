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
#include "platform/nitro/gfx2d/cell_render.h"
#include "system/ds/device/file/ds_mass_file.h"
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

// The archive is a table of (offset, size, name) records followed by the entries' bytes in
// table order; the placement is its last entry, so its bytes end the file.
constexpr std::size_t kArchiveHeader = 8;
constexpr std::size_t kArchiveRecord = 40;

u32 GetU32(const std::vector<u8>& b, std::size_t at)
{
    return static_cast<u32>(b[at]) | static_cast<u32>(b[at + 1]) << 8 | static_cast<u32>(b[at + 2]) << 16 |
           static_cast<u32>(b[at + 3]) << 24;
}

// One map kind's archive with a placeholder placement, cut just before the placement's bytes,
// and where its size is written. Writing the archive encodes every template picture, far more
// work than the placement's run: it is done once, and each input is put in the placeholder's place.
struct ArchiveHead {
    std::vector<u8> bytes;
    std::size_t sizeField = 0;
};

// The archive of one map kind; without a placement entry when `placement` is empty.
std::vector<u8> MakeArchive(const MapKind& kind, const std::vector<u8>& placement)
{
    orvtool::NaviArchiveDesc archive;
    auto& map = archive.maps[kind.entry];
    map.cells = orvtool::WriteNaviCellTable(AllCells());
    map.placement = placement;
    map.picture = orvtool::MakeNaviPicture(200, 40, 40);
    archive.smallFog = orvtool::MakeNaviPicture(20, 20, 90);
    archive.worldFog = orvtool::MakeNaviPicture(20, 90, 20);
    return orvtool::WriteNaviArchive(archive);
}

ArchiveHead MakeHead(const MapKind& kind)
{
    ArchiveHead head;
    head.bytes = MakeArchive(kind, {0});
    const u32 count = GetU32(head.bytes, 4);
    const std::size_t last = kArchiveHeader + kArchiveRecord * (count - 1);
    const std::string name(reinterpret_cast<const char*>(&head.bytes[last + 8]));
    if (name != std::string(kind.entry) + ".nmi") std::abort();  // the writer's order changed
    head.sizeField = last + 4;
    head.bytes.resize(kArchiveHeader + kArchiveRecord * count + GetU32(head.bytes, last));
    return head;
}

void PutU32(std::vector<u8>& b, std::size_t at, u32 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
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
    static const ArchiveHead heads[] = {MakeHead(kKinds[0]), MakeHead(kKinds[1]), MakeHead(kKinds[2])};
    if (size < 1) return 0;
    const std::size_t which = data[0] % 3;
    const MapKind& kind = kKinds[which];
    if (size == 1) {
        // No placement bytes: the map's archive has no placement entry at all.
        static const std::vector<u8> bare[] = {MakeArchive(kKinds[0], {}), MakeArchive(kKinds[1], {}),
                                               MakeArchive(kKinds[2], {})};
        tree->put("NAVIMAP.dat", bare[which]);
    } else {
        // One buffer for every input: a fresh copy of the archive each time cost more than the run.
        static std::vector<u8> file;
        const std::vector<u8>& head = heads[which].bytes;
        file.resize(head.size() + size - 1);
        std::memcpy(file.data(), head.data(), head.size());
        std::memcpy(file.data() + head.size(), data + 1, size - 1);
        PutU32(file, heads[which].sizeField, static_cast<u32>(size - 1));
        tree->put("NAVIMAP.dat", file);
    }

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
    world::finalizeAllWorldTasks();
    // The templates stay loaded from one input to the next, as they stay while the game shows
    // maps: decoding their pictures anew cost far more than the placement's run. The archive
    // is opened again for the next input's placement; the map's own pictures must all be gone.
    map2d::getNaviMapArchive()->close();
    world::wtPool().release();
    static const int images = Emu2dImageTableCount();
    if (Emu2dImageTableCount() != images) std::abort();  // a map left a picture behind
    return 0;
}
