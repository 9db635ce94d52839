// The debug text grid: set-up and tear-down, the bounds checks, and texts drawn offscreen
// compared with the text layer drawing the expected string itself.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/console/dgs_debug_categories.h"
#include "system/dgs/console/dgs_exception.h"
#include "system/dgs/console/dgs_print.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/gl_test_context.h"

namespace {

// Sets up one unit per pixel with the origin at the top left and y downwards, so a cell's column
// and row times 12 give its pixel position. The parameter is a plain function pointer, so only
// lambdas without captures can be passed.
std::vector<u8> Frame(void (*draw)())
{
    GlTestContext::Shared().BeginFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, GlTestContext::Shared().width(), GlTestContext::Shared().height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The projection flips y, which reverses the winding of what is drawn, so culling could drop
    // the text.
    glDisable(GL_CULL_FACE);
    draw();
    return GlTestContext::Shared().Read();
}

// Looks at the first of each pixel's four bytes, red, which is enough to find white text; 0 means
// that no text showed.
u32 Lit(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

// At namespace scope because the lambdas given to Frame cannot capture a local grid. The drawing
// tests share it, so each one starts by assigning an empty grid.
DGSPrintGrid g_grid;

}  // namespace

TEST(DgsPrint, ColourNames)
{
    // Seventeen entries for the values 0 to 16: the first and the last are both outside the named
    // colours, which run from 1 to 15.
    const char* names[] = {"INVALID COLOR", "WHITE", "BLACK", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW",
                           "P YELLOW", "P BLUE", "P RED", "GLAY", "U0", "U1", "U2", "INVALID COLOR"};
    for (u32 i = 0; i < 17; ++i) EXPECT_STREQ(DGSColorName(i), names[i]) << i;
    EXPECT_STREQ(DGSColorName(0xFFFFFFFF), "INVALID COLOR");
}

TEST(DgsPrint, InitialiseResetsTheLayerOffsetAndOwnsOneBuffer)
{
    ds::CHeap::initialize(0x10000);
    Sub2dSetBg2Offset(7, 9);
    Sub2dSetBg1Offset(3, 3);
    Main2dSetBg2Offset(5, 5);
    // Taken before the first set-up, so the later counts measure the grid's own allocation and
    // nothing else on the heap.
    const s32 blocks = ds::CHeap::get_block_count_app();
    DGSPrintGrid grid;
    DGSPrintInitialize(&grid, 1, 2);
    EXPECT_EQ(grid.screen, 1u);
    EXPECT_EQ(grid.layer, 2u);
    ASSERT_NE(grid.buffer, nullptr);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[2], 0);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetY[2], 0);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[1], 3);  // other layers and the other screen keep theirs
    EXPECT_EQ(GxGetEngineState(0).bgOffsetX[2], 5);
    void* first = grid.buffer;
    // The second set-up moves the grid to screen 0 without a tear-down between. The pointer must
    // stay the same and the heap must hold one extra block, not two, or the first buffer would
    // leak.
    DGSPrintInitialize(&grid, 0, 2);  // again: the buffer is kept
    EXPECT_EQ(grid.buffer, first);
    EXPECT_EQ(GxGetEngineState(0).bgOffsetX[2], 0);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks + 1);
    DGSPrintTerminate(&grid);
    EXPECT_EQ(grid.buffer, nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks);
    DGSPrintTerminate(&grid);  // nothing to free
    DGSPrintInitialize(&grid, 0, 7);  // no such layer: nothing to reset
    DGSPrintTerminate(&grid);
}

TEST(DgsPrintDeathTest, BoundsAndColourChecks)
{
    ds::CHeap::initialize(0x10000);
    DGSPrintGrid grid;
    // All three values are out of range, yet the process goes on: a grid without a buffer returns
    // before the bounds checks.
    DGSPrintChar(&grid, 99, 99, 99, "uninitialised: nothing happens");
    DGSPrintInitialize(&grid, 0, 0);
    // EXPECT_EXIT runs the call in a child process, so the grid here stays usable for the next
    // check. 32 and 24 are the first column and row past the grid. Each call breaks one limit
    // only, so the message shows which check fired.
    EXPECT_EXIT(DGSPrintChar(&grid, 32, 0, 1, "x"), testing::ExitedWithCode(1), "Failed break x < 32, dgs_print, ");
    EXPECT_EXIT(DGSPrintChar(&grid, 0, 24, 1, "x"), testing::ExitedWithCode(1), "Failed break y < 24, dgs_print, ");
    EXPECT_EXIT(DGSPrintChar(&grid, 0, 0, 16, "x"), testing::ExitedWithCode(1),
                "Failed break color < NUMBER_OF_DGS_TXT_COLOR, dgs_print, ");
    DGSPrintTerminate(&grid);
}

TEST(DgsPrintDrawTest, DrawsAtTheCellInWhiteAndCutsAtThirtyTwoCharacters)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    OS_SetSkipDraw(0);
    ds::CHeap::initialize(0x10000);
    g_grid = DGSPrintGrid{};

    // Uninitialised: nothing drawn.
    EXPECT_EQ(Lit(Frame([] { DGSPrintf(&g_grid, 1, 2, 1, "%s", "HELLO"); })), 0u);

    DGSPrintInitialize(&g_grid, 0, 0);
    // The string gives 30 characters and the number adds "567890", 36 in all; the cut at 32 keeps
    // just "56". Cell (3, 5) lands at pixel (36, 60).
    const auto printed = Frame([] { DGSPrintf(&g_grid, 3, 5, 3, "%s%d", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 567890); });
    const auto expected = Frame([] { OS_DrawText("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456", 36, 60, 0xFFFFFFFF, 12); });
    // Two blank frames would also be equal, so the reference must show some text before the
    // comparison means anything.
    EXPECT_GT(Lit(expected), 100u);
    EXPECT_EQ(printed, expected);
    for (std::size_t i = 0; i < printed.size(); i += 4)
        if (printed[i]) {
            // Channels are compared with each other and not with 255, so dimmer pixels at a
            // glyph's edge pass as well.
            ASSERT_EQ(printed[i], printed[i + 1]);  // white, whatever the colour number
            ASSERT_EQ(printed[i], printed[i + 2]);
        }

    // The text of DGSPrintChar is drawn as it stands, never read as a format.
    const auto literal = Frame([] { DGSPrintChar(&g_grid, 0, 23, 5, "%s%n%d"); });
    // Row 23 is the last one, at 23 * 12 = 276 pixels. If the text were read as a format, its
    // specifiers would have no arguments to take.
    const auto literalExpected = Frame([] { OS_DrawText("%s%n%d", 0, 276, 0xFFFFFFFF, 12); });
    EXPECT_EQ(literal, literalExpected);
    DGSPrintFlush(&g_grid);
    DGSPrintTerminate(&g_grid);
    OS_ShutdownGlyphAtlases();
}

TEST(DgsPrintDrawTest, PrintTextDrawsTheWholeTextAndChecksTheCell)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    OS_SetSkipDraw(0);
    ds::CHeap::initialize(0x10000);
    g_grid = DGSPrintGrid{};
    EXPECT_EQ(Lit(Frame([] { DGSPrintText(&g_grid, 1, 1, 1, "UNINITIALISED"); })), 0u);
    DGSPrintInitialize(&g_grid, 0, 1);
    // Forty characters: the menu's lines are not cut at the grid's width.
    const auto printed = Frame([] { DGSPrintText(&g_grid, 2, 4, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ"); });
    // Same text and pixel position, 2 * 12 = 24 and 4 * 12 = 48, drawn straight through the text
    // layer. All 40 characters must appear, where DGSPrintf stops at 32.
    const auto expected = Frame([] { OS_DrawText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ", 24, 48, 0xFFFFFFFF, 12); });
    EXPECT_GT(Lit(expected), 100u);
    EXPECT_EQ(printed, expected);
    // The frame's start clears the grid's cells.
    static_cast<u8*>(g_grid.buffer)[100] = 7;
    // The cells take 32 * 24 * 2 = 1536 bytes, so this is the first byte after them. It must keep
    // its 9, which shows that the clear stops at the cells, while byte 100 lies inside them and
    // goes to 0.
    static_cast<u8*>(g_grid.buffer)[1536] = 9;
    DGSPrintBegin(&g_grid);
    EXPECT_EQ(static_cast<u8*>(g_grid.buffer)[100], 0);
    EXPECT_EQ(static_cast<u8*>(g_grid.buffer)[1536], 9);  // past the 32 x 24 units
    DGSPrintEnd(&g_grid);
    EXPECT_EXIT(DGSPrintText(&g_grid, 32, 0, 1, "x"), testing::ExitedWithCode(1), "Failed break x < 32, dgs_print, ");
    EXPECT_EXIT(DGSPrintText(&g_grid, 0, 24, 1, "x"), testing::ExitedWithCode(1), "Failed break y < 24, dgs_print, ");
    // A negative colour must be refused too. The pattern holds just the limit's name, so it does
    // not depend on how the check words its lower bound.
    EXPECT_EXIT(DGSPrintText(&g_grid, 0, 0, -1, "x"), testing::ExitedWithCode(1), "NUMBER_OF_DGS_TXT_COLOR");
    DGSPrintTerminate(&g_grid);
    DGSPrintBegin(&g_grid);  // no buffer: nothing to clear
    OS_ShutdownGlyphAtlases();
}

TEST(DgsException, SetupRegistersTheScreen)
{
    DSDebugExceptionSetup();
    // Compares the registered function pointer only; the screen itself is not run.
    EXPECT_EQ(DGSGetExceptionHandler(), &DGSExceptionScreen);
}

TEST(DgsDebugCategories, EngineCategories)
{
    EXPECT_STREQ(dgs::DebugTopMenu().name(), "Top Menu");
    EXPECT_STREQ(dgs::DebugFileLoaderCategory().name(), "FileLoader");
    EXPECT_STREQ(dgs::DebugHeapCategory().name(), "Heap");
    EXPECT_STREQ(dgs::DebugLibraryCategory().name(), "DS Library");
}
