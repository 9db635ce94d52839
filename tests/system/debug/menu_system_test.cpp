// The debug menu system: cursor movement and wrap over entries and lines, entering and
// leaving pages, falling back to the top, drawing the title, path, entries and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"

namespace {

using debug::DGMenuSystem;
using debug::IDGPad;
using dgtest::DrawnText;

// A page with its own lines that logs what the menu asks of it.
class LogPage : public debug::IDGSubMenu {
public:
    LogPage(const char* name, s32 lines, std::vector<std::string>* log) : name_(name), lines_(lines), log_(log) {}
    const char* name() const override { return name_; }
    s32 lineCount() const override { return lines_; }
    void update(DGMenuSystem&) override { log_->push_back(std::string(name_) + ":update"); }
    void input(s32 line, IDGPad*) override { log_->push_back(std::string(name_) + ":line " + std::to_string(line)); }
    void onActivate(bool active) override { log_->push_back(std::string(name_) + (active ? ":on" : ":off")); }
    void draw(DGMenuSystem&) override
    {
        for (s32 i = 0; i < lines_ + extraLines; ++i) DGMenuSystem::printLine(i, i, "%s line %d", name_, i);
    }
    s32 extraLines = 0;

private:
    const char* name_;
    s32 lines_;
    std::vector<std::string>* log_;
};

class MenuSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dgResetGlobalMenu();
        dgSetSystemColor(debug::kColorGreen);
        dgSetCurrentColor(debug::kColorCyan);
        dgSetItemColor(debug::kColorWhite);
        menu.setup("MAIN DEBUG MENU", &pad, &drawer);
        menu.open();
    }
    void TearDown() override { dgResetGlobalMenu(); }

    // One frame with these buttons pressed (each with a press and a repeat pulse).
    void frame(std::initializer_list<u32> buttons = {})
    {
        pad.release();
        for (u32 b : buttons) pad.press(b);
        menu.updateInput();
        menu.draw();
        pad.release();
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::string textAt(s32 column, s32 line) const
    {
        const DrawnText* t = drawer.find(column, line);
        return t ? t->text : "";
    }

    std::vector<std::string> log;
    dgtest::ScriptPad pad;
    dgtest::RecordingDrawObject drawer;
    DGMenuSystem menu;
};

constexpr u32 kUp = IDGPad::kButtonUp, kDown = IDGPad::kButtonDown, kDecide = IDGPad::kButtonB,
              kCancel = IDGPad::kButtonA;

TEST_F(MenuSystemTest, CursorRunsOverEntriesThenLinesAndWrapsBothWays)
{
    LogPage page("PAGE", 2, &log), a("A", 0, &log), b("B", 0, &log), c("C", 0, &log);
    page.setSubMenu(1, &a);
    page.setSubMenu(4, &b);
    page.setSubMenu(9, &c);
    menu.setTopMenu(0, &page);
    frame({kDecide});
    ASSERT_EQ(menu.current(), &page);
    take();

    // 3 entries and 2 lines: cursor 0..4. On a line the page gets that line's input every frame.
    const struct Step {
        u32 button;  // 99: nothing pressed
        s32 cursor;
        s32 line;    // the page's line under the cursor, -1 on an entry
    } steps[] = {
        {kDown, 1, -1}, {kDown, 2, -1}, {kDown, 3, 0}, {kDown, 4, 1}, {kDown, 0, -1},
        {kUp, 4, 1},    {kUp, 3, 0},    {99, 3, 0},    {kUp, 2, -1},
    };
    for (const Step& s : steps) {
        if (s.button == 99) frame();
        else frame({s.button});
        EXPECT_EQ(menu.cursor(), s.cursor);
        EXPECT_EQ(menu.getCursorLine(), s.line);
        EXPECT_EQ(menu.isCursorOnLines(), s.line >= 0);
        std::vector<std::string> want;
        if (s.line >= 0) {
            want = {"PAGE:update", "PAGE:line " + std::to_string(s.line)};
        }
        want.push_back("PAGE:update");
        EXPECT_EQ(take(), want) << s.cursor;
        // The marker stands on line 2 (below the path line) + cursor.
        const DrawnText* marker = drawer.find(1, 2 + s.cursor);
        ASSERT_NE(marker, nullptr) << s.cursor;
        EXPECT_EQ(marker->text, ">");
        EXPECT_EQ(marker->colour, debug::kColorCyan);
    }

    // At cursor 3 line 0 is drawn in the current colour, line 1 in the item colour; the
    // entries come first, in slot order, at column 2.
    frame({kDown});
    ASSERT_EQ(menu.cursor(), 3);
    EXPECT_EQ(textAt(2, 2), ":[A]");
    EXPECT_EQ(textAt(2, 3), ":[B]");
    EXPECT_EQ(textAt(2, 4), ":[C]");
    EXPECT_EQ(menu.lineBase(), 5u);
    ASSERT_NE(drawer.find(2, 5), nullptr);
    EXPECT_EQ(drawer.find(2, 5)->text, ":PAGE line 0");
    EXPECT_EQ(drawer.find(2, 5)->colour, debug::kColorCyan);
    ASSERT_NE(drawer.find(3, 6), nullptr);  // line 1 asked for column 1
    EXPECT_EQ(drawer.find(3, 6)->text, ":PAGE line 1");
    EXPECT_EQ(drawer.find(3, 6)->colour, debug::kColorWhite);
    EXPECT_EQ(drawer.find(2, 2)->colour, debug::kColorWhite);
}

TEST_F(MenuSystemTest, DecideOnADisabledEntryDoesNothingThatFrame)
{
    LogPage off("OFF", 3, &log), on("ON", 0, &log);
    off.disable();
    menu.setTopMenu(0, &off);
    menu.setTopMenu(1, &on);
    take();
    frame({kDecide, kDown});
    EXPECT_EQ(menu.current(), &menu.root());
    EXPECT_EQ(menu.cursor(), 0);  // DOWN in the same frame did not move it
    EXPECT_TRUE(take().empty());  // no activation, no update
    // The disabled page is still listed.
    EXPECT_EQ(textAt(2, 2), ":[OFF]");
    frame({kDown});
    frame({kDecide});
    EXPECT_EQ(menu.current(), &on);
    // Enabled again, the page can be entered.
    frame({kCancel});
    frame({kUp});
    off.enable();
    frame({kDecide});
    EXPECT_EQ(menu.current(), &off);
}

TEST_F(MenuSystemTest, DisablingAPageOnTheOpenPathFallsBackToTheTop)
{
    LogPage outer("OUTER", 0, &log), inner("INNER", 4, &log), spare("SPARE", 0, &log);
    menu.setTopMenu(0, &spare);
    menu.setTopMenu(1, &outer);
    outer.setSubMenu(0, &inner);
    frame({kDown});
    frame({kDecide});
    frame({kDecide});
    frame({kDown});
    ASSERT_EQ(menu.current(), &inner);
    ASSERT_EQ(menu.depth(), 2u);
    // A cursor that would still fit the top's two entries: the fall-back itself puts it on 0.
    ASSERT_EQ(menu.cursor(), 1);
    take();

    outer.disable();
    frame();
    EXPECT_EQ(menu.current(), &menu.root());
    EXPECT_EQ(menu.depth(), 0u);
    EXPECT_EQ(menu.cursor(), 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"INNER:off"}));
    EXPECT_EQ(textAt(1, 1), "<Top Menu>");
    EXPECT_EQ(drawer.find(1, 1)->colour, debug::kColorGreen);
    ASSERT_NE(drawer.find(1, 2), nullptr);
    EXPECT_EQ(drawer.find(1, 2)->text, ">");
}

TEST_F(MenuSystemTest, CancelAfterThreeLevelsLandsOnTheEntryJustLeftCountingFilledSlots)
{
    LogPage a("A", 0, &log), b("B", 0, &log), c("C", 1, &log), f1("F1", 0, &log), f2("F2", 0, &log),
        f3("F3", 0, &log);
    // A sits in root slot 6 after three filled slots: entry 3. B in A's slot 5 after one
    // filled slot: entry 1. C in B's slot 12 after two: entry 2.
    menu.setTopMenu(0, &f1);
    menu.setTopMenu(2, &f2);
    menu.setTopMenu(3, &f3);
    menu.setTopMenu(6, &a);
    a.setSubMenu(0, &f1);
    a.setSubMenu(5, &b);
    b.setSubMenu(3, &f2);
    b.setSubMenu(7, &f3);
    b.setSubMenu(12, &c);
    for (int i = 0; i < 3; ++i) frame({kDown});
    frame({kDecide});
    frame({kDown});
    frame({kDecide});
    frame({kDown});
    frame({kDown});
    frame({kDecide});
    ASSERT_EQ(menu.current(), &c);
    ASSERT_EQ(menu.depth(), 3u);
    take();

    const struct {
        const debug::IDGSubMenu* page;
        u32 depth;
        s32 cursor;
        std::vector<std::string> log;
    } steps[] = {
        {&b, 2, 2, {"C:off", "B:on"}},
        {&a, 1, 1, {"B:off", "A:on"}},
        {&menu.root(), 0, 3, {"A:off"}},
        {&menu.root(), 0, 3, {}},  // at the top cancel changes nothing
    };
    for (const auto& s : steps) {
        frame({kCancel, kDown});  // the cancel ends the frame: DOWN does not move
        EXPECT_EQ(menu.current(), s.page);
        EXPECT_EQ(menu.depth(), s.depth);
        EXPECT_EQ(menu.cursor(), s.cursor);
        EXPECT_EQ(take(), s.log);
    }
    EXPECT_TRUE(menu.isOpen());
}

// Keys of one frame: on an entry decide goes before cancel; UP before DOWN; on the page's own
// lines decide is the page's, so cancel of the same frame leaves the page.
TEST_F(MenuSystemTest, KeysOfOneFrameDecideBeforeCancelAndUpBeforeDown)
{
    LogPage outer("OUTER", 2, &log), inner("INNER", 1, &log), spare("SPARE", 0, &log);
    menu.setTopMenu(0, &outer);
    menu.setTopMenu(1, &spare);
    outer.setSubMenu(0, &inner);
    frame({kDecide, kCancel});
    EXPECT_EQ(menu.current(), &outer);
    EXPECT_EQ(menu.depth(), 1u);
    EXPECT_EQ(menu.cursor(), 0);

    frame({kUp, kDown});  // one entry and two lines: UP from 0 wraps to 2
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_EQ(menu.getCursorLine(), 1);
    take();

    frame({kDecide, kCancel});
    EXPECT_EQ(menu.current(), &menu.root());
    EXPECT_EQ(menu.depth(), 0u);
    EXPECT_EQ(menu.cursor(), 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"OUTER:off"}));
}

TEST_F(MenuSystemTest, PathLinesShowTheOpenedPagesIndentedAndNotTheRoot)
{
    LogPage a("ALPHA", 0, &log), b("BETA", 2, &log);
    menu.setTopMenu(0, &a);
    a.setSubMenu(0, &b);
    frame({kDecide});
    frame({kDecide});
    ASSERT_EQ(menu.depth(), 2u);
    EXPECT_EQ(textAt(0, 0), "MAIN DEBUG MENU");
    EXPECT_EQ(drawer.find(0, 0)->colour, debug::kColorRed);
    EXPECT_EQ(textAt(1, 1), "<ALPHA>");
    EXPECT_EQ(textAt(2, 2), "<BETA>");
    EXPECT_EQ(drawer.find(2, 2)->colour, debug::kColorGreen);
    for (const DrawnText& t : drawer.texts) EXPECT_EQ(t.text.find("Top Menu"), std::string::npos);
    // The page's lines start right below the path.
    EXPECT_EQ(menu.lineBase(), 3u);
    EXPECT_EQ(textAt(2, 3), ":BETA line 0");
    EXPECT_EQ(drawer.calls.front(), "open");
    EXPECT_EQ(drawer.calls.back(), "end");
}

TEST_F(MenuSystemTest, AHiddenCursorStaysAndShowsNoMarker)
{
    LogPage page("HIDDEN", 3, &log);
    menu.setTopMenu(0, &page);
    frame({kDecide});
    frame({kDown});
    ASSERT_EQ(menu.cursor(), 1);
    page.hideCursor();
    frame({kDown});
    frame({kUp});
    EXPECT_EQ(menu.cursor(), 1);
    for (const DrawnText& t : drawer.texts) EXPECT_NE(t.text, ">");
    take();
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"HIDDEN:update", "HIDDEN:line 1", "HIDDEN:update"}));
    // Shown again, the cursor moves and the marker is back.
    page.showCursor();
    frame({kDown});
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_EQ(textAt(1, 2 + 2), ">");
}

// UP and DOWN held down keep moving the cursor on each repeat pulse, with no fresh press.
TEST_F(MenuSystemTest, HeldUpAndDownMoveTheCursorOnTheirRepeatPulses)
{
    LogPage page("HELD", 4, &log);
    menu.setTopMenu(0, &page);
    frame({kDecide});
    ASSERT_EQ(menu.current(), &page);
    const auto pulse = [&](u32 button) {
        pad.release();
        pad.repeat(button);
        menu.updateInput();
        menu.draw();
        pad.release();
    };
    pulse(kDown);
    pulse(kDown);
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_EQ(textAt(1, 2 + 2), ">");
    pulse(kUp);
    EXPECT_EQ(menu.cursor(), 1);
    pulse(kUp);
    pulse(kUp);
    EXPECT_EQ(menu.cursor(), 3) << "wrapped from the first line to the last";
}

// Opening an open menu and closing a closed one tell the shown page nothing; the menu reopens
// on the page it showed when it closed.
TEST_F(MenuSystemTest, OpenAndCloseTellTheShownPageOnceEach)
{
    LogPage page("PAGE", 1, &log);
    menu.setTopMenu(0, &page);
    frame({kDecide});
    take();
    menu.open();
    EXPECT_TRUE(take().empty());
    menu.close();
    EXPECT_EQ(take(), (std::vector<std::string>{"PAGE:off"}));
    menu.close();
    EXPECT_TRUE(take().empty());
    menu.open();
    EXPECT_EQ(take(), (std::vector<std::string>{"PAGE:on"}));
    EXPECT_EQ(menu.current(), &page);
    EXPECT_EQ(menu.depth(), 1u);
}

// Going back to the top by hand tells no page and leaves the cursor where it was.
TEST_F(MenuSystemTest, ResetToTheTopTellsNoPageAndKeepsTheCursor)
{
    LogPage page("PAGE", 4, &log), b("B", 0, &log), c("C", 0, &log);
    menu.setTopMenu(0, &page);
    menu.setTopMenu(1, &b);
    menu.setTopMenu(2, &c);
    frame({kDecide});
    frame({kDown});
    frame({kDown});
    take();
    menu.resetToTop();
    EXPECT_EQ(menu.current(), &menu.root());
    EXPECT_EQ(menu.depth(), 0u);
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_TRUE(take().empty());
    frame();
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_EQ(textAt(1, 2 + 2), ">");
}

// A page with neither entries nor lines holds the cursor at 0 whatever is pressed, so entries
// registered on it later start with the marker on the first.
TEST_F(MenuSystemTest, AnEmptyPageHoldsTheCursorAtZero)
{
    LogPage empty("EMPTY", 0, &log), a("A", 0, &log), b("B", 0, &log), c("C", 0, &log);
    menu.setTopMenu(0, &empty);
    frame({kDecide});
    take();
    frame({kUp});
    EXPECT_EQ(menu.cursor(), 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"EMPTY:update"}));  // no line input
    for (const DrawnText& t : drawer.texts) EXPECT_NE(t.text, ">");
    empty.setSubMenu(0, &a);
    empty.setSubMenu(1, &b);
    empty.setSubMenu(2, &c);
    frame();
    EXPECT_EQ(menu.cursor(), 0);
    EXPECT_EQ(textAt(1, 2), ">");
}

// A drawer with only its two drawing slots and a pad that knows no buttons still run a menu:
// the other slots of both do nothing.
TEST(BareMenuTest, ADrawerWithOnlyItsDrawingSlotsAndAPadWithoutButtons)
{
    struct BareDrawer : debug::IDGDrawObject {
        std::vector<std::string> texts;
        void getCellSize(s32* w, s32* h) override
        {
            *w = 6;
            *h = 10;
        }
        void drawText(s32 x, s32 y, u8, const char* text) override
        {
            texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
        }
    } drawer;
    debug::IDGPad pad;
    std::vector<std::string> log;
    LogPage page("BARE", 2, &log);
    DGMenuSystem menu;
    menu.setup("BARE MENU", &pad, &drawer);
    menu.setTopMenu(0, &page);
    menu.open();
    ASSERT_TRUE(menu.enterTopMenu(0));
    log.clear();
    menu.updateInput();
    menu.draw();
    EXPECT_EQ(menu.cursor(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"BARE:update", "BARE:line 0", "BARE:update"}));
    // Cells of 6 x 10: the title at the origin, the path at (6, 10), line 0 at column 2, line 2.
    EXPECT_EQ(drawer.texts, (std::vector<std::string>{"0,0 BARE MENU", "6,10 <BARE>", "6,20 >", "12,20 :BARE line 0",
                                                      "18,30 :BARE line 1"}));
    menu.close();
    EXPECT_FALSE(menu.isOpen());
}

TEST_F(MenuSystemTest, EnteringStopsAtEightLevels)
{
    std::vector<std::unique_ptr<LogPage>> chain;
    for (int i = 0; i < 9; ++i) chain.push_back(std::make_unique<LogPage>("LEVEL", 0, &log));
    menu.setTopMenu(0, chain[0].get());
    for (int i = 0; i + 1 < 9; ++i) chain[i]->setSubMenu(0, chain[i + 1].get());
    for (int i = 0; i < 9; ++i) frame({kDecide});
    EXPECT_EQ(menu.depth(), 8u);
    EXPECT_EQ(menu.current(), chain[7].get());
}

TEST_F(MenuSystemTest, PrintLineCutsAt127CharactersAndRefusesANullFormat)
{
    class LongPage : public debug::IDGSubMenu {
    public:
        const char* name() const override { return "LONG"; }
        s32 lineCount() const override { return 1; }
        void draw(DGMenuSystem&) override { DGMenuSystem::printLine(0, 0, "%s", std::string(200, 'w').c_str()); }
    } page;
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "printLine 0 0 " + std::string(127, 'w'));
    // Outside a menu's draw nothing is drawn.
    drawer.texts.clear();
    DGMenuSystem::printLine(0, 0, "stray");
    EXPECT_TRUE(drawer.texts.empty());
    EXPECT_EXIT(DGMenuSystem::printLine(0, 0, nullptr), ::testing::ExitedWithCode(1),
                "Pointer must not be NULL \\(format\\)");
    DGMenuSystem unnamed;
    EXPECT_EXIT(unnamed.setup(nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1), "Not Specify Menu Name.");
}

TEST(GlobalMenuTest, OpenCloseAndTheEnableByte)
{
    dgResetGlobalMenu();
    std::vector<std::string> log;
    LogPage page("TOP", 0, &log);
    dgAddTopMenu(&page);
    EXPECT_EQ(dgCountTopMenus(), 1u);

    struct Factory : debug::DGFactory {
        std::vector<std::string> asked;
        dgtest::ScriptPad pad;
        dgtest::RecordingDrawObject drawer;
        debug::IDGPad* createPad() override
        {
            asked.push_back("pad");
            return &pad;
        }
        debug::IDGDrawObject* createDrawObject() override
        {
            asked.push_back("drawer");
            return &drawer;
        }
    } factory;
    dgOpen();
    EXPECT_FALSE(dgIsOpen());  // not initialised yet
    DGMenuSystem::initialize(&factory);
    EXPECT_EQ(factory.asked, (std::vector<std::string>{"drawer", "pad"}));
    EXPECT_STREQ(DGMenuSystem::global().title(), "MAIN DEBUG MENU");
    EXPECT_TRUE(dgIsOpen());  // opened before: open and initialised now

    dgSetEnabled(0);
    EXPECT_FALSE(dgIsOpen());
    dgFrame();
    EXPECT_TRUE(factory.drawer.texts.empty());
    dgClose();  // not gated by the enable byte
    dgSetEnabled(1);
    EXPECT_FALSE(dgIsOpen());
    dgSetEnabled(0);
    dgOpen();  // gated
    dgSetEnabled(1);
    EXPECT_FALSE(dgIsOpen());

    factory.drawer.calls.clear();
    dgOpen();
    dgFrame();
    EXPECT_EQ(factory.drawer.calls, (std::vector<std::string>{"open", "begin", "end"}));
    ASSERT_NE(factory.drawer.find(2, 2), nullptr);
    EXPECT_EQ(factory.drawer.find(2, 2)->text, ":[TOP]");
    dgRemoveTopMenu("TOP");
    EXPECT_EQ(dgCountTopMenus(), 0u);
    dgClose();
    dgResetGlobalMenu();
}

}  // namespace
