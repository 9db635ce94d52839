// The result text over the message system: the victory's windows placed by their origin
// flags, typed three characters a frame (or whole at once), words filled from numbers and
// messages; and the victory window as drawn, compared with the same glyphs drawn one by one
// straight onto the canvas at the places worked out by hand.
#include "user/battle/result/message_result_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/result/level_up_display.h"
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

// The level-up display over the message system: every text a one-letter message, so that the
// page drawn by the display can be compared with the same letters drawn by hand where the
// table puts them.
class LevelUpTextTest : public wintest::WindowTest {
protected:
    static constexpr s32 kFirstAbility = 5001;
    void SetUp() override
    {
        WindowTest::SetUp();
        std::vector<msdtool::Message> messages;
        const auto letter = [](char16_t c) { return std::u16string(1, c); };
        messages.push_back({109, {u"T"}});
        messages.push_back({208, {u">"}});
        for (u32 r = 0; r < 8; ++r) {
            messages.push_back({200 + r, {letter(static_cast<char16_t>(u'a' + r))}});
            messages.push_back({210 + r, {letter(static_cast<char16_t>(u'i' + r))}});
            messages.push_back({220 + r, {letter(static_cast<char16_t>(u'q' + r))}});
        }
        for (u32 i = 0; i < 3; ++i) messages.push_back({70502 + i, {letter(static_cast<char16_t>(u'P' + i))}});
        for (u32 k = 0; k < 3; ++k) messages.push_back({kFirstAbility + k, {letter(static_cast<char16_t>(u'A' + k))}});
        const std::vector<u8> file = msdtool::WriteMsd(messages);
        levelUp_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "levelup.msd");
    }
    static std::vector<u8> picture()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }
    // One letter where a window of it stands: at (x, y) moved by the origin flags (centre: half
    // the width left, right: the whole width left; every cell is middle: half the height up),
    // shadow one point right and down in colour 2, then the letter in colour 1.
    static void letterAt(char16_t c, s32 x, s32 y, u32 flags)
    {
        const Emu2dCharCanvas* canvas = &msgSetup().canvases[1]->canvas;
        const Emu2dFont* font = &msgSetup().fonts[0]->font;
        const char16_t text[2] = {c, 0};
        const s32 width = Emu2dFontGetTextWidth(font, 0, text, 0);
        if (flags & 0x20) {
            x -= width;
        } else if (flags & 0x10) {
            x -= width / 2;
        }
        y -= Emu2dFontGetLineHeight(font) / 2;
        Emu2dCharCanvasDrawChar(canvas, font, x + 1, y + 1, 2, 0, c);
        Emu2dCharCanvasDrawChar(canvas, font, x, y, 1, 0, c);
    }
    static int differing(const std::vector<u8>& a, const std::vector<u8>& b)
    {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    static btl::LevelUpValues values() { return {5, 100, 20, {1, 2, 3, 4, 5}}; }
    // A touch shows the whole page; a few frames type and draw it.
    static void showPage(btl::BattleLevelUpBehavior& display, MessageResultText& text)
    {
        display.step(true, text);
        for (int f = 0; f < 3; ++f) Frame();
    }
    DGSMsd* levelUp_ = nullptr;
};

// The stats page: the title centred at (240, 16); rows 0-2 at x 96 and y 40, 56, 72, rows 3-7
// at x 248 and y 40 to 104; columns at 0/72/80/88 (left rows) and 0/88/96/104 (right rows),
// the label left, the old value right-aligned, the arrow centred, the new value left.
TEST_F(LevelUpTextTest, StatsPageStandsWhereTheTablePutsIt)
{
    const std::vector<u8> blank = picture();
    std::vector<u8> drawn;
    {
        TextOnly text(btl::hudMessageText());
        btl::BattleLevelUpBehavior display;
        display.clearLearned();
        display.start(text, -1, values(), values(), 0);
        showPage(display, text);
        drawn = picture();
        display.close(text);
        text.closeAll();
    }
    Emu2dFreeAllTextItems();
    ASSERT_EQ(picture(), blank);

    letterAt(u'T', 240, 16, 0x12);
    struct Row {
        s32 x, y;
        s32 columns[4];
    };
    const Row rows[8] = {
        {96, 40, {0, 72, 80, 88}},   {96, 56, {0, 72, 80, 88}},   {96, 72, {0, 72, 80, 88}},
        {248, 40, {0, 88, 96, 104}}, {248, 56, {0, 88, 96, 104}}, {248, 72, {0, 88, 96, 104}},
        {248, 88, {0, 88, 96, 104}}, {248, 104, {0, 88, 96, 104}},
    };
    const u32 flags[4] = {0x0A, 0x22, 0x12, 0x0A};
    for (u32 r = 0; r < 8; ++r) {
        const char16_t letters[4] = {static_cast<char16_t>(u'a' + r), static_cast<char16_t>(u'i' + r), u'>',
                                     static_cast<char16_t>(u'q' + r)};
        for (u32 c = 0; c < 4; ++c) letterAt(letters[c], rows[r].x + rows[r].columns[c], rows[r].y, flags[c]);
    }
    const std::vector<u8> expected = picture();
    ASSERT_NE(expected, blank);
    EXPECT_EQ(differing(drawn, expected), 0);
}

// An ability page: the title stays, the table goes; the page's title is centred at (240, 48)
// and the abilities stand centred one under the other from (240, 88), 16 apart.
TEST_F(LevelUpTextTest, AbilityPageStandsUnderTheTitle)
{
    const std::vector<u8> blank = picture();
    std::vector<u8> drawn;
    {
        TextOnly text(btl::hudMessageText());
        btl::BattleLevelUpBehavior display;
        display.clearLearned();
        for (u32 k = 0; k < 3; ++k) display.addLearned(6, kFirstAbility + static_cast<s32>(k), false);
        display.start(text, -1, values(), values(), 0);
        showPage(display, text);
        display.step(true, text);  // the page of list 2
        ASSERT_EQ(display.mode, btl::BattleLevelUpBehavior::kAbilityPage);
        showPage(display, text);
        drawn = picture();
        display.close(text);
        text.closeAll();
    }
    Emu2dFreeAllTextItems();
    ASSERT_EQ(picture(), blank);

    letterAt(u'T', 240, 16, 0x12);
    letterAt(u'R', 240, 48, 0x12);
    for (s32 k = 0; k < 3; ++k) letterAt(static_cast<char16_t>(u'A' + k), 240, 88 + 16 * k, 0x12);
    const std::vector<u8> expected = picture();
    EXPECT_EQ(differing(drawn, expected), 0);
}

// Turning to an ability page clears (0, y + 32) to (480, y + 288) of the result area, and
// closing the display clears the name place (16, y + 16) to (80, y + 32), y being the result
// origin's (0, -32 while the HUD is raised, and any other): shown by one-letter markers planted
// with their centres on and beside the edges.
TEST_F(LevelUpTextTest, PagesAndTheCloseClearFromTheResultOrigin)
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
    Emu2dFreeAllTextItems();
    const auto plant = [&](int cx, int cy) { DGSTextDrawString(cx - glyphW / 2, cy - glyphH / 2, u"x"); };
    const auto present = [](int cx, int cy) {
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            if (it->engine == 1 && it->x + static_cast<int>(it->width) / 2 == cx && it->y + it->height / 2 == cy) return true;
        }
        return false;
    };
    struct Marker {
        int x, y;
        bool cleared;
    };
    for (const s32 originY : {0, -32, 32}) {
        const Marker page[] = {
            {240, originY + 31, false}, {240, originY + 32, true}, {240, originY + 287, true},
            {240, originY + 288, false}, {0, originY + 100, true},  {479, originY + 100, true},
        };
        const Marker close[] = {
            {48, 20, originY == 0}, {48, originY + 15, false}, {16, originY + 24, true}, {15, originY + 24, false},
            {79, originY + 24, true}, {80, originY + 24, false},
            // the bottom edge (the layer moves an area above the canvas down to its top)
            {48, originY == 0 ? 32 : -1, false},
        };
        TextOnly text(btl::hudMessageText());
        btl::BattleLevelUpBehavior display;
        display.clearLearned();
        display.addLearned(0, kFirstAbility, false);
        display.start(text, -1, values(), values(), originY);
        showPage(display, text);
        // Markers within the canvas's height only.
        const auto onCanvas = [](const Marker& m) { return m.y >= 0 && m.y < 300; };
        for (const Marker& m : page) {
            if (onCanvas(m)) plant(m.x, m.y);
        }
        display.step(true, text);
        ASSERT_EQ(display.mode, btl::BattleLevelUpBehavior::kAbilityPage);
        for (const Marker& m : page) {
            if (onCanvas(m)) {
                EXPECT_EQ(present(m.x, m.y), !m.cleared) << "page, origin " << originY << ": (" << m.x << ", " << m.y << ")";
            }
        }
        Emu2dFreeAllTextItems();
        for (const Marker& m : close) {
            if (onCanvas(m)) plant(m.x, m.y);
        }
        display.close(text);
        for (const Marker& m : close) {
            if (onCanvas(m)) {
                EXPECT_EQ(present(m.x, m.y), !m.cleared) << "close, origin " << originY << ": (" << m.x << ", " << m.y << ")";
            }
        }
        text.closeAll();
        Emu2dFreeAllTextItems();
    }
    DGSSetTextContext(nullptr);
}

}  // namespace
