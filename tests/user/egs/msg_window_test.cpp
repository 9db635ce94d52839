// Message windows made by the message set-up, read back from the text layer once typed out:
// where each glyph and its shadow land, and the spacing new windows start with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"
#include "platform/glyph/glyph_atlas.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"

namespace {

class MsgWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        Emu2dFreeAllTextItems();
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        DGSClearWords();
        DGSClearTagHandlers();
        msgSetupClear();
        msgLoadFonts();
        msgCreateCanvases();
        const std::vector<u8> file = msdtool::WriteMsd({{7, {u"AB\nC"}}});
        msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "window.msd");
    }
    void TearDown() override
    {
        while (dgs::DGSMessage* m = dgs::DGSMessage::dgsllHead()) delete m;
        msgReleaseCanvases();
        if (msd_) DGSMsdRelease(msd_);
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        Emu2dFreeAllTextItems();
    }
    // The text item showing `text` in `colour` (a 0xRRGGBBAA of the colour table), or null.
    static const Emu2dTextItem* Item(const std::string& text, u32 colour)
    {
        for (const Emu2dTextItem* i = Emu2dFirstTextItem(); i; i = i->next)
            if (i->text == text && i->colour == colour) return i;
        return nullptr;
    }
    DGSMsd* msd_ = nullptr;
};

TEST_F(MsgWindowTest, AWindowTypesItsGlyphsWithAOnePixelShadowAndNoExtraSpacing)
{
    dgs::DGSMessage* m = msgCreateWindow(7, 30, 40, 0, 1);
    ASSERT_NE(m, nullptr);
    m->dgsmSetShadowColor(2, false);
    for (int i = 0; i < 200 && !m->dgsmIsLineComplete(true); ++i) {
        msgTickAllWindows();
        msgUpdateAllWindows();
    }
    ASSERT_TRUE(m->dgsmIsLineComplete(true));
    const u32 text = Emu2dTextColour(m->colour()), shadow = Emu2dTextColour(2);
    ASSERT_NE(text, shadow);
    const Emu2dTextItem* a = Item("A", text);
    const Emu2dTextItem* b = Item("B", text);
    const Emu2dTextItem* c = Item("C", text);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->x, 30);
    EXPECT_EQ(a->y, 40);
    // Character spacing 0: B follows A by A's own width.
    EXPECT_EQ(b->x, 30 + static_cast<s32>(a->width));
    EXPECT_EQ(b->y, 40);
    // Line spacing 0: the second line starts one line height (the 16-point font's) lower.
    EXPECT_EQ(c->x, 30);
    EXPECT_EQ(c->y, 40 + Emu2dFontGetLineHeight(&msgSetup().fonts[1]->font));
    EXPECT_EQ(m->textCanvas().hSpace, 0);
    EXPECT_EQ(m->textCanvas().vSpace, 0);
    // Each glyph's shadow lies one pixel right and one down.
    for (const Emu2dTextItem* g : {a, b, c}) {
        SCOPED_TRACE(g->text);
        const Emu2dTextItem* s = Item(g->text, shadow);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, g->x + 1);
        EXPECT_EQ(s->y, g->y + 1);
    }
}

TEST_F(MsgWindowTest, TheSymbolSheetServesTheTwelveAndSixteenPointFonts)
{
    // A one-glyph sheet: U+E040 then advances by the font size at the sizes that loaded it.
    orvtest::ScratchDataTree tree("orv-msg-sheet");
    ASSERT_TRUE(tree.put("MORVO_SYMBOL.NFTR", gfx2dtool::WritePng(24, 24, std::vector<u8>(24 * 24 * 4, 255))));
    msgLoadFonts();
    EXPECT_EQ(OS_MeasureText("\xEE\x81\x80", 12), 12);
    EXPECT_EQ(OS_MeasureText("\xEE\x81\x80", 16), 16);
}

}  // namespace
