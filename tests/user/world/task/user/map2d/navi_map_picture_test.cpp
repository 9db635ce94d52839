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
    }
    void TearDown() override
    {
        Emu2dReleaseAllBgScreens();
        NaviFixture::TearDown();
    }
};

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

}  // namespace
