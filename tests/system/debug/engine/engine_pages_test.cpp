// The engine's debug pages: the tree the set-up builds, and what each page shows and edits.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "system/debug/engine/ds_debug_pages.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/utility/engine_stop_watch.h"
#include "tests/system/debug/dg_test_doubles.h"

namespace {

using debug::IDGPad;
using Lines = std::vector<std::string>;

// Child names in slot order, with "-" for an empty slot and the empty tail dropped. Pages in slots
// 0 and 2 alone give three strings with "-" in the middle, so a page registered in the wrong slot
// fails the comparison.
std::vector<std::string> childNames(const debug::IDGSubMenu& page)
{
    std::vector<std::string> names;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        const debug::IDGSubMenu* child = page.subMenu(i);
        names.push_back(child ? child->name() : "-");
    }
    while (!names.empty() && names.back() == "-") names.pop_back();
    return names;
}

// The menu tree is global and outlives a test, so it is reset both before the set-up and
// afterwards. Each test starts from a newly built tree and leaves none of its pages to the next.
class EnginePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dgResetGlobalMenu();
        dgSetupEngineMenus();
    }
    void TearDown() override { dgResetGlobalMenu(); }
    // Looks the page up anew on each call and checks nothing, so the slot must be filled. Don't
    // keep the reference across another dgSetupEngineMenus(), which puts fresh pages into the
    // slots.
    static debug::IDGSubMenu& page(u32 slot) { return *dgGetTopMenu(0)->subMenu(slot); }
};

TEST_F(EnginePagesTest, SetUpBuildsTheLibraryTreeAndASecondSetUpFreshPages)
{
    const debug::IDGSubMenu* library = dgGetTopMenu(0);
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->name(), "DS Library");
    // The order is the slot order, and the other tests reach their pages by these numbers: page(0)
    // is the setting page, page(5) the file loader. Moving a page means changing those calls too.
    EXPECT_EQ(childNames(*library), (std::vector<std::string>{"DEBUG MENU SETTING", "Heap", "Vram", "Performance",
                                                               "Render", "FileLoader"}));
    EXPECT_EQ(childNames(*library->subMenu(1)), (std::vector<std::string>{"System Heap", "Application Heap"}));
    EXPECT_EQ(childNames(*library->subMenu(5)), (std::vector<std::string>{"Current Node", "Request List"}));
    const struct {
        u32 slot;
        s32 lines;
    } counts[] = {{0, 3}, {2, 0}, {3, 8}, {4, 8}};
    for (const auto& c : counts) EXPECT_EQ(library->subMenu(c.slot)->lineCount(), c.lines) << c.slot;

    // Kept only to compare its address. After the second set-up the old page may be gone, so it
    // must not be used through this pointer.
    const debug::IDGSubMenu* render = library->subMenu(4);
    dgSetupEngineMenus();
    // The library page itself stays the same object; its children are what gets replaced.
    EXPECT_EQ(dgGetTopMenu(0), library);
    EXPECT_NE(library->subMenu(4), render);
    EXPECT_EQ(childNames(*library->subMenu(1)), (std::vector<std::string>{"System Heap", "Application Heap"}));
}

TEST_F(EnginePagesTest, PerformanceAndRenderPagesShowTheirLines)
{
    // The stop watch lines are shared by the whole program, so times left by earlier code would
    // spoil the zeros expected below.
    ds::engineStopWatchLines().reset();
    const Lines perf = dgtest::drawPageLines(page(3));
    ASSERT_EQ(perf.size(), 8u);
    EXPECT_EQ(perf[0], "printLine 0 0 PFC0 : [     0 ]");
    EXPECT_EQ(perf[7], "printLine 7 0 PFC7 : [     0 ]");
    // Built directly instead of by the set-up, so it has nothing to show and draws no lines at
    // all.
    debug::DsPerformanceInformationMenu unset;
    EXPECT_TRUE(dgtest::drawPageLines(unset).empty());

    const Lines render = dgtest::drawPageLines(page(4));
    ASSERT_EQ(render.size(), 8u);
    EXPECT_EQ(render[0], "printLine 0 0 NUM VERTICES      : [ 0 ]");
    EXPECT_EQ(render[2], "printLine 2 0 POLYGONS OVERFLOW : [ OK ]");
    EXPECT_EQ(render[6], "printLine 6 0 LINE UNDERFLOW    : [ OK ]");
    EXPECT_TRUE(dgtest::drawPageLines(page(2)).empty());  // the VRAM page has only a name

    // With the cursor on its lines the render page reads the counts again every frame: this
    // platform keeps none, so they stay 0 and both flags "OK".
    debug::DGMenuSystem menu;
    dgtest::ScriptPad pad;
    dgtest::RecordingDrawObject drawer;
    menu.setup("MAIN DEBUG MENU", &pad, &drawer);
    menu.open();
    menu.setCurrentMenu(&page(4));
    // The page has eight lines and no entries, so the cursor equals the line number. It starts at
    // 0; the first DOWN gives 1 and the eighth wraps from 7 back to 0.
    for (int i = 0; i < 8; ++i) {
        // press() only adds bits, so the pad is cleared before each new press.
        pad.release();
        pad.press(IDGPad::kButtonDown);
        menu.updateInput();
        menu.draw();
        ASSERT_EQ(menu.getCursorLine(), (i + 1) % 8);
        ASSERT_NE(drawer.find(2, 2), nullptr);
        EXPECT_EQ(drawer.find(2, 2)->text, ":NUM VERTICES      : [ 0 ]");
        EXPECT_EQ(drawer.find(2, 3)->text, ":POLYGONS NUM      : [ 0 ]");
        EXPECT_EQ(drawer.find(2, 8)->text, ":LINE UNDERFLOW    : [ OK ]");
        EXPECT_EQ(drawer.find(2, 9)->text, ":LINE COUNT        : [ 0 ]");
    }
}

TEST_F(EnginePagesTest, HeapPageShowsTheHeapAndKeepsItsIndexInsideTheBlocks)
{
    // Slot 1 of the heap category is "Application Heap".
    debug::IDGSubMenu& heap = *page(1).subMenu(1);
    const Lines lines = dgtest::drawPageLines(heap);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "printLine 5 0 BLOCK INFO  :Index [ 0 ]");
    EXPECT_EQ(lines[6], "printLine 6 0       Address :[ 0x0 ]");
    EXPECT_EQ(lines[7], "printLine 7 0       Size    :[ 0 ] Byte");
    // The engine's heaps keep no block table here: with no blocks the index stays 0.
    dgtest::ScriptPad pad;
    pad.repeat(IDGPad::kButtonLeft);
    heap.input(5, &pad);
    EXPECT_EQ(static_cast<debug::DsHeapInformationMenu&>(heap).blockIndex(), 0);
    // With a null heap the page draws nothing instead of reading through the pointer.
    debug::DsHeapInformationMenu none(nullptr, 3, "None");
    EXPECT_TRUE(dgtest::drawPageLines(none).empty());
}

TEST_F(EnginePagesTest, FileLoaderPagesShowTheQueueAndWrapTheIndex)
{
    debug::IDGSubMenu& node = *page(5).subMenu(0);
    debug::IDGSubMenu& list = *page(5).subMenu(1);
    // No current request: "  None" on line 2 and nothing below it.
    EXPECT_EQ(dgtest::drawPageLines(node),
              (Lines{"printLine 0 0 Update", "printLine 1 0 Current Node : ", "printLine 2 0   None"}));

    // The loader is a global too, and the fixture does not reset it. The test starts it here and
    // must clear and destroy it at the end, or the queued request would still be there for later
    // tests.
    ds::g_FileDivideLoader.initialize();
    static u8 destination[64];
    ds::fs::RequestObject request(destination, sizeof destination, "queued.bin", 0, nullptr);
    const u32 id = ds::g_FileDivideLoader.addRequest(&request);
    ASSERT_NE(id, 0u);
    // The address and the request id are known only at run time, so these two expected lines are
    // built here. PRIxPTR is the hex format that fits uintptr_t on every platform.
    char dest[64];
    std::snprintf(dest, sizeof dest, "printLine 4 0   Dest     : [ 0x%" PRIxPTR " ]",
                  reinterpret_cast<std::uintptr_t>(destination));
    EXPECT_EQ(dgtest::drawPageLines(list),
              (Lines{"printLine 0 0 Update", "printLine 1 0 Request Num : [ 1 ]", "printLine 2 0 Request No  : [ 0 ]",
                     "printLine 3 0   Filename : [ queued.bin ]", dest,
                     "printLine 5 0   ReqID    : [ " + std::to_string(id) + " ]"}));

    // The index runs 0..64 and wraps both ways; past the queue it shows "  None".
    dgtest::ScriptPad left;
    left.repeat(IDGPad::kButtonLeft);
    list.input(2, &left);
    // An unchecked downcast: it relies on the set-up having put the request list page in slot 1.
    EXPECT_EQ(static_cast<debug::DsFDLRequestListDebugMenu&>(list).index(), 64);
    // Only request 0 exists, so at index 64 the details shrink to one line, and back() finds it.
    EXPECT_EQ(dgtest::drawPageLines(list).back(), "printLine 3 0   None");
    dgtest::ScriptPad right;
    right.repeat(IDGPad::kButtonRight);
    list.input(2, &right);
    EXPECT_EQ(static_cast<debug::DsFDLRequestListDebugMenu&>(list).index(), 0);
    // The queue is emptied while `request` still exists, and only then is the loader shut down.
    ds::g_FileDivideLoader.clear();
    ds::g_FileDivideLoader.destroy();
}

TEST_F(EnginePagesTest, MenuSettingEditsTheColoursByName)
{
    debug::IDGSubMenu& setting = page(0);
    EXPECT_EQ(dgtest::drawPageLines(setting),
              (Lines{"printLine 0 0 COLOR SYSTEM  [ GREEN ]", "printLine 1 0 COLOR CURRENT [ YELLOW ]",
                     "printLine 2 0 COLOR ITEM    [ YELLOW ]"}));
    // In a menu: the cursor on "COLOR CURRENT", LEFT three times gives 2 (BLUE), and the
    // marker takes that colour on the next frame.
    debug::DGMenuSystem menu;
    dgtest::ScriptPad pad;
    dgtest::RecordingDrawObject drawer;
    menu.setup("MAIN DEBUG MENU", &pad, &drawer);
    menu.open();
    menu.setCurrentMenu(&setting);
    pad.press(IDGPad::kButtonDown);
    menu.updateInput();
    // Each updateInput() with a repeat pulse is one step: from YELLOW, 5, over 4 and 3 to 2.
    for (int i = 0; i < 3; ++i) {
        pad.release();
        pad.repeat(IDGPad::kButtonLeft);
        menu.updateInput();
    }
    EXPECT_EQ(dgGetCurrentColor(), debug::kColorBlue);
    EXPECT_EQ(dgGetSystemColor(), debug::kColorGreen);
    EXPECT_EQ(dgGetItemColor(), debug::kColorYellow);
    // The last LEFT pulse is still set on the pad. Without this release the next updateInput()
    // would step the colour once more, to 1.
    pad.release();
    menu.updateInput();
    menu.draw();
    const dgtest::DrawnText* marker = drawer.find(1, 2 + 1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->colour, debug::kColorBlue);

    // RIGHT from 8 ("GLAY") gives 0 ("RED").
    dgSetCurrentColor(debug::kColorGray);
    // There are nine colours, 0..8, so 8 + 1 wraps to 0.
    pad.repeat(IDGPad::kButtonRight);
    menu.updateInput();
    EXPECT_EQ(dgGetCurrentColor(), debug::kColorRed);
    // drawPageLines uses a menu of its own, yet shows the new colour because the colours are
    // global and not kept in one menu.
    EXPECT_EQ(dgtest::drawPageLines(setting)[1], "printLine 1 0 COLOR CURRENT [ RED ]");
}

// Each line edits its own colour, stepped by the pad through the menu, and wraps at both ends.
TEST_F(EnginePagesTest, MenuSettingLinesEachEditTheirOwnColourAndWrap)
{
    using debug::kColorBlue, debug::kColorCyan, debug::kColorGray, debug::kColorMagenta, debug::kColorRed,
        debug::kColorWhite, debug::kColorYellow;
    // The three start colours in a row all differ, and all three are checked afterwards, so a line
    // that edits a neighbour's colour is noticed. In the first row LEFT from RED, 0, gives GRAY,
    // 8, while the other two stay as they were.
    const struct {
        s32 line;
        u32 button;
        u8 system, current, item;
        u8 wantSystem, wantCurrent, wantItem;
        const char* wantLine;
    } cases[] = {
        {0, IDGPad::kButtonLeft, kColorRed, kColorMagenta, kColorWhite, kColorGray, kColorMagenta, kColorWhite,
         "printLine 0 0 COLOR SYSTEM  [ GLAY ]"},
        {0, IDGPad::kButtonRight, kColorBlue, kColorMagenta, kColorWhite, kColorCyan, kColorMagenta, kColorWhite,
         "printLine 0 0 COLOR SYSTEM  [ CYAN ]"},
        {1, IDGPad::kButtonLeft, kColorBlue, kColorRed, kColorWhite, kColorBlue, kColorGray, kColorWhite,
         "printLine 1 0 COLOR CURRENT [ GLAY ]"},
        {2, IDGPad::kButtonRight, kColorBlue, kColorMagenta, kColorGray, kColorBlue, kColorMagenta, kColorRed,
         "printLine 2 0 COLOR ITEM    [ RED ]"},
        {2, IDGPad::kButtonLeft, kColorBlue, kColorMagenta, kColorWhite, kColorBlue, kColorMagenta, kColorYellow,
         "printLine 2 0 COLOR ITEM    [ YELLOW ]"},
    };
    debug::IDGSubMenu& setting = page(0);
    for (const auto& c : cases) {
        // The colours are global, so each case sets all three instead of starting from what the
        // last one left.
        dgSetSystemColor(c.system);
        dgSetCurrentColor(c.current);
        dgSetItemColor(c.item);
        debug::DGMenuSystem menu;
        dgtest::ScriptPad pad;
        dgtest::RecordingDrawObject drawer;
        menu.setup("MAIN DEBUG MENU", &pad, &drawer);
        menu.open();
        menu.setCurrentMenu(&setting);
        for (s32 i = 0; i < c.line; ++i) {
            pad.release();
            pad.press(IDGPad::kButtonDown);
            menu.updateInput();
        }
        // Drops the DOWN pulse; left set, it would move the cursor in the same frame as the edit.
        pad.release();
        pad.repeat(c.button);
        menu.updateInput();
        EXPECT_EQ(dgGetSystemColor(), c.wantSystem) << c.line << " " << c.button;
        EXPECT_EQ(dgGetCurrentColor(), c.wantCurrent) << c.line << " " << c.button;
        EXPECT_EQ(dgGetItemColor(), c.wantItem) << c.line << " " << c.button;
        EXPECT_EQ(dgtest::drawPageLines(setting)[static_cast<std::size_t>(c.line)], c.wantLine);
    }
}

// Decide runs one step of the divided loader (which makes the queued request the current
// one) on the "Update" line of either loader page and on no other line.
TEST_F(EnginePagesTest, OnlyTheUpdateLineStepsTheLoader)
{
    debug::IDGSubMenu& node = *page(5).subMenu(0);
    debug::IDGSubMenu& list = *page(5).subMenu(1);
    const Lines idle{"printLine 0 0 Update", "printLine 1 0 Current Node : ", "printLine 2 0   None"};
    // Both pages drive the same loader, so it is started and destroyed once per page. Otherwise
    // the request made current through the first page would already show when the second is tried.
    for (debug::IDGSubMenu* loaderPage : {&node, &list}) {
        ds::g_FileDivideLoader.initialize();
        static u8 destination[64];
        ds::fs::RequestObject request(destination, sizeof destination, "queued.bin", 0, nullptr);
        ASSERT_NE(ds::g_FileDivideLoader.addRequest(&request), 0u);
        // Starts at 1 to leave out the "Update" line, which is tried last because it changes the
        // loader's state.
        for (s32 line = 1; line < loaderPage->lineCount(); ++line) {
            dgtest::ScriptPad decide;
            decide.press(IDGPad::kButtonB);
            loaderPage->input(line, &decide);
            // Whichever page got the button, the result is read from the node page, since that one
            // shows the current request. As long as no step ran, it keeps its three idle lines.
            EXPECT_EQ(dgtest::drawPageLines(node), idle) << loaderPage->name() << " line " << line;
        }
        dgtest::ScriptPad decide;
        decide.press(IDGPad::kButtonB);
        loaderPage->input(0, &decide);
        const Lines stepped = dgtest::drawPageLines(node);
        // After one step the single "None" line gives way to three lines about the request, so the
        // page grows from 3 lines to 5. The size is asserted first because the next check indexes
        // into the list.
        ASSERT_EQ(stepped.size(), 5u) << loaderPage->name();
        EXPECT_EQ(stepped[2], "printLine 2 0   Filename : [ queued.bin ]");
        ds::g_FileDivideLoader.clear();
        ds::g_FileDivideLoader.destroy();
    }
}

}  // namespace
