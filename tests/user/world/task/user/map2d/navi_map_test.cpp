// The navigation map: its files, the visit stencil, completion, the saved visit records,
// map names and the pixel mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "tests/user/world/task/user/map2d/navi_fixture.h"
#include "platform/nitro/fs/emu_file.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/egs/utility/egs_utility.h"

namespace {

using navitest::NaviFixture;

TEST(NaviMapFiles, ReadersTakeEveryFieldFromItsPlace)
{
    orvtool::NaviDungeonDesc d;
    d.boxCount = 2;
    d.gatedBoxCount = 3;
    d.stairsCount = 4;
    d.area = {11, 12, 13, 14};
    d.exitX = 15;
    d.exitZ = 16;
    d.unused = 99;
    d.completionFlag = 17;
    d.saveVisits = 1;
    d.boxes[29] = {21, 22, 23};
    d.stairs[19] = {24, 25};
    d.gated[3] = {26, 27, 28, 29};
    const auto bytes = orvtool::WriteNaviDungeon(d);
    ASSERT_EQ(bytes.size(), 316u);
    map2d::NaviDungeonPlacement p;
    ASSERT_TRUE(map2d::readNaviDungeonPlacement(ByteSpan(bytes.data(), bytes.size()), &p));
    EXPECT_EQ(p.boxCount, 2);
    EXPECT_EQ(p.gatedBoxCount, 3);
    EXPECT_EQ(p.stairsCount, 4);
    EXPECT_EQ(p.area.sizeX, 11);
    EXPECT_EQ(p.area.sizeZ, 12);
    EXPECT_EQ(p.area.shiftX, 13);
    EXPECT_EQ(p.area.shiftZ, 14);
    EXPECT_EQ(p.exitX, 15);
    EXPECT_EQ(p.exitZ, 16);
    EXPECT_EQ(p.completionFlag, 17);
    EXPECT_EQ(p.saveVisits, 1);
    EXPECT_EQ(p.boxes[29].flag, 23);
    EXPECT_EQ(p.stairs[19].z, 25);
    EXPECT_EQ(p.gatedBoxes[3].x, 26);
    EXPECT_EQ(p.gatedBoxes[3].condition, 29);

    orvtool::NaviTownDesc t;
    t.recordCount = 30;
    t.landmarkX[5] = 31;
    t.landmarkZ[0] = 32;
    t.hiddenLandmarks = 33;
    t.area = {34, 35, 36, 37};
    t.records[29] = {38, 39, 40, 41};
    const auto tb = orvtool::WriteNaviTown(t);
    ASSERT_EQ(tb.size(), 278u);
    map2d::NaviTownPlacement tp;
    ASSERT_TRUE(map2d::readNaviTownPlacement(ByteSpan(tb.data(), tb.size()), &tp));
    EXPECT_EQ(tp.landmarkX[5], 31);
    EXPECT_EQ(tp.landmarkZ[0], 32);
    EXPECT_EQ(tp.hiddenLandmarks, 33);
    EXPECT_EQ(tp.area.sizeX, 34);
    EXPECT_EQ(tp.area.shiftZ, 37);
    EXPECT_EQ(tp.records[29].x, 38);
    EXPECT_EQ(tp.records[29].kind, 41);

    orvtool::NaviWorldDesc w;
    w.recordCount = 25;
    w.area = {42, 43, 44, 45};
    w.records[24] = {46, 47, 3, 49};
    const auto wb = orvtool::WriteNaviWorld(w);
    ASSERT_EQ(wb.size(), 210u);
    map2d::NaviWorldPlacement wp;
    ASSERT_TRUE(map2d::readNaviWorldPlacement(ByteSpan(wb.data(), wb.size()), &wp));
    EXPECT_EQ(wp.area.sizeZ, 43);
    EXPECT_EQ(wp.records[24].type, 3);
    EXPECT_EQ(wp.records[24].flag, 49);

    orvtool::NaviCellTableDesc c;
    c.chipCount = 50;
    c.cell[23][31] = 2;
    c.cell[0][1] = 1;
    const auto cb = orvtool::WriteNaviCellTable(c);
    ASSERT_EQ(cb.size(), 1538u);
    map2d::NaviCellTable ct;
    ASSERT_TRUE(map2d::readNaviCellTable(ByteSpan(cb.data(), cb.size()), &ct));
    EXPECT_EQ(ct.chipCount, 50);
    EXPECT_EQ(ct.cell[23][31], 2);
    EXPECT_EQ(ct.cell[0][1], 1);
    EXPECT_EQ(ct.cell[1][0], 0);
}

TEST(NaviMapFiles, CountsBeyondTheirArraysAndShortFilesAreRefused)
{
    auto dungeon = [](s16 boxes, s16 gated, s16 stairs) {
        orvtool::NaviDungeonDesc d;
        d.boxCount = boxes;
        d.gatedBoxCount = gated;
        d.stairsCount = stairs;
        const auto b = orvtool::WriteNaviDungeon(d);
        map2d::NaviDungeonPlacement p;
        return map2d::readNaviDungeonPlacement(ByteSpan(b.data(), b.size()), &p);
    };
    EXPECT_TRUE(dungeon(30, 4, 20));
    EXPECT_FALSE(dungeon(31, 4, 20));
    EXPECT_FALSE(dungeon(30, 5, 20));
    EXPECT_FALSE(dungeon(30, 4, 21));
    EXPECT_FALSE(dungeon(-1, 0, 0));
    orvtool::NaviTownDesc t;
    t.recordCount = 31;
    auto tb = orvtool::WriteNaviTown(t);
    map2d::NaviTownPlacement tp;
    EXPECT_FALSE(map2d::readNaviTownPlacement(ByteSpan(tb.data(), tb.size()), &tp));
    orvtool::NaviWorldDesc w;
    w.recordCount = 26;
    auto wb = orvtool::WriteNaviWorld(w);
    map2d::NaviWorldPlacement wp;
    EXPECT_FALSE(map2d::readNaviWorldPlacement(ByteSpan(wb.data(), wb.size()), &wp));
    w.recordCount = 25;
    wb = orvtool::WriteNaviWorld(w);
    EXPECT_FALSE(map2d::readNaviWorldPlacement(ByteSpan(wb.data(), wb.size() - 1), &wp));
    // A place type without an icon (0-3 have one) is refused when the record counts.
    for (const s16 type : {s16{4}, s16{-1}}) {
        w.recordCount = 3;
        w.records[2].type = type;
        wb = orvtool::WriteNaviWorld(w);
        EXPECT_FALSE(map2d::readNaviWorldPlacement(ByteSpan(wb.data(), wb.size()), &wp)) << type;
        w.recordCount = 2;
        wb = orvtool::WriteNaviWorld(w);
        EXPECT_TRUE(map2d::readNaviWorldPlacement(ByteSpan(wb.data(), wb.size()), &wp)) << type;
    }
    const auto cb = orvtool::WriteNaviCellTable({});
    map2d::NaviCellTable ct;
    EXPECT_FALSE(map2d::readNaviCellTable(ByteSpan(cb.data(), cb.size() - 1), &ct));
}

TEST(NaviMapPixels, WorldCentreLandsInTheMiddleOfThePanelPicture)
{
    const FixedVec3 size{256 * 4096, 0, 192 * 4096};
    s32 px[2];
    map2d::worldToMapPixel(size, {0, 0, 0}, px);
    EXPECT_EQ(px[0], 240);
    EXPECT_EQ(px[1], 144);
    // The far corner's last unit: u = 255.5 / 256 → 255 (rounded half up, then cut).
    map2d::worldToMapPixel(size, {127 * 4096 + 2048, 0, -96 * 4096}, px);
    EXPECT_EQ(px[0], 255 + 110 + 2);
    EXPECT_EQ(px[1], 48);
    s32 cx, cy;
    map2d::mapPixelToCell(240, 144, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 12);
}

TEST_F(NaviFixture, SaveNumbersRegisterUpTo150)
{
    EXPECT_EQ(map2d::saveMapNumber("d01_00"), 0);
    EXPECT_EQ(map2d::saveMapNumber("field_00_00"), 1);
    EXPECT_EQ(map2d::saveMapNumber("d01_00"), 0);
    GameParameter* gp = gpGetGameParameter();
    EXPECT_EQ(gp->getNaviMapByte(), 2);
    EXPECT_EQ(static_cast<u32>(gp->getNaviMapRowIndex(1)), egsHashName("field_00_00"));
    // Fill the table: a new name then gets −1 and registers nothing.
    for (u32 i = 2; i < 150; ++i) gp->setNaviMapRowIndex(i, static_cast<u16>(2000 + i));
    gp->setNaviMapByte(150);
    EXPECT_EQ(map2d::saveMapNumber("d02_00"), -1);
    EXPECT_EQ(gp->getNaviMapByte(), 150);
    EXPECT_EQ(map2d::saveMapNumber("field_00_00"), 1);
    // A count above the table from a damaged save is read as 150.
    gp->setNaviMapByte(200);
    EXPECT_EQ(map2d::saveMapNumber("d03_00"), -1);
    EXPECT_EQ(map2d::saveMapNumber("d01_00"), 0);
    EXPECT_EQ(gp->getNaviMapByte(), 200);
}

TEST_F(NaviFixture, HasVisitDataOnlyForFieldAndDungeonNames)
{
    EXPECT_FALSE(map2d::hasVisitData("t01_00"));
    EXPECT_EQ(gpGetGameParameter()->getNaviMapByte(), 0);
    EXPECT_FALSE(map2d::hasVisitData("d04_00"));
    EXPECT_EQ(gpGetGameParameter()->getNaviMapByte(), 1);  // asking registers the map
    gpGetNaviMapRow(0)[95] = 0x10;
    EXPECT_TRUE(map2d::hasVisitData("d04_00"));
}

TEST_F(NaviFixture, NamesKindsAndWrapping)
{
    open(standardArchive());
    struct Case {
        const char* in;
        const char* shown;
        s32 kind;
        u8 wraps;
        bool playerIcon;
        char building;
        u8 frozen;
    };
    const Case cases[] = {
        {"field_01", "field_01_00", map2d::kWorld, 0, true, '0', 0},
        {"field_00", "field_00_00", map2d::kWorld, 1, true, '0', 0},
        {"d05_00", "d05_00", map2d::kDungeon, 0, true, '0', 0},
        {"t03_00", "t03_00", map2d::kTown, 0, true, '0', 0},
        {"t03_25", "t03_00", map2d::kTown, 0, false, '2', 1},
        {"t04_02", "t04_02", map2d::kTown, 0, true, '0', 0},
        {"t14_07", "t14_02", map2d::kTown, 0, false, '0', 0},
        {"t14_01", "t14_01", map2d::kTown, 0, true, '0', 0},
        {"t14_02", "t14_02", map2d::kTown, 0, true, '0', 0},
        {"t14_03", "t14_02", map2d::kTown, 0, false, '0', 0},
        // The towns whose buildings have maps of their own, and their neighbours that do not.
        {"t00_31", "t00_31", map2d::kTown, 0, true, '0', 0},
        {"t01_31", "t01_00", map2d::kTown, 0, false, '3', 1},
        {"t05_42", "t05_42", map2d::kTown, 0, true, '0', 0},
        {"t06_42", "t06_00", map2d::kTown, 0, false, '4', 1},
        {"t08_51", "t08_00", map2d::kTown, 0, false, '5', 1},
        {"t09_51", "t09_51", map2d::kTown, 0, true, '0', 0},
        {"t10_61", "t10_00", map2d::kTown, 0, false, '6', 1},
        {"t11_61", "t11_61", map2d::kTown, 0, true, '0', 0},
        {"t12_71", "t12_71", map2d::kTown, 0, true, '0', 0},
        {"t13_71", "t13_00", map2d::kTown, 0, false, '7', 1},
        {"t15_81", "t15_00", map2d::kTown, 0, false, '8', 1},
        {"t16_81", "t16_81", map2d::kTown, 0, true, '0', 0},
        {"t17_91", "t17_00", map2d::kTown, 0, false, '9', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        map2d::NaviMap* map = prepare(c.in);
        EXPECT_EQ(shownName, c.shown);
        EXPECT_EQ(map->kind, c.kind);
        EXPECT_EQ(map->wraps, c.wraps);
        EXPECT_EQ(map2d::isPlayerIconShown(), c.playerIcon);
        EXPECT_EQ(map->buildingDigit, c.building);
        EXPECT_EQ(map->visitsFrozen, c.frozen);
        EXPECT_EQ(map->extent[0], 1024);
        EXPECT_EQ(map->extent[1], 768);
        world::WorldTask::wtDeleteTask(map);
    }
}

// The cells a visit at (cx, cy) marks, as a set of "x,y" strings.
std::set<std::pair<int, int>> Marked(const map2d::NaviMap& m)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            if (m.visited[y][x]) out.insert({x, y});
    return out;
}

TEST_F(NaviFixture, VisitStencilWrapsOrClampsAtTheEdges)
{
    open(standardArchive(768));
    struct Case {
        const char* map;
        int cx, cy;
        std::vector<std::pair<int, int>> expected;
    };
    std::vector<std::pair<int, int>> middle;
    for (int dy = -2; dy <= 2; ++dy) {
        const int half = (dy == -2 || dy == 2) ? 2 : 3;
        for (int dx = -half; dx <= half; ++dx) middle.push_back({10 + dx, 10 + dy});
    }
    std::vector<std::pair<int, int>> rightEdge;  // wrapping: columns 28..31 and 0..2
    for (int dy = -2; dy <= 2; ++dy) {
        const int half = (dy == -2 || dy == 2) ? 2 : 3;
        for (int dx = -half; dx <= half; ++dx) rightEdge.push_back({(31 + dx + 32) % 32, 5 + dy});
    }
    std::vector<std::pair<int, int>> leftEdge;  // clamped: columns 0..3, rows 0..2
    for (int dy = -2; dy <= 2; ++dy) {
        const int half = (dy == -2 || dy == 2) ? 2 : 3;
        for (int dx = -half; dx <= half; ++dx) leftEdge.push_back({std::max(0, dx), std::max(0, dy)});
    }
    const Case cases[] = {
        {"field_00", 10, 10, middle},
        {"field_00", 31, 5, rightEdge},
        {"field_01", 0, 0, leftEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.cx << "," << c.cy);
        std::memset(gpGetGameParameter()->naviMap(), 0, gp::kNaviMapBytes);
        map2d::NaviMap* map = prepare(c.map);
        map->visit(c.cx, c.cy);
        const std::set<std::pair<int, int>> want(c.expected.begin(), c.expected.end());
        EXPECT_EQ(Marked(*map), want);
        world::WorldTask::wtDeleteTask(map);
    }
    // Columns 0-2 of the right-edge case.
    EXPECT_EQ(rightEdge.size(), 31u);
}

TEST_F(NaviFixture, OnlyCellsOfValueOneAreMarkedAndFarPositionsStayInTheGrid)
{
    auto d = standardArchive(0);
    auto cells = navitest::AllCells(768);
    cells.cell[10][10] = 2;
    cells.cell[10][11] = 0;
    d.maps["field_00_00"].cells = orvtool::WriteNaviCellTable(cells);
    open(d);
    map2d::NaviMap* map = prepare("field_00");
    EXPECT_EQ(map->wtInitializeTask(nullptr), 1u);
    map->visit(10, 10);
    EXPECT_EQ(map->visited[10][10], 0);
    EXPECT_EQ(map->visited[10][11], 0);
    EXPECT_EQ(map->visited[10][12], 1);
    // A position many map widths away still lands inside the grid.
    map->visit(-100, 500);
    map->visit(1000, -70);
}

TEST_F(NaviFixture, PercentAndCompletion)
{
    open(standardArchive(0, 62, 77));
    // World map with chipCount 0: any visited cell makes 100 %, and then every cell is visited.
    map2d::NaviMap* world = prepare("field_00");
    world->visit(5, 5);
    EXPECT_EQ(world->percent, 100);
    EXPECT_EQ(world->visited[23][31], 1);
    EXPECT_FALSE(world->isComplete());
    world::WorldTask::wtDeleteTask(world);

    // Dungeon of 62 chips: 31 cells → 50 %.
    map2d::NaviMap* dungeon = prepare("d05_00");
    dungeon->visit(10, 10);
    EXPECT_EQ(dungeon->percent, 50);
    EXPECT_EQ(dungeon->percentDigits[0].cell, map2d::NaviMap::kDigitCellBlank);
    EXPECT_EQ(dungeon->percentDigits[1].cell, 5 + 3);
    EXPECT_EQ(dungeon->percentDigits[2].cell, 0 + 3);
    EXPECT_FALSE(dungeon->isComplete());
    dungeon->visit(20, 10);
    EXPECT_EQ(dungeon->percent, 100);
    EXPECT_TRUE(dungeon->isComplete());
    EXPECT_EQ(dungeon->getCompletionFlag(), 77);
    EXPECT_EQ(dungeon->percentDigits[0].cell, map2d::NaviMap::kDigitCellOne);
    EXPECT_EQ(dungeon->visited[0][0], 1);
    world::WorldTask::wtDeleteTask(dungeon);
}

// One visit marks 31 cells. The digits stand at x 326, 334, 342 and the sign at 353, y 224;
// the tens digit is blank below 10 %.
TEST_F(NaviFixture, DungeonPercentDigitsAndTheTensRule)
{
    const struct {
        s16 chips;
        s32 percent, hundreds, tens, ones;
    } cases[] = {{320, 9, 2, 2, 12}, {310, 10, 2, 4, 3}, {32, 96, 2, 12, 9}, {31, 100, 4, 3, 3}};
    open(standardArchive(0, 62, 77));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chips);
        map2d::NaviMap* dungeon = prepare("d05_00");
        dungeon->cells.chipCount = c.chips;
        const s32 xs[4] = {326, 334, 342, 353};
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(dungeon->percentDigits[i].x, xs[i]) << i;
            EXPECT_EQ(dungeon->percentDigits[i].y, 224) << i;
        }
        dungeon->visit(10, 10);
        EXPECT_EQ(dungeon->percent, c.percent);
        EXPECT_EQ(dungeon->percentDigits[0].cell, c.hundreds);
        EXPECT_EQ(dungeon->percentDigits[1].cell, c.tens);
        EXPECT_EQ(dungeon->percentDigits[2].cell, c.ones);
        EXPECT_EQ(dungeon->percentDigits[3].cell, 13);
        world::WorldTask::wtDeleteTask(dungeon);
    }
}

TEST_F(NaviFixture, FullDungeonWithoutCompletionFlagIsNotComplete)
{
    open(standardArchive(0, 31, -1));
    map2d::NaviMap* dungeon = prepare("d05_00");
    dungeon->visit(10, 10);
    EXPECT_EQ(dungeon->percent, 100);
    EXPECT_FALSE(dungeon->isComplete());
}

TEST_F(NaviFixture, VisitsAreStoredInTheGameParametersAndLoadedBack)
{
    open(standardArchive(768));
    map2d::NaviMap* map = prepare("field_00");
    ASSERT_EQ(map->saveNumber, 0);
    map->visit(2, 3);
    // Row 3 holds cells x 31 and 0..5 (the map wraps), cell x in bit 31 − x.
    const u8* mask = gpGetNaviMapRow(0);
    u32 row3 = mask[12] | (mask[13] << 8) | (mask[14] << 16) | (static_cast<u32>(mask[15]) << 24);
    EXPECT_EQ(row3, 0xFC000001u);  // x 0..5 → bits 31..26, x 31 → bit 0
    world::WorldTask::wtDeleteTask(map);
    map = prepare("field_00");
    EXPECT_EQ(map->visited[3][31], 1);
    EXPECT_EQ(map->visited[3][5], 1);
    EXPECT_EQ(map->visited[3][6], 0);
    EXPECT_EQ(map->visited[1][4], 1);
    EXPECT_EQ(map->visited[1][5], 0);
}

TEST_F(NaviFixture, FrozenVisitsMarkNothing)
{
    open(standardArchive(768));
    map2d::NaviMap* map = prepare("field_00");
    const f32 at[4] = {0.0f, 0.0f, 5.0f, 6.0f};
    map->setPlayerPosition(at);
    map->freezeVisits();
    map->freezeVisits();
    map->wtUpdateTask();
    EXPECT_TRUE(Marked(*map).empty());
    map->restoreVisits();
    map->wtUpdateTask();
    EXPECT_TRUE(Marked(*map).empty());  // restored to the frozen state of the second call
    map->visitsFrozen = 0;
    map->wtUpdateTask();
    EXPECT_EQ(map->visited[12][16], 1);  // the world centre's cell
    EXPECT_EQ(Marked(*map).size(), 31u);
}

TEST_F(NaviFixture, WorldMapWithTheNoSaveFlagWritesNoMask)
{
    open(standardArchive(768));
    map2d::NaviMap* dungeon = prepare("d05_00");
    EXPECT_EQ(dungeon->saveNumber, 0);
    world::WorldTask::wtDeleteTask(dungeon);
    evt::FlagManager::set(0, map2d::kNoSaveFlag);
    map2d::NaviMap* map = prepare("field_00");
    EXPECT_EQ(map->saveNumber, map2d::kNoSaveNumber);
    map->visit(4, 4);
    for (u32 i = 0; i < gp::kNaviMapBytes; ++i) ASSERT_EQ(gpGetGameParameter()->naviMap()[i], 0) << i;
}

// A map reloaded onto another that has no placement file keeps nothing of the one before:
// no cells to mark and no save number, so the earlier map's saved visits stay as they were.
TEST_F(NaviFixture, AReloadOntoAMapWithoutFilesKeepsNothingOfTheMapBefore)
{
    open(standardArchive(0, 62, 77));
    map2d::NaviMap* map = prepare("d05_00");
    ASSERT_EQ(map->saveNumber, 0);
    map->visit(10, 10);
    std::vector<u8> saved(gpGetGameParameter()->naviMap(), gpGetGameParameter()->naviMap() + gp::kNaviMapBytes);
    map2d::NaviMapSetUp s;
    s.extentX = 1024.5f;
    s.extentZ = 768.0f;
    std::snprintf(s.mapName, sizeof s.mapName, "%s", "d07_00");  // not in the archive
    map->reload(&s);
    EXPECT_EQ(map->saveNumber, map2d::kNoSaveNumber);
    EXPECT_EQ(map->cells.chipCount, 0);
    map->visit(20, 10);
    EXPECT_TRUE(Marked(*map).empty());
    EXPECT_EQ(std::vector<u8>(gpGetGameParameter()->naviMap(), gpGetGameParameter()->naviMap() + gp::kNaviMapBytes),
              saved);
}

TEST(NaviMapTitles, TextNumbersByMapName)
{
    struct Case {
        const char* name;
        s32 text;
    };
    const Case cases[] = {{"d01_00", 4},   {"d09_02", 288}, {"d17_00", 505}, {"d18_00", 0},
                          {"f00_00", 598}, {"f02_01", 606}, {"f03_00", 0},   {"t07_03", 618}};
    for (const Case& c : cases) {
        s32 out = -5;
        map2d::getMapTitleText(c.name, &out);
        EXPECT_EQ(out, c.text) << c.name;
    }
    s32 out = -5;
    map2d::getMapTitleText("x01", &out);
    EXPECT_EQ(out, -5);
}

}  // namespace

namespace {

class SampleNaviMap : public navitest::NaviFixture {};

TEST_F(SampleNaviMap, TheSampleTreesFieldMapLoadsAndMarks)
{
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    FS_ReleaseFileCache();
    map2d::openNaviMapData("/NAVIMAP.dat");
    map2d::loadFieldTemplates();
    map2d::NaviMap* map = prepare("field_01");
    EXPECT_EQ(shownName, "field_01_00");
    EXPECT_EQ(map->saveNumber, 0);
    EXPECT_EQ(map->wraps, 0);
    EXPECT_EQ(map->cells.chipCount, 660);
    EXPECT_NE(map->mapScreen.screen.cellBank(), nullptr);
    EXPECT_NE(map->fogScreen.screen.cellBank(), nullptr);
    EXPECT_EQ(map2d::countIcons(), 2u);  // the two world places
    EXPECT_EQ(map2d::getNaviMapSize().x, 512 * 4096);
    map->visit(0, 0);  // the outer ring is never visitable
    EXPECT_EQ(map->visited[0][0], 0);
    EXPECT_EQ(map->visited[1][1], 1);
    EXPECT_EQ(Marked(*map).size(), 5u);  // (1..3, 1) and (1..2, 2)
    EXPECT_EQ(map->percent, 0);
    map2d::deleteAllIcons();
}

}  // namespace
