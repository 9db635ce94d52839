// The confirmation, money, item list and map-name windows driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/user/menu/log_entries.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/menu/confirm_window.h"
#include "user/menu/item_window.h"
#include "user/menu/map_name_window.h"
#include "user/menu/murnel_window.h"

namespace {

using wintest::Sounds;
using SoundList = std::vector<std::pair<u32, u32>>;

constexpr u16 kDecide = 0x0002, kCancel = 0x0001, kUp = 0x0040, kDown = 0x0080, kRight = 0x0010;

class StandardWindowTest : public wintest::WindowTest {
protected:
    template <typename W>
    void step(W& w, u16 pad = 0, bool touch = false, s16 x = 0, s16 y = 0)
    {
        Frame(pad, touch, x, y);
        w.update();
    }
    // Every text item, in drawing order; the typewriter draws one glyph per item.
    static std::string AllText(const char* separator = "|")
    {
        std::string s;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) s += it->text + separator;
        return s;
    }
};

TEST_F(StandardWindowTest, ConfirmIgnoresInputAtFirstThenAnswers)
{
    menu::ConfirmWindow c;
    c.setup(&mass_);
    c.open();
    EXPECT_EQ(c.isActive(), 1);
    for (int i = 0; i < 5; ++i) step(c);
    ASSERT_EQ(c.state(), menu::kBwcOpen);
    ASSERT_NE(CTouchWidgetMng::instance().findWidget(kTwYes), nullptr);
    EXPECT_TRUE(CTouchWidgetMng::instance().findWidget(kTwYes)->flags & kTwHighlighted);
    // Decide within the first five frames after opening does nothing.
    step(c, kDecide);
    for (int i = 0; i < 4; ++i) step(c);
    EXPECT_EQ(c.state(), menu::kBwcOpen);
    EXPECT_TRUE(Sounds().empty());
    // UP toggles with the cursor sound, touching the other button toggles silently.
    step(c, kUp);
    EXPECT_EQ(c.getAnswer(), 0);
    EXPECT_EQ(c.cursor.position[1], (214 + 8) * 4096);
    EXPECT_TRUE(CTouchWidgetMng::instance().findWidget(kTwNo)->flags & kTwHighlighted);
    EXPECT_EQ(Sounds(), (SoundList{{0, 3}}));
    step(c);
    step(c, 0, true, 400, 180);  // the yes button
    EXPECT_EQ(c.getAnswer(), 1);
    EXPECT_EQ(Sounds().size(), 1u);
    step(c);
    // Decide on yes closes with the decide sound.
    step(c, kDecide);
    EXPECT_EQ(c.state(), menu::kBwcClosing);
    EXPECT_EQ(c.getAnswer(), 1);
    EXPECT_EQ(menutest::LastOf(Sounds()), (std::pair<u32, u32>{0, 1}));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(kTwYes), nullptr) << "the buttons go with the closing";
    for (int i = 0; i < 5; ++i) step(c);
    EXPECT_EQ(c.state(), menu::kBwcClosed);
    EXPECT_EQ(c.isActive(), 0);

    // Touching the current answer's button and letting go decides it.
    c.open();
    for (int i = 0; i < 10; ++i) step(c);
    step(c, 0, true, 400, 220);  // the no button: the answer turns to no
    EXPECT_EQ(c.getAnswer(), 0);
    step(c, 0, true, 400, 220);
    step(c);  // released on it
    EXPECT_EQ(c.state(), menu::kBwcClosing);
    EXPECT_EQ(c.getAnswer(), 0);
    EXPECT_EQ(menutest::LastOf(Sounds()), (std::pair<u32, u32>{0, 2}));
    for (int i = 0; i < 5; ++i) step(c);

    // Cancel answers no.
    c.open();
    for (int i = 0; i < 10; ++i) step(c);
    step(c, kCancel);
    EXPECT_EQ(c.getAnswer(), 0);
    EXPECT_EQ(c.state(), menu::kBwcClosing);
    EXPECT_EQ(menutest::LastOf(Sounds()), (std::pair<u32, u32>{0, 2}));
    for (int i = 0; i < 5; ++i) step(c);
    c.release();
}

TEST_F(StandardWindowTest, MoneyIsDrawnOncePerOpening)
{
    gpGetGameParameter()->setMurnel(1234);
    menu::MurnelWindow m;
    m.setup();
    m.open();
    for (int i = 0; i < 5; ++i) step(m);
    EXPECT_EQ(m.drawn, 1);
    EXPECT_NE(AllText("").find("1234 G1234 G"), std::string::npos) << AllText("");
    gpGetGameParameter()->setMurnel(99);
    step(m);
    EXPECT_EQ(AllText("").find("99 G99 G"), std::string::npos) << "not redrawn while open";
    m.close();
    EXPECT_EQ(AllText("").find("1234 G1234 G"), std::string::npos) << "cleared on close";
    for (int i = 0; i < 5; ++i) step(m);
    m.open();
    for (int i = 0; i < 5; ++i) step(m);
    EXPECT_NE(AllText("").find("99 G99 G"), std::string::npos) << AllText();
}

TEST_F(StandardWindowTest, MapNameBannerDurationAndDisable)
{
    menu::MapNameWindow b;
    b.setup();
    b.disable();
    EXPECT_EQ(b.show(104), 1);
    EXPECT_EQ(b.state(), menu::kBwcClosed);
    b.enable();
    EXPECT_EQ(b.show(104), 0);
    for (int i = 0; i < 16; ++i) step(b);
    ASSERT_EQ(b.state(), menu::kBwcOpen);
    ASSERT_NE(b.text, nullptr);
    b.setDuration(90);
    int closingAt = -1, closedAt = -1;
    for (int f = 1; f <= 200 && closedAt < 0; ++f) {
        step(b);
        if (closingAt < 0 && b.state() == menu::kBwcClosing) closingAt = f;
        if (b.state() == menu::kBwcClosed) closedAt = f;
    }
    EXPECT_EQ(closingAt, 90);
    EXPECT_EQ(closedAt, 90 + 16);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(b.text, nullptr);
    // Without a duration the banner stays until hidden; hiding now closes at once.
    b.show(104);
    for (int i = 0; i < 300; ++i) step(b);
    EXPECT_EQ(b.state(), menu::kBwcOpen);
    b.hide(true);
    EXPECT_EQ(b.state(), menu::kBwcClosed);
    EXPECT_EQ(b.window().drawItem(), nullptr);
}

// The glyphs of one colour on the text layer, in drawing order, and the box they cover.
struct Drawn {
    std::string text;
    s32 left = 0, top = 0, right = 0, bottom = 0;
};

Drawn DrawnIn(u32 colour)
{
    Drawn d;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->colour != Emu2dTextColour(colour)) continue;
        const s32 r = it->x + static_cast<s32>(it->width), b = it->y + it->height;
        if (d.text.empty()) {
            d = {"", it->x, it->y, r, b};
        } else {
            d.left = std::min(d.left, static_cast<s32>(it->x));
            d.top = std::min(d.top, static_cast<s32>(it->y));
            d.right = std::max(d.right, r);
            d.bottom = std::max(d.bottom, b);
        }
        d.text += it->text;
    }
    return d;
}

// Input is ignored for five frames from the one in which the window opens (that update
// already counts the delay down): a decide on the fifth does nothing, a cancel on the sixth
// answers.
TEST_F(StandardWindowTest, ConfirmAnswersFromTheSixthFrameOfBeingOpen)
{
    menu::ConfirmWindow c;
    c.setup(&mass_);
    c.open();
    for (int i = 0; i < 4; ++i) step(c);
    ASSERT_EQ(c.state(), menu::kBwcOpening);
    step(c);  // opens: the first frame
    ASSERT_EQ(c.state(), menu::kBwcOpen);
    for (int i = 0; i < 3; ++i) step(c);
    step(c, kDecide);
    EXPECT_EQ(c.state(), menu::kBwcOpen) << "the fifth frame";
    EXPECT_TRUE(Sounds().empty());
    step(c, kCancel);
    EXPECT_EQ(c.state(), menu::kBwcClosing) << "the sixth frame";
    EXPECT_EQ(c.getAnswer(), 0);
    EXPECT_EQ(Sounds(), (SoundList{{0, 2}}));
    for (int i = 0; i < 5; ++i) step(c);
    c.release();
}

// The cursor stands at (388, 182) on yes and (388, 222) on no; the two buttons take touches
// over (366, 162) .. (473, 201) and (366, 202) .. (473, 241), drawn on plane 1 with the item
// frame.
TEST_F(StandardWindowTest, ConfirmCursorAndButtonsStandOnTheirPlaces)
{
    menu::ConfirmWindow c;
    c.setup(&mass_);
    c.open();
    for (int i = 0; i < 11; ++i) step(c);
    ASSERT_EQ(c.state(), menu::kBwcOpen);
    EXPECT_EQ(c.cursor.position[0], 388 * 4096);
    EXPECT_EQ(c.cursor.position[1], 182 * 4096);
    step(c, kDown);
    EXPECT_EQ(c.getAnswer(), 0);
    EXPECT_EQ(c.cursor.position[0], 388 * 4096);
    EXPECT_EQ(c.cursor.position[1], 222 * 4096);
    step(c);

    CTouchWidgetMng& m = CTouchWidgetMng::instance();
    const struct {
        s16 x, y;
        s32 hit;
    } touches[] = {{366, 162, kTwYes}, {473, 201, kTwYes}, {366, 202, kTwNo}, {473, 241, kTwNo},
                   {365, 180, 0},      {474, 180, 0},      {400, 161, 0},     {400, 242, 0}};
    for (const auto& t : touches) {
        Frame(0, true, t.x, t.y);
        EXPECT_EQ(m.touchedId, t.hit) << t.x << "," << t.y;
        Frame();
    }
    // The texts: yes at (390, 174) and no at (390, 214), in colour 1.
    const auto word = [](const char* first) -> const Emu2dTextItem* {
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->text == first && it->colour == Emu2dTextColour(1)) return it;
        return nullptr;
    };
    ASSERT_NE(word("Y"), nullptr);
    ASSERT_NE(word("N"), nullptr);
    EXPECT_EQ(word("Y")->x, 390);
    EXPECT_EQ(word("Y")->y, 174);
    EXPECT_EQ(word("N")->x, 390);
    EXPECT_EQ(word("N")->y, 214);

    Emu2dRemoveDrawCallbacks(true);
    m.draw();
    std::vector<s32> frames;
    for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next) {
        if (!(d->flags & EMU2D_CB_GROUP)) continue;  // the window's own frame
        EXPECT_EQ(d->priority, 1u) << "plane 1";
        if (static_cast<s32>(d->user) == 5) frames.push_back(d->y);
    }
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<s32>{162, 202})) << "an item frame on each button";
    c.release();
}

// The amount stands right-aligned on x 92 at y 226 in colour 1, its shadow one point right and
// down in colour 2.
TEST_F(StandardWindowTest, MoneyStandsRightAlignedOverItsShadow)
{
    gpGetGameParameter()->setMurnel(1234);
    menu::MurnelWindow m;
    m.setup();
    m.open();
    for (int i = 0; i < 5; ++i) step(m);
    const Drawn amount = DrawnIn(1), shadow = DrawnIn(2);
    EXPECT_EQ(amount.text, "1234 G");
    EXPECT_EQ(amount.right, 92);
    EXPECT_EQ(amount.top, 226);
    EXPECT_EQ(shadow.text, "1234 G");
    EXPECT_EQ(shadow.right, 93);
    EXPECT_EQ(shadow.top, 227);
    m.close();
    for (int i = 0; i < 5; ++i) step(m);
    m.release();
}

// The banner's name is centred on (240, 16), its shadow one point right and down in colour 2.
TEST_F(StandardWindowTest, TheMapNameIsCentredOnTheBanner)
{
    menu::MapNameWindow b;
    b.setup();
    b.show(104);
    for (int i = 0; i < 18; ++i) step(b);
    ASSERT_EQ(b.state(), menu::kBwcOpen);
    const Drawn name = DrawnIn(1), shadow = DrawnIn(2);
    EXPECT_EQ(name.text, "Harbour Town");
    EXPECT_LE(std::abs(name.left + name.right - 480), 1) << name.left << ".." << name.right;
    EXPECT_LE(std::abs(name.top + name.bottom - 32), 1) << name.top << ".." << name.bottom;
    EXPECT_EQ(shadow.text, "Harbour Town");
    EXPECT_EQ(shadow.left, name.left + 1);
    EXPECT_EQ(shadow.top, name.top + 1);
    b.hide(true);
}

class ItemWindowTest : public StandardWindowTest {
protected:
    void SetUp() override
    {
        StandardWindowTest::SetUp();
        std::vector<orvtool::ItemDesc> items[4];
        auto item = [](u8 kind, s16 id) {
            orvtool::ItemDesc d;
            d.kind = kind;
            d.id = id;
            return d;
        };
        items[0] = {item(2, 501), item(2, 502), item(2, 503)};
        items[1] = {item(5, 701)};
        items[2] = {item(25, 801)};
        items[3] = {item(28, 601), item(28, 602)};
        tree_->put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().load();
        ItemBag* bag = gpGetGameParameter()->getItemBag();
        bag->clear();
        bag->clearImportant();
        for (s32 id : {701, 501, 801, 502, 503}) bag->add(id, id % 10 + 2);
        for (s32 id : {602, 601}) bag->addImportant(id, 1);
    }
    void TearDown() override
    {
        ItemManager::instance().unload();
        StandardWindowTest::TearDown();
    }
    static std::vector<u16> Ids(const menu::ItemWindow& w)
    {
        std::vector<u16> out;
        for (const auto& e : w.list()) out.push_back(e.id);
        return out;
    }
};

TEST_F(ItemWindowTest, FiltersKeepBagOrder)
{
    struct Case {
        u8 filter;
        std::vector<u16> ids;
    } cases[] = {
        {menu::kItemFilterConsumable | menu::kItemFilterImportantAfter, {501, 502, 503, 602, 601}},
        {menu::kItemFilterWeapon | menu::kItemFilterProtection, {701, 801}},
        {menu::kItemFilterImportantOnly | menu::kItemFilterConsumable, {602, 601}},
        {menu::kItemFilterConsumable, {501, 502, 503}},
    };
    for (const Case& c : cases) {
        menu::ItemWindow w;
        w.setup(c.filter);
        w.open();
        EXPECT_EQ(Ids(w), c.ids) << int(c.filter);
        w.close(0);
        w.release();
    }
}

TEST_F(ItemWindowTest, PadPicksAnItemByDecidingItTwice)
{
    menu::ItemWindow w;
    w.setup(menu::kItemFilterConsumable | menu::kItemFilterImportantAfter);
    w.open();
    for (int i = 0; i < 5; ++i) step(w);
    ASSERT_EQ(w.state(), menu::kBwcOpen);
    CTouchWidgetMng& m = CTouchWidgetMng::instance();
    EXPECT_EQ(m.getItemCount(0), 5);
    EXPECT_EQ(m.getFocusedId(), kTwList1);
    EXPECT_EQ(m.listContentHeight, 3 * 40);
    EXPECT_NE(AllText().find("Potion"), std::string::npos) << AllText();
    EXPECT_NE(AllText().find("|3|"), std::string::npos) << "the count of 501: " << AllText();
    // RIGHT moves to item 1; its move counts as the decision that moves the cursor.
    step(w, kRight);
    EXPECT_EQ(w.current, 1);
    EXPECT_EQ(m.getFocusedId(), kTwList1 + 1);
    step(w);
    step(w, kDown);  // item 3
    step(w);
    EXPECT_EQ(w.current, 3);
    // Decide presses the focused item; releasing it decides it again: chosen.
    step(w, kDecide);
    EXPECT_EQ(w.getChosenItem(), -1);
    step(w);
    EXPECT_EQ(w.getChosenItem(), 602);
    EXPECT_EQ(w.state(), menu::kBwcClosing);
    EXPECT_EQ(menutest::LastOf(Sounds()), (std::pair<u32, u32>{0, 1}));
    for (int i = 0; i < 5; ++i) step(w);
    // By touch: a tap on a row moves the cursor there, a second tap chooses it.
    w.setup(menu::kItemFilterConsumable | menu::kItemFilterImportantAfter);
    w.open();
    for (int i = 0; i < 5; ++i) step(w);
    step(w, 0, true, 300, 150);  // row 1, right column: item 3
    step(w);
    EXPECT_EQ(w.current, 3);
    EXPECT_EQ(w.getChosenItem(), -1);
    step(w, 0, true, 300, 150);
    step(w);
    EXPECT_EQ(w.getChosenItem(), 602);
    for (int i = 0; i < 5; ++i) step(w);

    // Cancel chooses nothing.
    w.open();
    for (int i = 0; i < 5; ++i) step(w);
    step(w, kCancel);
    EXPECT_EQ(w.getChosenItem(), -1);
    EXPECT_EQ(w.state(), menu::kBwcClosing);
    EXPECT_EQ(menutest::LastOf(Sounds()), (std::pair<u32, u32>{0, 2}));
    for (int i = 0; i < 5; ++i) step(w);
    w.release();
}

// Each window grows to its place and size over its steps: frames counted until it is open, then
// its frame's corners on the drawn picture.
TEST_F(ItemWindowTest, EachWindowOpensOnItsPlaceAndSizeInItsSteps)
{
    auto check = [this](auto& w, int steps, int left, int top, int width, int height) {
        int openAt = -1;
        for (int f = 1; f <= 40 && openAt < 0; ++f) {
            step(w);
            if (w.state() == menu::kBwcOpen) openAt = f;
        }
        EXPECT_EQ(openAt, steps);
        ExpectFrameAt(left, top, width, height);
    };
    {
        SCOPED_TRACE("confirmation: centre (420, 202), 112 x 84");
        menu::ConfirmWindow c;
        c.setup(&mass_);
        c.open();
        check(c, 5, 364, 160, 112, 84);
        c.release();
    }
    {
        SCOPED_TRACE("money: centre (52, 232), 96 x 24");
        menu::MurnelWindow m;
        m.setup();
        m.open();
        check(m, 5, 4, 220, 96, 24);
        m.release();
    }
    {
        SCOPED_TRACE("item list: centre (240, 204), 472 x 224");
        menu::ItemWindow w;
        w.setup(menu::kItemFilterConsumable);
        w.open();
        check(w, 5, 4, 92, 472, 224);
        w.close(0);
        w.release();
    }
    {
        SCOPED_TRACE("map name: centre (240, 16), 472 x 24");
        menu::MapNameWindow b;
        b.setup();
        b.show(104);
        check(b, 16, 4, 4, 472, 24);
        b.release();
    }
}

// Each row's name starts 30 points into its cell and its count ends 206 points in, both
// centred on y 114 of the first row and 40 lower for each row after it.
TEST_F(ItemWindowTest, NamesAndCountsStandInTheirCells)
{
    menu::ItemWindow w;
    w.setup(menu::kItemFilterConsumable);  // 501 (3), 502 (4), 503 (5)
    w.open();
    for (int i = 0; i < 5; ++i) step(w);
    ASSERT_EQ(w.state(), menu::kBwcOpen);
    auto item = [](const char* text) -> const Emu2dTextItem* {
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->text == text) return it;
        return nullptr;
    };
    const Emu2dTextItem* name = item("Potion");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 6 + 30);
    EXPECT_EQ(name->y + name->height / 2, 114);
    const struct {
        const char* count;
        s32 right, middle;
    } counts[] = {{"3", 6 + 206, 114}, {"4", 230 + 206, 114}, {"5", 6 + 206, 154}};
    for (const auto& c : counts) {
        const Emu2dTextItem* it = item(c.count);
        ASSERT_NE(it, nullptr) << c.count;
        EXPECT_EQ(it->x + static_cast<s32>(it->width), c.right) << c.count;
        EXPECT_EQ(it->y + it->height / 2, c.middle) << c.count;
    }
    // The scroll bar takes touches over (454, 94) .. (473, 313).
    CTouchWidgetMng& m = CTouchWidgetMng::instance();
    const struct {
        s16 x, y;
        s32 hit;
    } touches[] = {{454, 94, 15}, {473, 313, 15}, {453, 200, 0}, {474, 200, 0}, {460, 314, 0}};
    for (const auto& t : touches) {
        Frame(0, true, t.x, t.y);
        EXPECT_EQ(m.touchedId, t.hit) << t.x << "," << t.y;
        Frame();
    }
    w.close(0);
    w.release();
}

}  // namespace
