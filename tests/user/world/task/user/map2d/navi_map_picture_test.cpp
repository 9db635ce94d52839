// The lower screen's navigation map drawn offscreen: the map picture on the visited cells,
// the fog everywhere else, compared with an expected picture made from the visit stencil
// worked out here cell by cell.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/world/task/user/map2d/navi_fixture.h"

namespace {

constexpr std::array<u8, 4> kMap{200, 40, 40, 255};
constexpr std::array<u8, 4> kFog{20, 90, 20, 255};
constexpr std::array<u8, 4> kBlack{0, 0, 0, 255};

class NaviPictureTest : public navitest::NaviFixture {
protected:
    void SetUp() override
    {
        NaviFixture::SetUp();
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Emu2dReleaseAllBgScreens();
        sys2d::Manager::instance().initialize(false);
    }
    void TearDown() override
    {
        Emu2dReleaseAllBgScreens();
        NaviFixture::TearDown();
        sys2d::Manager::instance().initialize(false);
    }
};

// The colour of cell `cell` of the template whose cell bank is archive entry `cellsEntry`, as
// the writer paints it.
std::array<u8, 4> TemplateColour(u32 cellsEntry, u32 cell)
{
    const auto c = orvtool::NaviTemplateColour(cellsEntry, cell);
    return {c[0], c[1], c[2], 255};
}

// The inner 6 × 6 pixels of the 8 × 8 square centred on (x, y).
void ExpectSquare(const std::vector<u8>& img, int x, int y, const std::array<u8, 4>& want, const char* what)
{
    for (int py = y - 3; py < y + 3; ++py)
        for (int px = x - 3; px < x + 3; ++px)
            ASSERT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), want), 3) << what << " pixel " << px << "," << py;
}

TEST_F(NaviPictureTest, PictureOnVisitedCellsFogElsewhere)
{
    auto archive = standardArchive(768);
    archive.maps["field_00_00"].picture = orvtool::MakeNaviPicture(kMap[0], kMap[1], kMap[2]);
    archive.worldFog = orvtool::MakeNaviPicture(kFog[0], kFog[1], kFog[2]);
    open(archive);
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    map2d::NaviMap* map = prepare("field_00");
    map->visit(4, 3);
    map->visit(30, 20);  // wraps into columns 0 and 1 and rows 22, 23
    map->showOnLowerScreen();

    // The expected cells: each visit's 31-cell stencil, wrapped around the 32 × 24 grid.
    bool expected[24][32] = {};
    for (const auto& centre : {std::array<int, 2>{4, 3}, std::array<int, 2>{30, 20}})
        for (int dy = -2; dy <= 2; ++dy) {
            const int half = (dy == -2 || dy == 2) ? 2 : 3;
            for (int dx = -half; dx <= half; ++dx) expected[(centre[1] + dy + 24) % 24][(centre[0] + dx + 32) % 32] = true;
        }

    gl.BeginFrame();
    Emu2dDrawBgLayers(0);
    const std::vector<u8> img = gl.Read();
    int mapCells = 0;
    for (int cy = 0; cy < 24; ++cy) {
        for (int cx = 0; cx < 32; ++cx) {
            // Every pixel of the cell's inner 6 × 6 (its edges may blend with the neighbour).
            const auto& want = expected[cy][cx] ? kMap : kFog;
            mapCells += expected[cy][cx] ? 1 : 0;
            for (int y = 1; y < 7; ++y)
                for (int x = 1; x < 7; ++x) {
                    const int px = 112 + cx * 8 + x, py = 48 + cy * 8 + y;
                    ASSERT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), want), 3)
                        << "cell " << cx << "," << cy << " pixel " << px << "," << py;
                }
        }
    }
    EXPECT_EQ(mapCells, 62);
    // Nothing outside the 256 × 192 picture.
    for (const auto& p : {std::array<int, 2>{110, 100}, std::array<int, 2>{369, 100}, std::array<int, 2>{200, 46},
                          std::array<int, 2>{200, 241}})
        EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, p[0], p[1]), kBlack), 3) << p[0] << "," << p[1];

    // Hidden: nothing is drawn.
    map->hideOnLowerScreen();
    gl.BeginFrame();
    Emu2dDrawBgLayers(0);
    const std::vector<u8> none = gl.Read();
    EXPECT_LE(RgbDistance(GlTestContext::At(none, 480, 150, 80), kBlack), 3);
}

// The dungeon's own sprites and its icons over the map: the marker, the explored share in
// digits, a box and the exit on visited cells; a box on an unvisited cell stays under the fog.
TEST_F(NaviPictureTest, MarkerDigitsAndIconsAreDrawnOverTheMap)
{
    auto archive = standardArchive(0, 100);
    orvtool::NaviDungeonDesc dn;
    dn.area = navitest::Area();
    dn.completionFlag = 77;
    dn.saveVisits = 1;
    dn.boxCount = 2;
    dn.boxes[0] = {0, 0, 30};       // pixel (240, 144): cell (16, 12), visited below
    dn.boxes[1] = {-100, -60, 31};  // pixel (140, 84): cell (3, 4), never visited
    dn.exitX = 24;                  // pixel (264, 152): cell (19, 13), visited
    dn.exitZ = 8;
    archive.maps["d05_00"].placement = orvtool::WriteNaviDungeon(dn);
    archive.maps["d05_00"].picture = orvtool::MakeNaviPicture(kMap[0], kMap[1], kMap[2]);
    archive.smallFog = orvtool::MakeNaviPicture(kFog[0], kFog[1], kFog[2]);
    open(archive);
    sys2d::Manager& sprites = sys2d::Manager::instance();
    const u32 before = sprites.spriteCount();
    map2d::loadDungeonTemplates();
    map2d::setCompletionShown(true);
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    map2d::NaviMap* map = prepare("d05_00");
    map->visit(16, 12);  // 31 of 100 cells: "31%"
    map->showOnLowerScreen();
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();

    gl.BeginFrame();
    sprites.draw(0);
    const std::vector<u8> img = gl.Read();
    ExpectSquare(img, 240, 160, TemplateColour(613, 0), "marker");
    ExpectSquare(img, 326, 224, TemplateColour(596, 2), "hundreds (blank)");
    ExpectSquare(img, 334, 224, TemplateColour(596, 3 + 3), "tens (3)");
    ExpectSquare(img, 342, 224, TemplateColour(596, 3 + 1), "ones (1)");
    ExpectSquare(img, 353, 224, TemplateColour(596, 13), "percent sign");
    ExpectSquare(img, 240, 144, TemplateColour(616, 1), "closed box");
    ExpectSquare(img, 264, 152, TemplateColour(596, 0), "exit");
    ExpectSquare(img, 140, 84, kFog, "box on an unvisited cell");
    ExpectSquare(img, 200, 100, kFog, "fog between the sprites");

    // Opening the box turns its icon to cell 2 at the next walk.
    evt::FlagManager::set(1, 30);
    map2d::notifyIconsFlag(1, 30);
    map2d::updateAllIconVisibility();
    gl.BeginFrame();
    sprites.draw(0);
    ExpectSquare(gl.Read(), 240, 144, TemplateColour(616, 2), "opened box");

    // Hidden: the sprites go with the map.
    map->hideOnLowerScreen();
    gl.BeginFrame();
    sprites.draw(0);
    const std::vector<u8> none = gl.Read();
    for (const auto& p : {std::array<int, 2>{240, 160}, std::array<int, 2>{334, 224}, std::array<int, 2>{240, 144}})
        EXPECT_LE(RgbDistance(GlTestContext::At(none, 480, p[0], p[1]), kBlack), 3) << p[0] << "," << p[1];

    // Every sprite leaves the sprite manager with the icons and the map's images.
    EXPECT_EQ(sprites.spriteCount(), before + 5u + 3u);
    map2d::deleteAllIcons();
    map->releaseImages();
    EXPECT_EQ(sprites.spriteCount(), before);
}

TEST_F(NaviPictureTest, MarkPaletteReloadsOnlyWithTheArchiveOpen)
{
    map2d::reloadMarkPalette();  // closed: nothing to do
    auto archive = standardArchive();
    archive.markPalette = {'R', 'L', 'C', 'N', 0xFF, 0xFE, 0, 1, 200, 0, 0, 0};  // not a palette
    open(archive);
    // Read and let go at once, also when the bytes are no palette; the sheet still draws.
    map2d::reloadMarkPalette();
    sys2d::Cell* sheet = map2d::templateCell(map2d::kTplIconSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->palette.data(), nullptr);
    EXPECT_TRUE(sheet->isLoaded());
}

}  // namespace
