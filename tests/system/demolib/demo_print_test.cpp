// The debug parts' print: at most 32 characters at 12-pixel cells, in white; and the floor
// grid's start values.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/demolib/demo_print.h"
#include "tests/support/gl_test_context.h"

namespace {

std::vector<u8> Frame(void (*draw)())
{
    GlTestContext::Shared().BeginFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, GlTestContext::Shared().width(), GlTestContext::Shared().height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    draw();
    return GlTestContext::Shared().Read();
}

u32 Lit(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

}  // namespace

TEST(DemoPrintDrawTest, DrawsThirtyTwoCharactersAtTheCell)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    OS_SetSkipDraw(0);
    // Forty characters asked for: the first 32 are drawn, at (2 * 12, 3 * 12).
    const auto printed = Frame([] { demoPrintf(2, 3, 7, "%s%s", "ABCDEFGHIJKLMNOPQRST", "UVWXYZ0123456789abcd"); });
    const auto expected = Frame([] { OS_DrawText("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 24, 36, 0xFFFFFFFF, 12); });
    EXPECT_GT(Lit(expected), 100u);
    EXPECT_EQ(printed, expected);
    OS_ShutdownGlyphAtlases();
    EXPECT_EXIT(demoPrintf(0, 0, 0, nullptr), testing::ExitedWithCode(1), "Pointer must not be NULL \\(format\\)");
}

TEST(DemoPrintTest, ClearAndFloorGridStartValues)
{
    demoPrintClear();
    for (u32 i = 0; i < kDemoPrintColumns * kDemoPrintRows; ++i) ASSERT_EQ(demoPrintBuffer()[i], 0) << i;
    FloorGrid grid;
    grid.translation = {1, 2, 3};
    demoInitFloorGrid(&grid, 0x3000);
    EXPECT_EQ(grid.enabled, 1);
    EXPECT_EQ(grid.colour, 0x7FFF);
    EXPECT_EQ(grid.materialColours[0], 0x7D40);
    EXPECT_EQ(grid.materialColours[1], 0x001F);
    EXPECT_EQ(grid.scale, 0x3000);
    EXPECT_EQ(grid.translation.z, 3);  // left to the caller
}

// The floor grid: eight strips of eight cells (two triangles a cell) from +0x7FFF to -0x7FF9 on
// both axes at y 0, drawn inside a pushed matrix; a grid that is not enabled draws nothing.
TEST(DemoPrintDrawTest, FloorGridDrawsEightStripsOfEightCells)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    OS_SetSkipDraw(0);
    GlTestContext::Shared().BeginFrame();
    Geo3dResetState();
    Set3dDrawEnabled(true);
    FloorGrid grid;
    demoInitFloorGrid(&grid, 0x1000);
    grid.enabled = 0;
    demoDrawFloorGrid(&grid);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 0u);
    grid.enabled = 1;
    demoDrawFloorGrid(&grid);
    const Geo3dState& state = Geo3dGetState();
    EXPECT_EQ(state.emittedTriangles, 128u);
    EXPECT_EQ(state.lastVertex[0], -0x7FF9);
    EXPECT_EQ(state.lastVertex[1], 0);
    EXPECT_EQ(state.lastVertex[2], -0x7FF9);
    EXPECT_EQ(state.stackDepth, 0u);
    Geo3dResetState();
}
