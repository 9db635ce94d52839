// The two debug pages: what they draw and what their lines do.
#include "tests/system/debug/dg_test_doubles.h"
#include "user/rules/achievement/manager/achievement_debug_menu.h"

#include <gtest/gtest.h>

#include "tests/user/rules/achievement/achievement_world.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "system/debug/dg_pad.h"

namespace {

using namespace achtest;

// Answers for the pad with whatever the test sets, the same for any argument. The tests alternate
// between press, which sends one input call to a chosen line of a page, and drawn, which returns
// the lines the page prints. The parameter page reads the records loaded by the manager; the store
// page lists the pending achievements and acts on the store, so its effects are checked through
// the store calls as well.
class FakePad : public debug::IDGPad {
public:
    bool decide = false, left = false, right = false;
    bool isDecide(u32) const override { return decide; }
    bool isLeft(u32) const override { return left; }
    bool isRight(u32) const override { return right; }
};

class AchievementDebugMenuTest : public AchievementWorld {
protected:
    std::vector<std::string> drawn(debug::IDGSubMenu& page)
    {
        return dgtest::drawPageLines(page);
    }
    void press(debug::IDGSubMenu& page, s32 line, bool decide, bool left = false, bool right = false)
    {
        // A new pad for each call, so no button stays down from one press to the next.
        FakePad pad;
        pad.decide = decide;
        pad.left = left;
        pad.right = right;
        page.input(line, &pad);
    }
};

TEST_F(AchievementDebugMenuTest, ParameterPageShowsTheSelectedRecordAndWraps)
{
    AchievementParamDesc first;
    first.id = "ACH_FIRST";
    first.timing = kAchTimingFreeMove | kAchTimingBattleEnd;
    first.type = kAchCheckMonsterPartyKill;
    // Each value is ten times its index, so a drawn number shows which slot it came from. The last
    // two of the 62 don't appear on the page.
    for (s32 i = 0; i < 62; ++i) first.values.push_back(i * 10);
    AchievementParamDesc second;
    second.id = "ACH_SECOND";
    AchievementManager* m = startManager({first, second});
    debug::AchievementResourceDebugMenu* page = m->resource().debugMenu();
    ASSERT_NE(page, nullptr);
    // Loading the records also puts the page into slot 0 of the top menu.
    EXPECT_EQ(dgGetTopMenu(0), page);
    EXPECT_STREQ(page->name(), "AchievementParameter");

    const std::vector<std::string> lines = drawn(*page);
    // Four heading lines and 15 lines of four values: 60 values, ending at index 59.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "printLine 0 0 Index[ 0 ] ");
    EXPECT_EQ(lines[1], "printLine 1 0 Identifier[ ACH_FIRST ]");
    // The record has two timing bits set, but the page prints a single name.
    EXPECT_EQ(lines[2], "printLine 2 0 Timing[ FreeMove ]");
    EXPECT_EQ(lines[3], "printLine 3 0 CehckType[ MonsterPartyKill ]");
    EXPECT_EQ(lines[4], "printLine 4 0 00[ 000000 ] 01[ 000010 ] 02[ 000020 ] 03[ 000030 ]");
    EXPECT_EQ(lines[18], "printLine 18 0 56[ 000560 ] 57[ 000570 ] 58[ 000580 ] 59[ 000590 ]");

    press(*page, 0, false, true);  // LEFT from 0 wraps to the last
    EXPECT_EQ(page->index(), 1);
    EXPECT_EQ(drawn(*page)[2], "printLine 2 0 Timing[ EventStart ]");
    press(*page, 0, false, false, true);
    EXPECT_EQ(page->index(), 0);
    press(*page, 3, false, false, true);  // only line 0 moves
    EXPECT_EQ(page->index(), 0);
}

TEST_F(AchievementDebugMenuTest, EmptyParameterPageShowsOnlyTheIndex)
{
    AchievementManager* m = startManager({});
    debug::AchievementResourceDebugMenu* page = m->resource().debugMenu();
    // With no records there is nothing to wrap around, and the index has to stay 0.
    press(*page, 0, false, false, true);
    EXPECT_EQ(drawn(*page), std::vector<std::string>{"printLine 0 0 Index[ 0 ] "});
    // Reloading replaces the page in the top menu.
    m->resource().unload();
    EXPECT_EQ(dgGetTopMenu(0), nullptr);
}

TEST_F(AchievementDebugMenuTest, AchievementPageListsPendingAndDrivesTheStore)
{
    achShowDebugMenu();
    debug::iOSAchievementMenu* page = achGetDebugMenu();
    ASSERT_NE(page, nullptr);
    debug::IDGSubMenu* library = dgGetTopMenu(1);
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->name(), "iOS Library");
    // The store page is not in the top menu itself: it is sub-menu 0 of the library page, which
    // holds slot 1.
    EXPECT_EQ(library->subMenu(0), page);

    press(*page, 10, false);
    std::vector<std::string> lines = drawn(*page);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "printLine 0 0 Report Achievement", "printLine 2 0   Add Percent[ 100.000000 ]",
                         "printLine 3 0 ShowList", "printLine 4 0 Reset", "printLine 5 0 List is Empty",
                         "printLine 8 0   All Add List", "printLine 9 0   All Remove List",
                         "printLine 10 0   List Num[ 0 ]"}));

    achSetPercent("ACH_ONE", 100.0f);
    achSetPercent("ACH_TWO", 100.0f);
    press(*page, 5, false, false, true);  // the count changed: the list is fetched, then RIGHT
    EXPECT_EQ(page->pendingListCount(), 2);
    EXPECT_EQ(page->pendingIndex(), 1);
    lines = drawn(*page);
    EXPECT_EQ(lines[4], "printLine 5 0 Archive List Idx:[1] :[ACH_TWO]");
    press(*page, 5, false, false, true);
    // Two entries are pending, so RIGHT from index 1 goes back to 0.
    EXPECT_EQ(page->pendingIndex(), 0);

    // The edit percent wraps within 0-100.
    press(*page, 2, false, false, true);
    // The percent starts at 100, so one step up passes the end of the range and comes out at 0;
    // LEFT then leads back to 100.
    EXPECT_EQ(page->editPercent(), 0.0f);
    press(*page, 2, false, true);
    EXPECT_EQ(page->editPercent(), 100.0f);

    // No known ids exist, so the lines that use them do nothing.
    for (s32 line : {0, 1, 6, 7, 8, 9}) press(*page, line, true);
    EXPECT_EQ(achGetPendingCount(), 2);

    // Adding percent makes the id known to the store. The achSetPercent calls above only put their
    // ids on the pending list, which is why there was no known id until now.
    achAddPercent("ACH_ONE", 100.0f);
    EXPECT_EQ(AchievementStore::instance().knownCount(), 1);
    press(*page, 4, true);  // Reset
    EXPECT_EQ(AchievementStore::instance().knownCount(), 0);

    // A second page replaces the first; destroying empties both slots.
    achShowDebugMenu();
    EXPECT_EQ(library->subMenu(0), achGetDebugMenu());
    // Destroying the page also takes the library page out of the top menu, so slot 1 is empty
    // afterwards.
    achDestroyDebugMenu();
    EXPECT_EQ(achGetDebugMenu(), nullptr);
    EXPECT_EQ(library->subMenu(0), nullptr);
    EXPECT_EQ(dgGetTopMenu(1), nullptr);
}

}  // namespace
