// The frame behaviours on a layout: text placement and colours, the word-slot text, the sprite
// behaviour's sources, and one picture of a small layout drawn offscreen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/behavior/fb_sprite.h"
#include "user/menu/behavior/fb_text.h"
#include "user/menu/layout/layout.h"

namespace {

using xbntool::Behavior;
using xbntool::Element;
Element XFrame(const xbntool::FrameSpec& s, std::vector<Element> e = {}) { return xbntool::Frame(s, std::move(e)); }
using xbntool::Unit;

constexpr char16_t kText[] = u"Orvane menu";

// A text behaviour whose text always measures 60 x 12.
class FixedText : public layout::FBText {
public:
    DGSTextRect measure(bool) const override { return {60, 12}; }
};
class FixedTextFactory : public layout::FrameBehaviorFactory {
public:
    FixedTextFactory() : FrameBehaviorFactory("FixedText") {}
    layout::FrameBehavior* create() override { return new FixedText(); }
};

struct Item {
    s16 x, y;
    u32 colour;
    u8 engine;
    bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os << "{" << i.x << "," << i.y << " colour " << std::hex << i.colour << std::dec << " engine " << int(i.engine)
              << "}";
}

// Where the test text was drawn, oldest first: text is laid out glyph by glyph, and its first
// glyph, the only capital O, marks each drawing.
std::vector<Item> TextItems()
{
    std::vector<Item> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        if (it->text == "O") out.push_back(Item{it->x, it->y, it->colour, it->engine});
    return out;
}

// The colour of the test text's first glyph at (x, y); 0 when none is there.
u32 ColourAt(s16 x, s16 y)
{
    for (const Item& i : TextItems())
        if (i.x == x && i.y == y) return i.colour;
    return 0;
}

class BehaviorTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::vector<u8> file = msdtool::WriteMsd({{5, {kText}}});
        texts_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "behaviours.msd");
        layout::fbRegisterStandardFactories();
        L().unloadAllDocuments();
        L().setCursorSprites(nullptr, nullptr);
    }
    void TearDown() override
    {
        L().close();
        L().unloadAllDocuments();
        for (u32 i = 0; i < layout::kFbSpriteSourceCount; ++i) layout::fbSetSpriteSource(i, nullptr, nullptr);
        WindowTest::TearDown();
    }
    static layout::Layout& L() { return layout::Layout::instance(); }
    static void Open(Element unit)
    {
        const std::vector<u8> image = xbntool::WriteXbn(Element::Node("layout", {std::move(unit)}));
        ASSERT_TRUE(L().loadDocumentImage(image.data(), static_cast<u32>(image.size())));
        ASSERT_TRUE(L().open("u", nullptr));
    }
    template <typename T>
    static T* BehaviourOf(s32 id)
    {
        layout::Frame* f = L().root()->findById(id);
        return f && f->behavior ? static_cast<T*>(f->behavior->cast(T::typeId())) : nullptr;
    }
    // The size of the test text in font `font` (line spacing as the behaviour sets it).
    static DGSTextRect Measure(u32 font)
    {
        DGSTextContext ctx;
        DGSGetTextContext(&ctx);
        ctx.font = msgSetup().fonts[font];
        ctx.canvas = msgSetup().canvases[0];
        ctx.vSpace = font == 1 ? 4 : 1;
        DGSTextRect r{};
        DGSGetTextRectCtx(&ctx, &r, kText);
        return r;
    }

    DGSMsd* texts_ = nullptr;
    FixedTextFactory fixed_;
};

TEST_F(BehaviorTest, CentredTextInFontZeroWithItsShadow)
{
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 20, .y = 30, .width = 100, .height = 40}, {Behavior("FBText", {5, 0, 2})}),
                       XFrame({.id = 2, .x = 20, .y = 90, .width = 100, .height = 0}, {Behavior("FBText", {5})})}));
    layout::FBText* centred = BehaviourOf<layout::FBText>(1);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->flags & layout::kFbSecondFont, 0);
    EXPECT_EQ(centred->textContext().vSpace, 1);
    EXPECT_EQ(centred->textContext().font, msgSetup().fonts[0]);
    const DGSTextRect r0 = Measure(0);
    ASSERT_GT(r0.width, 0u);
    const s16 tx = static_cast<s16>(20 + (100 - static_cast<s32>(r0.width)) / 2);
    const s16 ty = static_cast<s16>(30 + (40 - static_cast<s32>(r0.height)) / 2);
    EXPECT_EQ(centred->textX, tx);
    EXPECT_EQ(centred->textY, ty);

    // Second parameter absent: font 1, line spacing 4; alignment absent: left; height 0: no offset.
    layout::FBText* left = BehaviourOf<layout::FBText>(2);
    ASSERT_NE(left, nullptr);
    EXPECT_NE(left->flags & layout::kFbSecondFont, 0);
    EXPECT_EQ(left->textContext().vSpace, 4);
    EXPECT_EQ(left->textContext().font, msgSetup().fonts[1]);
    EXPECT_EQ(left->textX, 20);
    EXPECT_EQ(left->textY, 90);

    // Shadow in colour 2 one point down-right, then the text in colour 1, on the main screen.
    EXPECT_EQ(TextItems(), (std::vector<Item>{{static_cast<s16>(tx + 1), static_cast<s16>(ty + 1), Emu2dTextColour(2), 0},
                                              {tx, ty, Emu2dTextColour(1), 0},
                                              {21, 91, Emu2dTextColour(2), 0},
                                              {20, 90, Emu2dTextColour(1), 0}}));
    // Closing clears the text.
    L().close();
    EXPECT_TRUE(TextItems().empty());
}

TEST_F(BehaviorTest, RightAlignmentOnTheOtherDisplay)
{
    Open(Unit("u", 1, {XFrame({.id = 1, .x = 20, .y = 30, .width = 100, .height = 10}, {Behavior("FBText", {5, 0, 1})})}));
    const DGSTextRect r0 = Measure(0);
    layout::FBText* t = BehaviourOf<layout::FBText>(1);
    EXPECT_EQ(t->flags & layout::kFbDisplay0, 0);
    EXPECT_EQ(t->textX, 120 - static_cast<s32>(r0.width));
    EXPECT_EQ(t->textY, 30 + (10 - static_cast<s32>(r0.height)) / 2);
    ASSERT_FALSE(TextItems().empty());
    EXPECT_EQ(TextItems().back().engine, 1);
}

TEST_F(BehaviorTest, FittingShrinksTheFrameAroundTheTextAndMovesItsChildren)
{
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 10, .y = 10, .width = 200, .height = 40},
                             {Behavior("FixedText", {5, 0, 3}), XFrame({.id = 2, .x = 5, .y = 6})})}));
    const layout::Frame* f = L().root()->findById(1);
    EXPECT_EQ(f->x, 76);
    EXPECT_EQ(f->y, 24);
    EXPECT_EQ(f->width, 68);
    EXPECT_EQ(f->height, 12);
    const auto* t = static_cast<layout::FBText*>(f->behavior);
    EXPECT_EQ(t->textX, 80);
    EXPECT_EQ(t->textY, 24);
    const layout::Frame* child = L().root()->findById(2);
    EXPECT_EQ(child->x, 81);
    EXPECT_EQ(child->y, 30);
    // Laid out again (resume) it stays where it is.
    L().root()->findById(1)->behavior->suspend();
    L().root()->findById(1)->behavior->resume();
    EXPECT_EQ(f->x, 76);
    EXPECT_EQ(t->textX, 80);
}

TEST_F(BehaviorTest, FocusBlurAndColourChangesRedrawTheText)
{
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 40, .y = 50, .width = 0, .height = 0, .choices = true}, {Behavior("FBText", {5})})}));
    // open focused the only selectable frame: drawn again in the focus colour.
    EXPECT_EQ(ColourAt(40, 50), Emu2dTextColour(8));
    EXPECT_EQ(ColourAt(41, 51), Emu2dTextColour(2));
    L().setFocusFrame(-1);
    EXPECT_EQ(ColourAt(40, 50), Emu2dTextColour(1));
    // setColour draws without the shadow.
    Emu2dFreeAllTextItems();
    layout::FBText* t = BehaviourOf<layout::FBText>(1);
    t->setColour(3);
    EXPECT_EQ(TextItems(), (std::vector<Item>{{40, 50, Emu2dTextColour(3), 0}}));
    // Suspended: cleared and nothing drawn until resumed.
    t->suspend();
    EXPECT_TRUE(TextItems().empty());
    t->setColour(4);
    EXPECT_TRUE(TextItems().empty());
    t->resume();
    EXPECT_EQ(TextItems().size(), 2u);
    // A move clears the old place and draws at the frame's new place.
    L().root()->findById(1)->setPosition(60, 70, true);
    EXPECT_EQ(TextItems().size(), 2u);
    EXPECT_EQ(ColourAt(60, 70), Emu2dTextColour(4));
    EXPECT_EQ(ColourAt(61, 71), Emu2dTextColour(2));
}

TEST_F(BehaviorTest, WordSlotTextAndSlotsPastTheLast)
{
    DGSSetWordFormat(3, u"Orvane menu");
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 10, .y = 20}, {Behavior("FBTextSCC", {3, 0})}),
                       XFrame({.id = 2, .x = 10, .y = 60, .width = 50, .height = 20}, {Behavior("FBTextSCC", {64, 0})})}));
    EXPECT_EQ(TextItems(), (std::vector<Item>{{11, 21, Emu2dTextColour(2), 0}, {10, 20, Emu2dTextColour(1), 0}}));
    layout::FBTextSCC* past = BehaviourOf<layout::FBTextSCC>(2);
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(past->text, nullptr);
    EXPECT_EQ(past->flags & layout::kFbTextDrawn, 0);
    // FBTextSCC is also an FBText; an FBText is not an FBTextSCC.
    EXPECT_EQ(past->cast(layout::FBText::typeId()), nullptr);
    EXPECT_EQ(BehaviourOf<layout::FBText>(1), nullptr);
}

TEST_F(BehaviorTest, SpritesNeedARegisteredSourceInRange)
{
    sys2d::Sprite3d cursor;
    const sys2d::SpriteMassDesc desc{&mass_, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
    cursor.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    layout::fbSetSpriteSource(0, &cursor, nullptr);
    Open(Unit("u", 0, {
        XFrame({.id = 1, .x = 200, .y = 100, .width = 40, .height = 20}, {Behavior("FBSprite", {0, 1, 1, 2})}),
        XFrame({.id = 2, .x = 50, .y = 60}, {Behavior("FBSprite", {})}),         // absent source
        XFrame({.id = 3, .x = 50, .y = 60}, {Behavior("FBSprite", {1, 0, 0})}),  // empty entry
        XFrame({.id = 4, .x = 50, .y = 60}, {Behavior("FBSprite", {3, 0, 0})}),  // past the table
        XFrame({.id = 5, .x = 30, .y = 40, .width = 10, .height = 20}, {Behavior("FBSprite", {0, 0, 0})}),
    }));
    for (s32 id : {2, 3, 4}) EXPECT_EQ(BehaviourOf<layout::FBSprite>(id)->current(), nullptr) << id;
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 2u);

    sys2d::Sprite* s = BehaviourOf<layout::FBSprite>(1)->current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position[0], 200 << 12);
    EXPECT_EQ(s->position[1], 110 << 12);  // anchor 2: vertically centred
    EXPECT_EQ(s->flags & sys2d::SPRITE_HIDDEN, 0u);
    sys2d::Sprite* top = BehaviourOf<layout::FBSprite>(5)->current();
    EXPECT_EQ(top->position[1], 40 << 12);  // other anchors: the top-left corner
    L().root()->findById(1)->setPosition(210, 120, true);
    EXPECT_EQ(s->position[0], 210 << 12);
    EXPECT_EQ(s->position[1], 120 << 12);  // no anchor correction on a move
    BehaviourOf<layout::FBSprite>(1)->suspend();
    EXPECT_NE(s->flags & sys2d::SPRITE_HIDDEN, 0u);
    L().close();
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
    EXPECT_TRUE(cursor.isLoaded()) << "the source keeps its picture";
}

// A text frame and a sprite frame drawn offscreen. The expected picture is worked out from the
// cell colours of the menu archive and the text's measured box: the sprite is a 16 x 16 square
// of cursor cell 1 centred on its anchor, the text's pixels (in the text or shadow colour) lie
// inside its box, and everything else is black.
TEST_F(BehaviorTest, APictureOfATextFrameAndASpriteFrame)
{
    sys2d::Sprite3d cursor;
    const sys2d::SpriteMassDesc desc{&mass_, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
    cursor.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    layout::fbSetSpriteSource(0, &cursor, nullptr);
    Open(Unit("u", 0, {
        XFrame({.id = 1, .x = 40, .y = 40, .width = 200, .height = 24}, {Behavior("FBText", {5, 0, 2})}),
        XFrame({.id = 2, .x = 300, .y = 150, .width = 40, .height = 40}, {Behavior("FBSprite", {0, 1, 1, 2})}),
    }));
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    const std::vector<u8> img = gl.Read();

    const layout::FBText* t = BehaviourOf<layout::FBText>(1);
    const DGSTextRect r = Measure(0);
    const s32 tx0 = t->textX, ty0 = t->textY, tx1 = tx0 + static_cast<s32>(r.width) + 1, ty1 = ty0 + static_cast<s32>(r.height) + 1;
    const std::array<u8, 4> kBlack{0, 0, 0, 255};
    const std::array<u8, 4> square = menutool::CellColour(menutool::kSetCursor, 0, 1);
    // The square: cursor cell 1 spans (-8, -8)-(8, 8) around (300, 170).
    for (auto [x, y] : std::vector<std::pair<int, int>>{{293, 163}, {300, 170}, {306, 176}, {293, 176}})
        EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, x, y), square), 3) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{290, 170}, {310, 170}, {300, 160}, {300, 180}})
        EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, x, y), kBlack), 3) << x << "," << y;

    // Every lit pixel outside the square lies in the text's box, and the box holds some.
    int inText = 0, stray = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const auto p = GlTestContext::At(img, 480, x, y);
            if (RgbDistance(p, kBlack) <= 8) continue;
            if (x >= 292 && x < 308 && y >= 162 && y < 178) continue;
            if (x >= tx0 && x <= tx1 && y >= ty0 - 2 && y <= ty1 + 2) ++inText;
            else ++stray;
        }
    EXPECT_GT(inText, 20);
    EXPECT_EQ(stray, 0);
}

// Placement by the parameters, with a text that measures 60 x 12: the second font unless the
// second parameter is 0, the alignment 0 when absent or negative, and the text centred
// vertically in a frame of positive height (the half rounded towards zero).
TEST_F(BehaviorTest, ParametersChooseTheFontAndTheAlignment)
{
    const struct {
        std::initializer_list<s32> parameters;
        s32 x, y, width, height;
        bool secondFont;
        s32 alignment;
        s16 textX, textY;
    } cases[] = {
        {{5}, 20, 30, 100, 40, true, 0, 20, 44},
        {{5, 0, 0}, 21, 31, 90, 21, false, 0, 21, 35},
        {{5, 7, 1}, 22, 32, 80, 30, true, 1, 42, 41},
        {{5, -1, 2}, 23, 33, 101, 13, true, 2, 43, 33},
        {{5, 0, -3}, 24, 34, 70, 50, false, 0, 24, 53},
        {{5, 3, 9}, 25, 35, 61, 11, true, 9, 25, 35},
    };
    s32 id = 1;
    std::vector<Element> frames;
    for (const auto& c : cases)
        frames.push_back(XFrame({.id = id++, .x = c.x, .y = c.y, .width = c.width, .height = c.height},
                                {Behavior("FixedText", c.parameters)}));
    Open(Unit("u", 0, frames));
    id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        const auto* t = static_cast<const layout::FBText*>(L().root()->findById(id++)->behavior);
        EXPECT_EQ((t->flags & layout::kFbSecondFont) != 0, c.secondFont);
        EXPECT_EQ(t->textContext().font, msgSetup().fonts[c.secondFont ? 1 : 0]);
        EXPECT_EQ(t->textContext().vSpace, c.secondFont ? 4 : 1);
        EXPECT_EQ(t->alignment, c.alignment);
        EXPECT_EQ(t->textX, c.textX);
        EXPECT_EQ(t->textY, c.textY);
    }
}

// Drawing leaves the text context as it found it; a shadow colour of 0 draws no shadow;
// taking another message does not draw it.
TEST_F(BehaviorTest, DrawingKeepsTheCallersContextAndSkipsAZeroShadow)
{
    DGSTextContext mine;
    DGSGetTextContext(&mine);
    mine.canvas = msgSetup().canvases[1];
    mine.font = msgSetup().fonts[0];
    mine.colour = 5;
    mine.vSpace = 7;
    DGSSetTextContext(&mine);
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 40, .y = 50}, {Behavior("FBText", {5})})}));
    DGSTextContext after;
    DGSGetTextContext(&after);
    EXPECT_EQ(after.canvas, msgSetup().canvases[1]);
    EXPECT_EQ(after.font, msgSetup().fonts[0]);
    EXPECT_EQ(after.colour, 5u);
    EXPECT_EQ(after.vSpace, 7);

    layout::FBText* t = BehaviourOf<layout::FBText>(1);
    ASSERT_NE(t, nullptr);
    Emu2dFreeAllTextItems();
    t->shadowColour = 0;
    t->draw(true);
    EXPECT_EQ(TextItems(), (std::vector<Item>{{40, 50, Emu2dTextColour(1), 0}}));
    Emu2dFreeAllTextItems();
    t->setMessage(5);
    EXPECT_TRUE(TextItems().empty());
    EXPECT_NE(t->text, nullptr);
}

// A word-slot text in clear mode 1 clears its whole frame, drawn or not; text outside the
// frame stays.
TEST_F(BehaviorTest, AWordSlotTextInClearModeOneClearsItsWholeFrame)
{
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 10, .y = 60, .width = 200, .height = 40}, {Behavior("FBTextSCC", {64, 0})}),
                       XFrame({.id = 2, .x = 30, .y = 70}, {Behavior("FBText", {5, 0})}),
                       XFrame({.id = 3, .x = 30, .y = 120}, {Behavior("FBText", {5, 0})})}));
    layout::FBTextSCC* scc = BehaviourOf<layout::FBTextSCC>(1);
    ASSERT_NE(scc, nullptr);
    ASSERT_EQ(scc->flags & layout::kFbTextDrawn, 0);
    ASSERT_NE(ColourAt(30, 70), 0u);
    scc->clear();  // clear mode 0 with nothing drawn: nothing to clear
    EXPECT_NE(ColourAt(30, 70), 0u);
    scc->clearMode = 1;
    scc->clear();
    EXPECT_EQ(TextItems(), (std::vector<Item>{{31, 121, Emu2dTextColour(2), 0}, {30, 120, Emu2dTextColour(1), 0}}));
}

TEST_F(BehaviorTest, AMeasureModeOtherThanZeroOrOneIsFatal)
{
    FixedText t;
    t.measureMode = 1;
    t.layoutText(layout::kFbAlignLeft);
    t.measureMode = 2;
    EXPECT_DEATH(t.layoutText(layout::kFbAlignLeft), "invalid text rect evalute type");
}

TEST_F(BehaviorTest, ASpriteOfASuspendedFrameStartsHiddenAndResumeShowsIt)
{
    sys2d::Sprite3d source;
    const sys2d::SpriteMassDesc desc{&mass_, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
    source.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    layout::fbSetSpriteSource(2, &source, nullptr);
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 60, .y = 70}, {Behavior("FBSprite", {2, 1, 1}), Element::Node("suspend")})}));
    layout::FBSprite* b = BehaviourOf<layout::FBSprite>(1);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->current(), nullptr);
    EXPECT_NE(b->current()->flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(b->current()->position[0], 60 << 12);
    b->resume();
    EXPECT_EQ(b->current()->flags & sys2d::SPRITE_HIDDEN, 0u);
}

// The layout's cursor plays sequence 1 at priority 0 from the open; a sprite frame plays the
// sequence its third parameter names (the cursor's bank has sequences 0 and 1).
TEST_F(BehaviorTest, TheCursorAndASpriteFramePlayTheirSequences)
{
    const sys2d::SpriteMassDesc desc{&mass_, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
    sys2d::Sprite3d cursor;
    cursor.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    sys2d::Sprite3d source;
    source.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    ASSERT_NE(cursor.animation.bank(), nullptr);
    ASSERT_GE(cursor.animation.bank()->sequences.size(), 2u);
    cursor.priority = 7;
    cursor.setAnimPlaying(false);
    layout::fbSetSpriteSource(1, &source, nullptr);
    L().setCursorSprites(&cursor, nullptr);
    Open(Unit("u", 0, {XFrame({.id = 1, .x = 30, .y = 40, .width = 50, .height = 10, .choices = true}),
                       XFrame({.id = 2, .x = 90, .y = 40}, {Behavior("FBSprite", {1, 0, 1})})}));
    const auto sequenceOf = [](sys2d::Sprite& s) {
        return static_cast<s32>(s.animation.controller.sequence - s.animation.bank()->sequences.data());
    };
    EXPECT_EQ(cursor.priority, 0);
    EXPECT_TRUE(cursor.isAnimPlaying());
    EXPECT_EQ(sequenceOf(cursor), 1);
    sys2d::Sprite* shown = BehaviourOf<layout::FBSprite>(2)->current();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->animation.bank(), nullptr);
    EXPECT_TRUE(shown->isAnimPlaying());
    EXPECT_EQ(sequenceOf(*shown), 1);
    L().close();
}

// The standard behaviours answer none of the layout's input: a decide or cancel on a text frame
// inside a sprite frame reaches the owner (and sounds when the owner leaves it), Down moves the
// focus on from the text frame and then off the sprite frame; frame updates change nothing.
TEST_F(BehaviorTest, TextAndSpriteFramesLetTheInputThroughAndUpdatesChangeNothing)
{
    struct Owner : LayoutBehavior {
        std::vector<s32> events;
        bool handleEvent(const LayoutEvent* e) override
        {
            events.push_back(e->type);
            return false;
        }
    } owner;
    std::vector<std::pair<u32, u32>> sounds;
    static std::vector<std::pair<u32, u32>>* heard = nullptr;
    heard = &sounds;
    layout::layoutSetSoundHook([](u32 a, u32 i) { heard->push_back({a, i}); });
    sys2d::Sprite3d source;
    const sys2d::SpriteMassDesc desc{&mass_, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
    source.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    layout::fbSetSpriteSource(0, &source, nullptr);
    Element text = XFrame({.id = 2, .x = 4, .y = 6, .group = 0, .choices = true}, {Behavior("FBText", {5, 0})});
    Element sprite = XFrame({.id = 1, .x = 100, .y = 20, .width = 40, .height = 40, .group = 0, .choices = true},
                            {Behavior("FBSprite", {0, 1, 1, 0}), std::move(text)});
    Element last = XFrame({.id = 3, .x = 30, .y = 120, .group = 0, .choices = true});
    const std::vector<u8> image =
        xbntool::WriteXbn(Element::Node("layout", {Unit("u", 0, {std::move(sprite), std::move(last)})}));
    ASSERT_TRUE(L().loadDocumentImage(image.data(), static_cast<u32>(image.size())));
    ASSERT_TRUE(L().open("u", &owner));
    L().setVisible(true);
    ds::CPad::instance().initialize();
    const auto press = [](u16 pad) {
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().update();
        L().update();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().update();
        L().update();
    };
    const auto focused = [] { return L().focusedFrame() ? L().focusedFrame()->id : -1; };
    L().setFocusFrame(1);
    ASSERT_EQ(focused(), 2);

    sys2d::Sprite* shown = BehaviourOf<layout::FBSprite>(1)->current();
    ASSERT_NE(shown, nullptr);
    const std::vector<Item> drawn = TextItems();
    ASSERT_FALSE(drawn.empty());
    for (int i = 0; i < 5; ++i) L().update();
    EXPECT_EQ(TextItems(), drawn);
    EXPECT_EQ(shown->position[0], 100 << 12);
    EXPECT_EQ(shown->position[1], 20 << 12);

    press(0x0002);  // decide
    press(0x0001);  // cancel
    EXPECT_EQ(owner.events, (std::vector<s32>{kLayoutEventDecide, kLayoutEventCancel}));
    EXPECT_EQ(sounds, (std::vector<std::pair<u32, u32>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(focused(), 2);

    L().setFocusFrame(0);
    ASSERT_EQ(focused(), 1);
    owner.events.clear();
    press(0x0080);  // down: from the sprite frame to its text child, then on to frame 3
    EXPECT_EQ(focused(), 2);
    press(0x0080);
    EXPECT_EQ(focused(), 3);
    EXPECT_EQ(owner.events, (std::vector<s32>{kLayoutEventUpDown, kLayoutEventFocusMoved, kLayoutEventUpDown,
                                              kLayoutEventFocusMoved}));
    EXPECT_EQ(shown->flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(shown->position[0], 100 << 12);
    L().close();
    layout::layoutSetSoundHook(nullptr);
}

}  // namespace
