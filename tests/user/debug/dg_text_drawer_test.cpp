// Where the game's debug text drawer puts a menu text: draw units become grid cells by a shift
// of 3 (eight units a cell), and the grid shows a cell as 12 x 12 pixels from the top left
// corner, white whatever the menu colour; nothing shows outside open and close.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/gl_test_context.h"
#include "user/debug/morvo_dg_factory.h"

namespace {

template <typename Draw>
std::vector<u8> Frame(Draw draw)
{
    GlTestContext::Shared().BeginFrame();
    draw();
    return GlTestContext::Shared().Read();
}

u32 Lit(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

TEST(MorvoDGDrawObjectDrawTest, TextLandsOnTheCellOfItsDrawUnits)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    OS_SetSkipDraw(0);
    ds::CHeap::initialize(0x10000);
    debug::MorvoDGDrawObjectDGS drawer;
    EXPECT_EQ(Lit(Frame([&] { drawer.drawText(16, 16, 1, "CLOSED"); })), 0u);  // not open: nothing

    drawer.open();
    const struct {
        s32 x, y;
        u8 colour;
        const char* text;
        s32 px, py;  // the cell's top left pixel
    } cases[] = {
        {0, 0, 0, "TOP LEFT", 0, 0},
        {7, 15, 1, "STILL CELL ZERO", 0, 12},         // 7 >> 3 = 0, 15 >> 3 = 1
        {23, 47, 6, "CELL 2 5", 24, 60},
        {40, 8, 8, "CELL 5 1", 60, 12},               // x and y kept apart
        {248, 184, 3, "Z", 372, 276},                 // the last cell, 31 x 23
    };
    for (const auto& c : cases) {
        drawer.begin();
        const auto shown = Frame([&] { drawer.drawText(c.x, c.y, c.colour, c.text); });
        drawer.end();
        const auto expected = Frame([&] { OS_DrawText(c.text, c.px, c.py, 0xFFFFFFFF, 12); });
        EXPECT_GT(Lit(expected), 20u) << c.text;
        EXPECT_TRUE(shown == expected) << c.text;
    }
    drawer.close();
    EXPECT_EQ(Lit(Frame([&] { drawer.drawText(16, 16, 1, "CLOSED"); })), 0u);
    OS_ShutdownGlyphAtlases();
}

}  // namespace
