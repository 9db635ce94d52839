// The result text over the message system: the victory's windows placed by their origin
// flags, typed three characters a frame (or whole at once), words filled from numbers and
// messages; and the victory window as drawn, compared with the same glyphs drawn one by one
// straight onto the canvas at the places worked out by hand.
#include "user/battle/result/message_result_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/result/result_windows.h"

namespace {

using btl::MessageResultText;

constexpr u32 kWonMessage = 900;     // "Won 305 G"
constexpr u32 kShareMessage = 901;   // "%SCC0% EXP each"
constexpr u32 kItemMessage = 902;    // "Got %SCC1%!"
constexpr u32 kItemName = 903;       // "Ether"
constexpr u32 kNumberMessage = 904;  // "%SCC0%"

// The message text alone: the marker, the sounds and the panel are the battle's.
class TextOnly : public MessageResultText {
public:
    using MessageResultText::MessageResultText;
    void setNextMarker(bool) override {}
    void playSystemSe(s32) override {}
    void growPanel(u32) override {}
};

class MessageResultTextTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::vector<u8> file = msdtool::WriteMsd({
            {kWonMessage, {u"Won 305 G"}},
            {kShareMessage, {u"%SCC0% EXP each"}},
            {kItemMessage, {u"Got %SCC1%!"}},
            {kItemName, {u"Ether"}},
            {kNumberMessage, {u"%SCC0%"}},
        });
        results_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "results.msd");
    }
    static std::vector<u8> picture()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }
    // Frames (tick and update of every window) until the windows are complete, at most 40.
    static int framesUntil(const btl::ResultWindows& windows, const MessageResultText& text)
    {
        int n = 0;
        while (!windows.allComplete(text) && n < 40) {
            Frame();
            ++n;
        }
        return n;
    }
    DGSMsd* results_ = nullptr;
};

TEST(ResultTextPlacement, OriginFlagsMoveTheWindowByItsSize)
{
    struct Row {
        u32 flags;
        s32 x, y;
    } rows[] = {
        {0x00, 100, 50},  // top left: stays
        {0x08, 100, 50},  // left: stays
        {0x0A, 100, 43},  // left, middle: half the height up
        {0x12, 70, 43},   // centre, middle
        {0x22, 40, 43},   // right, middle
        {0x24, 40, 36},   // right, bottom
        {0x30, 40, 50},   // right wins over centre
        {0x06, 100, 36},  // bottom wins over middle
    };
    for (const Row& r : rows) {
        s32 x = 100, y = 50;
        btl::placeByOrigin(r.flags, 60, 14, &x, &y);
        EXPECT_EQ(x, r.x) << std::hex << r.flags;
        EXPECT_EQ(y, r.y) << std::hex << r.flags;
    }
}

TEST_F(MessageResultTextTest, WindowsTypeThreeCharactersAFrameOrShowAllAtOnce)
{
    TextOnly text(btl::hudMessageText());
    // "Won 305 G": 9 characters, 3 frames.
    const s32 typed = text.openWindow(kWonMessage, 136, 16, 0, true);
    ASSERT_GE(typed, 0);
    dgs::DGSMessage* w = text.window(typed);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->colour(), MessageResultText::kColour);
    EXPECT_EQ(w->shadowColour(), MessageResultText::kShadowColour);
    EXPECT_EQ(w->dgsmGetCharsPerStep(), 3u);
    EXPECT_EQ(w->dgsmGetStepInterval(), 0u);
    EXPECT_TRUE(w->dgsmIsVisible());
    EXPECT_TRUE(w->dgsmIsRunning());
    // A waiting window does not type until started; started whole it is done in one frame.
    const s32 waiting = text.openWindow(kWonMessage, 136, 48, 0, false);
    ASSERT_GE(waiting, 0);
    EXPECT_FALSE(text.window(waiting)->dgsmIsRunning());
    int frames = 0;
    while (!text.isComplete(typed) && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(text.isComplete(waiting));
    text.startWindow(waiting, true);
    Frame();
    EXPECT_TRUE(text.isComplete(waiting));
    EXPECT_EQ(text.openCount(), 2u);
    text.closeWindow(typed);
    EXPECT_EQ(text.window(typed), nullptr);
    EXPECT_TRUE(text.isComplete(typed)) << "a closed window has nothing left to show";
    // The freed handle is used again.
    EXPECT_EQ(text.openWindow(kWonMessage, 0, 0, 0, true), typed);
    // No such message: no window, and nothing to wait for.
    EXPECT_EQ(text.openWindow(-1, 0, 0, 0, true), -1);
    text.closeAll();
    EXPECT_EQ(text.openCount(), 0u);
    EXPECT_EQ(dgs::DGSMessage::dgsllHead(), nullptr);
}

TEST_F(MessageResultTextTest, WordsTakeNumbersAndMessageTexts)
{
    TextOnly text(btl::hudMessageText());
    text.setWordNumber(0, "%d", 47);
    text.setWordMessage(1, kItemName);
    EXPECT_EQ(std::u16string(DGSGetWord(0)), u"47");
    EXPECT_EQ(std::u16string(DGSGetWord(1)), u"Ether");
    text.setWordNumber(2, "%4d", 9);
    EXPECT_EQ(std::u16string(DGSGetWord(2)), u"   9");
    // An unknown name leaves the slot empty.
    text.setWordName(3, -1);
    EXPECT_EQ(std::u16string(DGSGetWord(3)), u"");
}

// The victory's two first result windows (money, then the experience share) as drawn: every
// glyph of both lines, shadow first, at the places of the result windows.
TEST_F(MessageResultTextTest, VictoryWindowMatchesTheGlyphsDrawnOnTheCanvas)
{
    const std::vector<u8> blank = picture();
    std::vector<u8> drawn;
    {
        TextOnly text(btl::hudMessageText());
        btl::ResultWindows windows;
        windows.reset(0, false);
        text.setWordNumber(0, "%d", 47);
        EXPECT_EQ(windows.open(text, kWonMessage), 0u);
        EXPECT_EQ(windows.open(text, kShareMessage), 1u);
        // "Won 305 G" (9) and "47 EXP each" (11) typed together: 4 frames.
        EXPECT_EQ(framesUntil(windows, text), 4);
        drawn = picture();
        windows.closeAll(text);
    }
    Emu2dFreeAllTextItems();
    ASSERT_EQ(picture(), blank) << "closing the windows leaves nothing";

    // The same glyphs straight onto canvas 1 in font 0: the places of the result windows
    // (136, 16) and (136, 32), moved up by half the line's height for the origin flags
    // (left, middle); each glyph's shadow one point right and down in colour 2, then the glyph
    // in colour 1.
    const Emu2dCharCanvas* canvas = &msgSetup().canvases[1]->canvas;
    const Emu2dFont* font = &msgSetup().fonts[0]->font;
    const s32 lineHeight = Emu2dFontGetLineHeight(font);
    auto line = [&](s32 x, s32 y, const char16_t* s) {
        for (; *s; ++s) {
            Emu2dCharCanvasDrawChar(canvas, font, x + 1, y + 1, 2, 0, *s);
            x += Emu2dCharCanvasDrawChar(canvas, font, x, y, 1, 0, *s);
        }
    };
    line(136, 16 - lineHeight / 2, u"Won 305 G");
    line(136, 32 - lineHeight / 2, u"47 EXP each");
    const std::vector<u8> expected = picture();
    ASSERT_NE(expected, blank);
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i];
    EXPECT_EQ(differing, 0);
}

// The money roll's total drawn on the party's money window: placed as the window stands (left,
// middle), it takes the window's place glyph for glyph, and nothing of the window's old total
// is left beside or under it: the picture is the new total's glyphs alone at the window's place.
TEST_F(MessageResultTextTest, ADrawnTotalReplacesTheWindowsTextOnItsSpot)
{
    constexpr s32 kX = 136, kY = 32;
    const std::vector<u8> blank = picture();
    std::vector<u8> drawn;
    {
        TextOnly text(btl::hudMessageText());
        text.setWordNumber(0, "%d", 1111);
        const s32 w = text.openWindow(kNumberMessage, kX, kY, btl::ResultWindows::kOriginFlags, true);
        ASSERT_GE(w, 0);
        for (int i = 0; i < 10 && !text.isComplete(w); ++i) Frame();
        ASSERT_TRUE(text.isComplete(w));
        Frame();  // the window draws its last glyph
        text.setWordNumber(0, "%d", 7777);
        text.drawMessage(kNumberMessage, kX, kY, btl::ResultWindows::kOriginFlags);
        Frame();
        drawn = picture();
        text.closeAll();
    }
    Emu2dFreeAllTextItems();
    ASSERT_EQ(picture(), blank);

    const Emu2dCharCanvas* canvas = &msgSetup().canvases[1]->canvas;
    const Emu2dFont* font = &msgSetup().fonts[0]->font;
    const s32 lineHeight = Emu2dFontGetLineHeight(font);
    s32 x = kX;
    for (const char16_t* c = u"7777"; *c; ++c) {
        Emu2dCharCanvasDrawChar(canvas, font, x + 1, kY - lineHeight / 2 + 1, 2, 0, *c);
        x += Emu2dCharCanvasDrawChar(canvas, font, x, kY - lineHeight / 2, 1, 0, *c);
    }
    const std::vector<u8> expected = picture();
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i];
    EXPECT_EQ(differing, 0);
}

// Clearing an area on the result screen takes its left, top, right and bottom edges (right
// and bottom excluded): one-glyph markers planted with their centres one point inside and one
// point outside each edge show where the clear landed (the layer removes a glyph whose centre
// lies in a cleared area). The area is the level-up window's name place, (16, y + 16) to
// (80, y + 32) for a result origin at y 100; an area without width clears nothing.
TEST_F(MessageResultTextTest, ClearingAnAreaRemovesTheGlyphsBetweenItsEdges)
{
    DGSTextContext ctx = DGSCurrentTextContext();
    ctx.canvas = msgSetup().canvases[MessageResultText::kCanvas];
    ctx.font = msgSetup().fonts[MessageResultText::kFont];
    ctx.colour = 1;
    ctx.origin = 0;
    DGSSetTextContext(&ctx);
    DGSTextDrawString(0, 0, u"x");
    ASSERT_NE(Emu2dFirstTextItem(), nullptr);
    const int glyphW = static_cast<int>(Emu2dFirstTextItem()->width), glyphH = Emu2dFirstTextItem()->height;
    const auto plant = [&](int cx, int cy) { DGSTextDrawString(cx - glyphW / 2, cy - glyphH / 2, u"x"); };
    const auto present = [](int cx, int cy) {
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            if (it->engine == 1 && it->x + static_cast<int>(it->width) / 2 == cx && it->y + it->height / 2 == cy) return true;
        }
        return false;
    };
    constexpr int kLeft = 16, kTop = 116, kRight = 80, kBottom = 132;
    constexpr int kMidX = (kLeft + kRight) / 2, kMidY = (kTop + kBottom) / 2;
    struct Marker {
        int x, y;
        bool cleared;
    };
    const Marker markers[] = {
        {kLeft, kMidY, true},  {kLeft - 1, kMidY, false}, {kRight - 1, kMidY, true},  {kRight, kMidY, false},
        {kMidX, kTop, true},   {kMidX, kTop - 1, false},  {kMidX, kBottom - 1, true}, {kMidX, kBottom, false},
    };

    TextOnly text(btl::hudMessageText());
    Emu2dFreeAllTextItems();
    for (const Marker& m : markers) plant(m.x, m.y);
    text.clearArea(kLeft, kTop, kLeft, kBottom);
    for (const Marker& m : markers) EXPECT_TRUE(present(m.x, m.y)) << "no width: (" << m.x << ", " << m.y << ")";

    text.clearArea(kLeft, kTop, kRight, kBottom);
    for (const Marker& m : markers) {
        EXPECT_EQ(present(m.x, m.y), !m.cleared) << "(" << m.x << ", " << m.y << ")";
    }
    DGSSetTextContext(nullptr);
}

}  // namespace

