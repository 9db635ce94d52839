/*
 * Checks that drawing text only records items in one list shared by all canvases, and that a
 * separate call later draws those of a given priority. Most tests compare a snapshot of the list;
 * the last one reads back the rendered picture. The list outlives the canvases, so the fixture
 * empties it before and after each test. Expected widths come from OS_MeasureText instead of fixed
 * numbers, so they follow the font in use.
 */
#include "platform/nitro/gfx2d/text_canvas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "tests/platform/nitro/gfx2d/render_fixture.h"
#include "tests/support/gl_test_context.h"

namespace {

// The text is copied into a string, so a snapshot can still be read after the items themselves are
// freed.
struct ItemView {
    std::string text;
    s32 x, y;
    u32 width;
    u8 engine;
};

// Walks the list from its head; tests with several lines rely on finding them in the order they
// were drawn.
std::vector<ItemView> Items()
{
    std::vector<ItemView> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        out.push_back({it->text, it->x, it->y, it->width, it->engine});
    return out;
}

class TextCanvasTest : public fixture::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A failed assertion in the base setup returns only from that function. Without this check
        // the setup would carry on with no GL context.
        if (HasFatalFailure()) return;
        Emu2dFreeAllTextItems();
        Emu2dFontInit(&font_, 16);
        // The last argument is the engine: 0 for main, 1 for sub. Both text canvases use a line
        // spacing of 2, which the expected line positions include.
        Emu2dCharCanvasInit(&main_, nullptr, 32, 24, 0, 0);
        Emu2dCharCanvasInit(&sub_, nullptr, 32, 24, 0, 1);
        Emu2dTextCanvasInit(&text_, &main_, &font_, 1, 2);
        Emu2dTextCanvasInit(&subText_, &sub_, &font_, 1, 2);
    }
    void TearDown() override
    {
        // Runs while the fixture's GL context still exists, since members are destroyed only after
        // the teardown.
        Emu2dFreeAllTextItems();
        OS_ShutdownGlyphAtlases();
    }

    Emu2dFont font_;
    Emu2dCharCanvas main_, sub_;
    Emu2dTextCanvas text_, subText_;
};

TEST_F(TextCanvasTest, DrawingAtAUsedPositionReplacesTheItem)
{
    Emu2dTextCanvasDrawText(&text_, 10, 20, 1, 0, 0, u"AB");
    Emu2dTextCanvasDrawText(&text_, 10, 20, 1, 0, 0, u"C");
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "C");
    EXPECT_EQ(items[0].width, static_cast<u32>(OS_MeasureText("C", 16)));
    // A single character goes through the same list and also replaces what is at its position. The
    // call returns the character's width.
    EXPECT_EQ(Emu2dCharCanvasDrawChar(&main_, &font_, 10, 20, 2, 0, u'W'), OS_MeasureText("W", 16));
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0].text, "W");
}

TEST_F(TextCanvasTest, LinesAndBlockAlignment)
{
    const Emu2dTextSize r = Emu2dFontGetTextRect(&font_, 1, 2, u"Ab\nWide line");
    // Two lines of 16 with one gap of 2 between them; no gap follows the last line.
    EXPECT_EQ(r.height, 34u);
    EXPECT_EQ(r.width, static_cast<u32>(OS_MeasureText("Wide line", 16)));
    const s32 W = static_cast<s32>(r.width);
    EXPECT_EQ(Emu2dTextCanvasDrawText(&text_, 200, 100, 1, EMU2D_TEXT_BOTTOM | EMU2D_TEXT_LINE_RIGHT, 0,
                                      u"Ab\nWide line"),
              static_cast<u32>(EMU2D_TEXT_BOTTOM | EMU2D_TEXT_LINE_RIGHT));
    auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    // The block's bottom is at 100, so it starts at 100 - 34 = 66, and the second line is one line
    // and one gap lower, at 84.
    EXPECT_EQ(items[0].y, 66);
    EXPECT_EQ(items[1].y, 84);
    // Lines align within the block, whose width is that of its longest line. The short line
    // therefore moves right and the long one stays at 200.
    EXPECT_EQ(items[0].x, 200 + W - OS_MeasureText("Ab", 16));
    EXPECT_EQ(items[1].x, 200);

    Emu2dFreeAllTextItems();
    Emu2dTextCanvasDrawText(&text_, 300, 100, 1, EMU2D_TEXT_HCENTER | EMU2D_TEXT_RIGHT | EMU2D_TEXT_VCENTER, 0, u"Ab");
    const s32 w = OS_MeasureText("Ab", 16);
    items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The two horizontal flags add up: centring moves the block left by half its width, right
    // alignment by its whole width.
    EXPECT_EQ(items[0].x, 300 - w / 2 - w);
    EXPECT_EQ(items[0].y, 100 - 8);

    Emu2dFreeAllTextItems();
    Emu2dTextCanvasDrawText(&text_, 0, 0, 1, EMU2D_TEXT_LINE_CENTER, 0, u"Wide line\nAb");
    items = Items();
    EXPECT_EQ(items[1].x, (W - w) / 2);
}

TEST_F(TextCanvasTest, EmptyTextIsOneEmptyItem)
{
    Emu2dTextCanvasDrawText(&text_, 5, 5, 1, 0, 0, u"");
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "");
    EXPECT_EQ(items[0].width, 0u);
    // Even an empty text counts as one line, so its height is 16 and not 0.
    EXPECT_EQ(Emu2dFontGetTextRect(&font_, 0, 2, u"").height, 16u);
}

TEST_F(TextCanvasTest, ClearingByEngineAndArea)
{
    Emu2dTextCanvasDrawText(&text_, 0, 0, 1, 0, 0, u"main1");
    Emu2dTextCanvasDrawText(&subText_, 0, 40, 1, 0, 0, u"sub");
    Emu2dTextCanvasDrawText(&text_, 100, 100, 1, 0, 0, u"main2");
    Emu2dCharCanvas otherMain;
    // Clearing goes by engine, not by canvas: this removes items that were drawn through a
    // different canvas.
    Emu2dCharCanvasInit(&otherMain, nullptr, 1, 1, 0, 0);  // init clears the main engine's text
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0].text, "sub");

    Emu2dTextCanvasDrawText(&text_, 100, 100, 1, 0, 0, u"WW");
    const s32 w = OS_MeasureText("WW", 16);
    // The item's centre is (100 + w / 2, 108): an area that ends just before it keeps it.
    Emu2dCharCanvasClearArea(&main_, 0, 100, 100, w / 2, 50);
    EXPECT_EQ(Items().size(), 2u);
    Emu2dCharCanvasClearArea(&sub_, 0, 100, 100, w, 50);
    EXPECT_EQ(Items().size(), 2u) << "another engine's area";
    Emu2dCharCanvasClearArea(&main_, 0, 100, 100, w / 2 + 1, 9);
    EXPECT_EQ(Items().size(), 1u);
    // Only the sub engine's item is left by now, so a null canvas is shown not to be limited to
    // the main engine.
    Emu2dCharCanvasClear(nullptr, 0);
    EXPECT_TRUE(Items().empty());
}

TEST_F(TextCanvasTest, FontQueries)
{
    EXPECT_EQ(Emu2dFontGetLineHeight(&font_), 16);
    Emu2dFont big;
    // Only 0x34 of the two bytes may count as the size.
    Emu2dFontInit(&big, 0x1234);
    EXPECT_EQ(Emu2dFontGetLineHeight(&big), 0x34) << "the size's first byte";
    EXPECT_EQ(Emu2dFontGetCharWidth(&font_, u'M'), OS_MeasureText("M", 16));
    const u8* widths = nullptr;
    Emu2dFontGetCharWidths(&widths, &font_, u'M');
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[1], OS_MeasureText("M", 16));
    EXPECT_EQ(widths[2], widths[1]);
    // Measuring stops at the line break, although the second line is the longer one.
    EXPECT_EQ(Emu2dFontGetTextWidth(&font_, 0, u"ab\ncdefgh", 0), OS_MeasureText("ab", 16));
    // The text is UTF-16 and is measured as UTF-8, so each accented letter becomes the two bytes
    // C3 A9.
    EXPECT_EQ(Emu2dTextCanvasGetTextWidth(&text_, u"\x00e9t\x00e9", 0), OS_MeasureText("\xC3\xA9t\xC3\xA9", 16));
}

TEST_F(TextCanvasTest, ColourTableIsBounded)
{
    EXPECT_EQ(Emu2dTextColour(1), 0xFFFFFFFFu);
    EXPECT_EQ(Emu2dTextColour(9), 0xFFFF80FFu);
    EXPECT_EQ(Emu2dTextColour(15), 0x808080FFu);
    EXPECT_EQ(Emu2dTextColour(16), 0u) << "an index past the table is transparent";
    // The largest index makes sure that the bound is checked without sign: read as -1 it would
    // pass a signed comparison.
    EXPECT_EQ(Emu2dTextColour(0xFFFFFFFF), 0u);
}

TEST_F(TextCanvasTest, DrawingAppliesPriorityColourEffectsAndBands)
{
    // Starts a new frame each time, so nothing from an earlier draw is counted. Culling is off so
    // that the winding of the text quads cannot hide them.
    auto draw = [&](u32 priority) {
        gl_.BeginFrame();
        glDisable(GL_CULL_FACE);
        Emu2dDrawTextItems(priority);
        return gl_.Read();
    };
    // Counts pixels whose channel is above 100, which ignores faint edge pixels. Tests use loose
    // minimums because the exact count depends on the glyph shapes.
    auto litIn = [](const std::vector<u8>& img, int x0, int y0, int x1, int y1, int channel) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += GlTestContext::At(img, 480, x, y)[channel] > 100;
        return n;
    };
    Emu2dTextCanvasDrawText(&text_, 50, 50, 3, 0, 1, u"HHH");  // red, priority 1
    EXPECT_EQ(litIn(draw(0), 0, 0, 480, 320, 0), 0);
    auto img = draw(1);
    EXPECT_GT(litIn(img, 48, 45, 100, 75, 0), 20);
    EXPECT_EQ(litIn(img, 0, 0, 480, 320, 1), 0) << "no green in red text";

    // Text follows the brightness set for plane BG0. At -16 the red text turns black, and at 16
    // white, which shows as green that red text does not have.
    Main2dSetBlendBrightness(GX_PLANEMASK_BG0, -16);  // to black
    EXPECT_EQ(litIn(draw(1), 0, 0, 480, 320, 0), 0);
    Main2dSetBlendBrightness(GX_PLANEMASK_BG0, 16);  // to white
    EXPECT_GT(litIn(draw(1), 48, 45, 100, 75, 1), 20);
    Main2dResetBlend();

    // Vertical band rows 0-39: the item at y 50 is past it and skipped; scrolled by 30 it shows.
    Emu2dFreeAllTextItems();
    Emu2dTextCanvasDrawText(&text_, 50, 50, 1, EMU2D_TEXT_CLIP_BAND_V, 1, u"HHH");
    Emu2dSetClipBandV(0, 40, 0);
    EXPECT_EQ(litIn(draw(1), 0, 0, 480, 320, 0), 0);
    Emu2dSetClipBandV(0, 40, 30);
    img = draw(1);
    // Scrolling moves the item from y 50 to 50 - 30 = 20, so its 16 rows fit inside the band.
    EXPECT_GT(litIn(img, 48, 15, 100, 40, 0), 10);
    EXPECT_EQ(litIn(img, 0, 40, 480, 320, 0), 0) << "clipped to the band";
    Emu2dSetClipBandV(0, 0, 0);
}

}  // namespace
