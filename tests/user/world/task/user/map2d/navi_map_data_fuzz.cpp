// Any bytes given to the navigation map's readers: a short file or a count beyond its
// array is refused; an accepted file's counts all lie inside their arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "user/world/task/user/map2d/navi_map_data.h"

namespace {
void check(bool ok)
{
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteSpan file(data, size);
    map2d::NaviCellTable cells;
    if (map2d::readNaviCellTable(file, &cells)) check(size >= map2d::NaviCellTable::kBytes);
    map2d::NaviTownPlacement town;
    if (map2d::readNaviTownPlacement(file, &town)) {
        check(size >= map2d::NaviTownPlacement::kBytes);
        check(town.recordCount >= 0 && town.recordCount <= map2d::NaviTownPlacement::kRecords);
    }
    map2d::NaviWorldPlacement world;
    if (map2d::readNaviWorldPlacement(file, &world)) {
        check(size >= map2d::NaviWorldPlacement::kBytes);
        check(world.recordCount >= 0 && world.recordCount <= map2d::NaviWorldPlacement::kRecords);
    }
    map2d::NaviDungeonPlacement dungeon;
    if (map2d::readNaviDungeonPlacement(file, &dungeon)) {
        check(size >= map2d::NaviDungeonPlacement::kBytes);
        check(dungeon.boxCount >= 0 && dungeon.boxCount <= map2d::NaviDungeonPlacement::kBoxes);
        check(dungeon.gatedBoxCount >= 0 && dungeon.gatedBoxCount <= map2d::NaviDungeonPlacement::kGatedBoxes);
        check(dungeon.stairsCount >= 0 && dungeon.stairsCount <= map2d::NaviDungeonPlacement::kStairs);
    }
    return 0;
}
