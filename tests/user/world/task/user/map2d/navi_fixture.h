// A navigation map over an archive written by the navigation-map writer into a scratch data
// tree, with fresh game parameters, flags, heap and pools.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/navimap/navimap_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/strategy_pool.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/task/world_task.h"

namespace navitest {

// Every cell visitable.
inline orvtool::NaviCellTableDesc AllCells(s16 chipCount)
{
    orvtool::NaviCellTableDesc d;
    d.chipCount = chipCount;
    for (auto& row : d.cell) row.fill(1);
    return d;
}

inline orvtool::NaviAreaDesc Area() { return {256, 192, 0, 0}; }

class NaviFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x200000);
        world::wtPool().setup();
        evt::FlagManager::clearAll();
        GameParameter* gp = gpGetGameParameter();
        gp->setNaviMapByte(0);
        for (u32 i = 0; i < map2d::kSavedMaps; ++i) gp->setNaviMapRowIndex(i, 0xFFFF);
        std::memset(gp->naviMap(), 0, gp::kNaviMapBytes);
    }
    void TearDown() override
    {
        world::finalizeAllWorldTasks();
        map2d::releaseNaviMapData();
        world::wtPool().release();
    }

    // Writes the archive and opens it.
    void open(const orvtool::NaviArchiveDesc& d)
    {
        tree.put("NAVIMAP.dat", orvtool::WriteNaviArchive(d));
        map2d::openNaviMapData("/NAVIMAP.dat");
    }

    // A world map "field_0N_00" (every cell visitable) and a dungeon "d05_00".
    orvtool::NaviArchiveDesc standardArchive(s16 worldChips = 0, s16 dungeonChips = 0, s16 completionFlag = 77)
    {
        orvtool::NaviArchiveDesc d;
        orvtool::NaviWorldDesc w;
        w.area = Area();
        for (const char* name : {"field_00_00", "field_01_00"}) {
            auto& m = d.maps[name];
            m.cells = orvtool::WriteNaviCellTable(AllCells(worldChips));
            m.placement = orvtool::WriteNaviWorld(w);
            m.picture = orvtool::MakeNaviPicture(200, 40, 40);
        }
        orvtool::NaviDungeonDesc dn;
        dn.area = Area();
        dn.completionFlag = completionFlag;
        dn.saveVisits = 1;
        auto& dm = d.maps["d05_00"];
        dm.cells = orvtool::WriteNaviCellTable(AllCells(dungeonChips));
        dm.placement = orvtool::WriteNaviDungeon(dn);
        d.smallFog = orvtool::MakeNaviPicture(20, 20, 90);
        d.worldFog = orvtool::MakeNaviPicture(20, 90, 20);
        return d;
    }

    map2d::NaviMap* prepare(const char* name)
    {
        auto* map = new map2d::NaviMap();
        map2d::NaviMapSetUp s;
        s.extentX = 1024.5f;
        s.extentZ = 768.0f;
        std::snprintf(s.mapName, sizeof s.mapName, "%s", name);
        map->load(&s);
        shownName = s.mapName;
        return map;
    }

    usertest::DataTree tree;
    std::string shownName;
};

}  // namespace navitest
