/*
 * Drives the character viewer's menu pages with scripted button presses, then checks the text they
 * draw and the changes they report. A page gets the fixture's director as its owner, and a
 * reported change adds that page's pointer to the director's list. The tests therefore read an
 * empty list as "nothing decided" and its size as the number of notices so far. Input goes through
 * a scripted pad one line at a time, so a step concerns a single row of the page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/chara_viewer/chara_pages.h"

namespace {

using debug::IDGPad;

// Stands in for the viewer's director and keeps the notices in the order they arrive. The other
// callbacks do nothing, so the list grows only through onWidgetChanged.
class RecordingDirector : public kgs::vs::ViewerDirector {
public:
    void initialize() override {}
    void finalize() override {}
    void update() override {}
    void onWidgetChanged(kgs::vs::ViewerWidget* widget) override { changed.push_back(widget); }
    // Borrowed pointers to pages that are locals of a test body; the tests compare addresses and
    // never delete through them.
    std::vector<kgs::vs::ViewerWidget*> changed;
};

class ViewerCharaPages : public orvtest::ScratchDataTreeTest {
protected:
    // One frame of line input with a button pressed (with its repeat pulse).
    void press(debug::IDGSubMenu& page, s32 line, u32 button)
    {
        // Released before and after, so buttons set by an earlier step do not mix with this one
        // and the next press starts from an idle pad.
        pad.release();
        pad.press(button);
        page.input(line, &pad);
        pad.release();
    }

    dgtest::ScriptPad pad;
    RecordingDirector director;
};

TEST_F(ViewerCharaPages, DefinitionListIndexRunsOnePastTheLastNameWhichLoadsNothing)
{
    // Two names give three positions: 0 is p001.def, 1 is n021.def and 2 is empty. Three Rights
    // from 0 visit 1, 2 and then 0 again.
    put("chara_viewer.def", orvtool::ViewerNameList({"p001.def", "n021.def"}));
    kgs::vs::CharaDeffileMenu page;
    page.setOwner(&director);
    page.loadList("VIEWER/CHARA/chara_viewer.def");
    EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{"printLine 0 0 File [ p001.def ]"});
    const char* expected[] = {"n021.def", nullptr, "p001.def"};
    for (const char* name : expected) {
        press(page, 0, IDGPad::kButtonRight);
        if (name) {
            EXPECT_STREQ(page.selectedName(), name);
        } else {
            EXPECT_EQ(page.selectedName(), nullptr);
            EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{"printLine 0 0 File [ None ]"});
            press(page, 0, IDGPad::kButtonB);
            EXPECT_TRUE(director.changed.empty());
        }
    }
    press(page, 0, IDGPad::kButtonB);
    // Exactly one notice in total, so the B on the empty position added none.
    ASSERT_EQ(director.changed.size(), 1u);
    EXPECT_EQ(director.changed[0], static_cast<kgs::vs::ViewerWidget*>(&page));
}

// Decide is B pressed this frame: B still held from an earlier frame decides nothing.
TEST_F(ViewerCharaPages, OnlyAFreshBDecides)
{
    put("chara_viewer.def", orvtool::ViewerNameList({"p001.def"}));
    kgs::vs::CharaDeffileMenu list;
    list.setOwner(&director);
    list.loadList("VIEWER/CHARA/chara_viewer.def");
    kgs::vs::CharaMotionMenu motion;
    motion.setOwner(&director);
    // With two motions and a loaded name, both pages have something to decide, so the empty list
    // below is due to the held button and not to an empty page.
    motion.setMotionCount(2);
    debug::IDGSubMenu* pages[] = {&list, &motion};
    for (debug::IDGSubMenu* page : pages) {
        pad.release();
        // Only the repeat pulse is set here, without a press.
        pad.repeat(IDGPad::kButtonB);
        page->input(0, &pad);
        pad.release();
    }
    EXPECT_TRUE(director.changed.empty());
    press(list, 0, IDGPad::kButtonB);
    press(motion, 0, IDGPad::kButtonB);
    EXPECT_EQ(director.changed.size(), 2u);
}

TEST_F(ViewerCharaPages, MissingListLeavesThePageEmpty)
{
    kgs::vs::CharaDeffileMenu page;
    page.setOwner(&director);
    // Nothing was put in the tree, so the load finds no file. It reports the path on the console,
    // and the page still accepts input.
    page.loadList("VIEWER/CHARA/chara_viewer.def");
    press(page, 0, IDGPad::kButtonRight);
    press(page, 0, IDGPad::kButtonB);
    EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{"printLine 0 0 File [ None ]"});
    EXPECT_TRUE(director.changed.empty());
    EXPECT_NE(console().find("ファイルが見つかりません [ VIEWER/CHARA/chara_viewer.def ]"), std::string::npos);
}

TEST_F(ViewerCharaPages, ColourComponentsStopAtTheirEndsAndNotifyOnlyOnChange)
{
    kgs::vs::LightColorMenu page;
    page.setOwner(&director);
    // Red starts at the upper end and blue at the lower, while green has one step left: Left takes
    // it from 1 to 0, the single change reported.
    page.setup(31, 1, 0, "Light 1");
    EXPECT_STREQ(page.name(), "Light 1");
    press(page, 0, IDGPad::kButtonRight);  // red stays 31
    press(page, 2, IDGPad::kButtonLeft);   // blue stays 0
    EXPECT_TRUE(director.changed.empty());
    press(page, 1, IDGPad::kButtonLeft);
    EXPECT_EQ(director.changed.size(), 1u);
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Color R [ 31 ]", "printLine 1 0 Color G [  0 ]",
                                        "printLine 2 0 Color B [  0 ]"}));
    kgs::vs::BGClearMenu bg;
    // Read without setup or an owner, so these are the page's own starting values.
    u16 rgb[3];
    bg.getColor(rgb);
    EXPECT_EQ(rgb[0], 16);
    EXPECT_EQ(rgb[2], 16);
    EXPECT_STREQ(bg.name(), "BG Color");
}

TEST_F(ViewerCharaPages, MotionPageReportsWhatChanged)
{
    kgs::vs::CharaMotionMenu page;
    page.setOwner(&director);
    page.setMotionCount(3);
    // With three motions, Left from index 0 gives 2, drawn one-based as 3 / 3. Browsing reports
    // nothing until B, whereas the loop line reports as soon as it is toggled.
    press(page, 0, IDGPad::kButtonLeft);  // wraps to the last motion
    EXPECT_EQ(page.index(), 2u);
    EXPECT_TRUE(director.changed.empty());
    press(page, 0, IDGPad::kButtonB);
    ASSERT_EQ(director.changed.size(), 1u);
    EXPECT_EQ(page.changeKind(), kgs::vs::CharaMotionMenu::kMotionChosen);
    press(page, 1, IDGPad::kButtonRight);
    ASSERT_EQ(director.changed.size(), 2u);
    EXPECT_EQ(page.changeKind(), kgs::vs::CharaMotionMenu::kLoopChanged);
    EXPECT_TRUE(page.loop());
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Motion [  3 /  3 ]", "printLine 1 0 Loop   [ on  ]"}));
}

TEST_F(ViewerCharaPages, LinesPageTogglesWithoutNotifying)
{
    kgs::vs::LinesMenu page;
    page.setOwner(&director);
    // Left turns the lattice off, so it starts on; the axis line was not touched and shows its
    // starting state.
    press(page, 1, IDGPad::kButtonLeft);
    EXPECT_TRUE(page.showAxis());
    EXPECT_FALSE(page.showLattice());
    EXPECT_TRUE(director.changed.empty());
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Show Axis    [ on  ]", "printLine 1 0 Show Lattice [ off ]"}));
}

}  // namespace
