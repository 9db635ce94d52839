// The HUD's shadowed texts as the real text layer keeps them: the text first in the shadow
// colour (2) one point right of and below the place asked, then in the context's own colour
// at that place; the text context that was current before is current again afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/battle/hud/window/battle_top_window.h"
#include "user/battle/hud/window/hud_text.h"

namespace {

struct Glyph {
    std::string text;
    int x, y;
    u32 colour;
};

// The glyphs on canvas 1's screen in drawing order.
std::vector<Glyph> Glyphs()
{
    std::vector<Glyph> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine == 1) out.push_back({it->text, it->x, it->y, it->colour});
    }
    return out;
}

std::string Text(const std::vector<Glyph>& glyphs, size_t from, size_t count)
{
    std::string s;
    for (size_t i = from; i < from + count && i < glyphs.size(); ++i) s += glyphs[i].text;
    return s;
}

class HudTextPictureTest : public wintest::WindowTest {
protected:
    // The context the test makes current before drawing, and the one it draws with.
    static DGSTextContext Context(u32 colour)
    {
        DGSTextContext ctx = DGSCurrentTextContext();
        ctx.canvas = msgSetup().canvases[1];
        ctx.font = msgSetup().fonts[0];
        ctx.colour = colour;
        ctx.origin = 0;
        return ctx;
    }
};

TEST_F(HudTextPictureTest, ShadowFirstThenTheTextAndTheContextRestored)
{
    constexpr u32 kMessage = 101;  // "Lina"
    constexpr int kX = 40, kY = 60;
    struct Case {
        const char* what;
        void (*draw)(const DGSTextContext&);
    };
    const Case cases[] = {
        {"message", [](const DGSTextContext& c) { btl::drawMessageShadowed(c, kX, kY, kMessage); }},
        {"string", [](const DGSTextContext& c) { btl::drawStringShadowed(c, kX, kY, u"Lina"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emu2dFreeAllTextItems();
        DGSTextContext before = Context(5);
        before.origin = 0x12;
        DGSSetTextContext(&before);

        c.draw(Context(1));

        const std::vector<Glyph> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 8u);
        EXPECT_EQ(Text(glyphs, 0, 4), "Lina");
        EXPECT_EQ(Text(glyphs, 4, 4), "Lina");
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(glyphs[i].colour, Emu2dTextColour(btl::kHudTextShadowColour)) << "glyph " << i;
            EXPECT_EQ(glyphs[4 + i].colour, Emu2dTextColour(1)) << "glyph " << i;
            EXPECT_EQ(glyphs[i].x, glyphs[4 + i].x + 1) << "glyph " << i;
            EXPECT_EQ(glyphs[i].y, glyphs[4 + i].y + 1) << "glyph " << i;
        }
        EXPECT_EQ(glyphs[4].x, kX);
        EXPECT_EQ(glyphs[4].y, kY);

        DGSTextContext after;
        DGSGetTextContext(&after);
        EXPECT_EQ(after.canvas, before.canvas);
        EXPECT_EQ(after.colour, 5u);
        EXPECT_EQ(after.origin, 0x12u);
    }
}

// The top window draws its text in the strip along the top edge, centred on (240, 8), and a
// hidden window leaves nothing of it on the canvas.
TEST_F(HudTextPictureTest, TheTopWindowTextLeavesTheCanvasWhenHidden)
{
    sys2d::Sprite3d templateMenu;
    btl::BattleTopWindow window;
    window.build(templateMenu, nullptr, btl::hudMessageText());
    window.show(101, false);  // "Lina"
    window.update();
    EXPECT_TRUE(Glyphs().empty());
    window.update();
    const std::vector<Glyph> shown = Glyphs();
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(Text(shown, 4, 4), "Lina");
    for (const Glyph& g : shown) EXPECT_LT(g.y, 16) << g.text;

    window.hide();
    EXPECT_TRUE(Glyphs().empty());
    window.release();
}

// The tag-expanding draw puts both passes on text plane 3 whatever plane the context names.
TEST_F(HudTextPictureTest, TheExpandingDrawUsesTextPlaneThree)
{
    Emu2dFreeAllTextItems();
    DGSTextContext ctx = Context(1);
    ctx.priority = 1;
    btl::drawStringExpandShadowed(ctx, 40, 60, u"Lina");
    const Emu2dTextItem* first = Emu2dFirstTextItem();
    ASSERT_NE(first, nullptr);
    int glyphs = 0;
    for (const Emu2dTextItem* it = first; it; it = it->next) {
        if (it->engine != 1) continue;
        ++glyphs;
        EXPECT_EQ(it->priority, 3) << it->text;
    }
    EXPECT_EQ(glyphs, 8);
}

}  // namespace
