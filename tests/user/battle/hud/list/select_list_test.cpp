// The select list: the three-step scroll, cursor moves at the ends, the rows it draws and
// touching entries.
#include <string>
#include <vector>

#include "tests/user/battle/hud/list/list_fixture.h"

namespace {

using namespace btl;
using hudtest::ListTest;
using Log = std::vector<std::string>;

// Fills the select list and the sub-list through the fixture's lists object, then reads the
// effects back from the touch widget manager, the text log, the hook log and the fake roster.
// Entries have to be set before a draw, since the draw creates the row widgets and puts the cursor
// on the first entry. Cursor moves only request a scroll; the list top changes as the per-frame
// update runs. Logs are cleared just before the step under test, so the expected log holds that
// step alone.
class SelectListTest : public ListTest {
protected:
    // Fills table 0 with the first n of seven ids, so n must not exceed 7. No flags are set here,
    // so the tests that use it run on the default usability of the entries.
    void showCommands(u8 n)
    {
        const s32 ids[] = {9001, 9002, 9003, 9004, 9005, 9006, 9007};
        lists.setSelectEntries(n, 0, ids);
        lists.drawSelectList(false);
    }
    // Runs one update more than the three steps a scroll takes; the repeated last value in the
    // expected lists shows that the scroll stopped at its target.
    std::vector<s32> runScroll()
    {
        std::vector<s32> tops;
        for (int i = 0; i < 4; ++i) {
            lists.list.updateScroll();
            tops.push_back(mng().listOffset);
        }
        return tops;
    }
};

TEST_F(SelectListTest, ScrollPassesThirdsOnTheWayDownAndUp)
{
    showCommands(6);
    EXPECT_EQ(lists.list.frameY, 196);
    EXPECT_EQ(lists.list.frameHeight, 124);
    EXPECT_EQ(lists.list.entryHeight, 40);
    lists.selectListId(9005);
    EXPECT_EQ(lists.list.cursor, 4);
    lists.list.scrollToCursor();
    // Row 4 ends at 5 * 40 = 200 and 120 points are visible, so the target is 80. Each step adds
    // 80 / 3 = 26, and the third lands on 80 itself rather than on 78.
    EXPECT_EQ(runScroll(), (std::vector<s32>{26, 52, 80, 80}));
    EXPECT_EQ(lists.list.scroll.on, 0);

    // Rows 2-4 are visible at 80: row 2 needs no scroll, row 0 scrolls back to the top.
    lists.selectListId(9003);
    lists.list.scrollToCursor();
    EXPECT_EQ(lists.list.scroll.on, 0);
    lists.selectListId(9001);
    lists.list.scrollToCursor();
    EXPECT_EQ(runScroll(), (std::vector<s32>{54, 28, 0, 0}));  // (0 - 80) / 3 = -26
}

TEST_F(SelectListTest, CursorMovesWithinTheListAndFollowsWithTheScroll)
{
    showCommands(4);
    EXPECT_FALSE(lists.list.moveCursor(0));
    EXPECT_FALSE(lists.list.moveCursor(-1));
    EXPECT_TRUE(lists.list.moveCursor(1));
    EXPECT_TRUE(lists.list.moveCursor(1));
    // The visible 120 points hold rows 0-2, so a move inside them must not start a scroll.
    EXPECT_EQ(lists.list.scroll.on, 0) << "row 2 is still visible";
    EXPECT_TRUE(lists.list.moveCursor(1));
    EXPECT_EQ(lists.list.cursor, 3);
    EXPECT_EQ(cursorTarget(), 3);
    // Row 3 ends at 160, which is 40 past the visible 120. The scroll goes just far enough to show
    // the row at the bottom.
    EXPECT_EQ(lists.list.scroll.to, 40);
    EXPECT_FALSE(lists.list.moveCursor(1));
    EXPECT_EQ(lists.list.selectedId, 9004);
}

// A cursor that cannot move still brings its row back into view after the list was dragged away.
TEST_F(SelectListTest, ACursorAtTheEndScrollsItsRowBackIntoView)
{
    showCommands(4);
    lists.selectListId(9004);
    // The top is set behind the cursor's back, as a drag would do it. The cursor stays on row 3,
    // so the refused move below still has a scroll to start: 40 / 3 = 13 a step, then exactly 40.
    mng().setListTop(0);
    EXPECT_FALSE(lists.list.moveCursor(1));
    EXPECT_EQ(runScroll(), (std::vector<s32>{13, 26, 40, 40}));
}

// A redrawn list starts on its first entry; an id not listed puts the cursor there too, and
// without a redraw the list top stays where it was.
TEST_F(SelectListTest, RedrawsAndUnknownIdsPutTheCursorOnTheFirstEntry)
{
    showCommands(5);
    lists.refreshSelectList(9004, true);
    EXPECT_EQ(lists.getSelectIndex(), 3);
    // A refresh with redraw puts the chosen row at the top, 3 * 40 = 120, where a scroll to the
    // cursor would stop at 40.
    EXPECT_EQ(mng().listOffset, 120);
    lists.refreshSelectList(9999, false);
    EXPECT_EQ(lists.list.cursor, 0);
    EXPECT_EQ(lists.getSelectIndex(), 0);
    EXPECT_EQ(cursorTarget(), 0);
    EXPECT_EQ(mng().listOffset, 120);

    // The cursor is moved off entry 0 first, so that the redraw has something to reset. The move
    // after it then reaches 9002, which shows that it started from entry 0 and not from 9003.
    lists.selectListId(9003);
    lists.drawSelectList(false);
    EXPECT_EQ(lists.list.cursor, 0);
    EXPECT_TRUE(lists.list.moveCursor(1));
    EXPECT_EQ(lists.list.selectedId, 9002);
}

TEST_F(SelectListTest, ScrollingToTheCursorAtOnceOrInSteps)
{
    showCommands(6);
    lists.selectListId(9004);
    lists.scrollSelectList(true);
    EXPECT_EQ(mng().listOffset, 0) << "the steps start on the next frame";
    EXPECT_EQ(runScroll(), (std::vector<s32>{13, 26, 40, 40}));
    mng().setListTop(0);
    // Starts a stepped scroll on purpose: the immediate scroll that follows must set the top at
    // once and also switch the pending one off, or later frames would move the list again.
    lists.list.scrollToCursor();
    lists.scrollSelectList(false);
    EXPECT_EQ(mng().listOffset, 120);
    EXPECT_EQ(lists.list.scroll.on, 0);
}

// Without flags the first three entries of each table are usable.
TEST_F(SelectListTest, TheFirstThreeEntriesAreUsableUntilFlagsAreSet)
{
    const s32 commands[] = {9001, 9002, 9003, 9004};
    lists.setSelectEntries(4, 0, commands);
    text.log.clear();
    lists.drawSelectList(false);
    // Text is centred at 67, half of the 134 wide row, and rows are 40 apart. Colour 1 marks a
    // usable command and 12 a disabled one, here the fourth entry.
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x0", "message 9001 at 67,220 font 0 colour 1",
                             "message 9002 at 67,260 font 0 colour 1", "message 9003 at 67,300 font 0 colour 1",
                             "message 9004 at 67,340 font 0 colour 12"}));
    for (s32 i = 0; i < 4; ++i) {
        roster.party[i] = hudtest::FakeRoster::Player(i);
        roster.names[i] = std::string(1, static_cast<char>('A' + i));
    }
    const s32 players[] = {0, 1, 2, 3};
    lists.setSelectEntries(4, 1, players);
    text.log.clear();
    lists.drawSelectList(false);
    // The clear covers the height of the rows drawn before: 0 on the first draw, now 4 * 40 = 160.
    // Usable names in this table have colour 8 instead of 1.
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x160", "text A at 67,220 font 2 colour 8", "text B at 67,260 font 2 colour 8",
                             "text C at 67,300 font 2 colour 8", "text D at 67,340 font 2 colour 12"}));
}

// A disabled command's second line is grey like its name; the "all" entry of a target table is
// usable whatever the command flags say.
TEST_F(SelectListTest, DisabledSecondLinesAndTheAlwaysUsableAllEntry)
{
    roster.abilities[37] = {true, 500, true};
    const s32 commands[] = {37};
    // Two zeros, so that both rows of the target table below would turn grey if it read the
    // command flags by index.
    const s32 off[] = {0, 0};
    lists.setSelectFlags(2, false, off);
    lists.setSelectEntries(1, 0, commands);
    text.log.clear();
    lists.drawSelectList(false);
    // A row with a second line sets its two texts 8 above and 8 below the usual 220, at 212 and
    // 228.
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x0", "message 500 at 67,212 font 0 colour 12",
                             "message 70638 at 67,228 font 2 colour 12"}));

    roster.monsters[0] = hudtest::FakeRoster::Monster(6, 7006);
    // Id 100 is the "all" entry; it needs no monster in the roster and has its own message, 125.
    const s32 monsters[] = {6, 100};
    lists.setSelectEntries(2, 2, monsters);
    text.log.clear();
    lists.drawSelectList(false);
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x40", "message 7006 at 67,220 font 2 colour 8",
                             "message 125 at 67,260 font 2 colour 8"}));
}

// The list frame is (0, 196) 152 x 124; the touch tests its edges.
TEST_F(SelectListTest, TouchInsideTheListFrameAtItsEdges)
{
    showCommands(3);
    const struct {
        s16 x, y;
        bool inside;
    } cases[] = {
        {0, 196, true}, {151, 319, true}, {152, 250, false}, {60, 195, false}, {60, 320, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lists.list.isTouchInside(true, c.x, c.y), c.inside) << c.x << "," << c.y;
        // The same points with no touch reported must fail, even those inside the frame.
        EXPECT_FALSE(lists.list.isTouchInside(false, c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST_F(SelectListTest, RowsAreDrawnByTableWithTheirLooks)
{
    roster.abilities[37] = {true, 500, true};
    roster.abilities[40] = {true, 501, false};  // no check bit: drawn disabled
    roster.abilities[41] = {true, 0, true};     // no name: its row stays empty
    const s32 commands[] = {9001, 37, 40, 41, 9002};
    // Only the last command is switched off by its flag. Ability 40 is flagged usable and still
    // comes out grey, so a row needs both its flag and its check bit.
    const s32 flags[] = {1, 1, 1, 1, 0};
    lists.setSelectFlags(5, false, flags);
    lists.setSelectEntries(5, 0, commands);
    text.log.clear();
    lists.drawSelectList(false);
    const Log expected = {
        "clear 0 0,196 134x0",
        "message 9001 at 67,220 font 0 colour 1",
        "message 500 at 67,252 font 0 colour 1",
        "message 70638 at 67,268 font 2 colour 1",
        "message 501 at 67,300 font 0 colour 12",
        "message 9002 at 67,380 font 0 colour 12",
    };
    EXPECT_EQ(text.log, expected);
    EXPECT_NE(mng().findWidget(kHudListEntry + 2), nullptr);
    // A nameless ability gets neither text nor widget but keeps its place: entry 4 stays at 4 * 40
    // = 160 below the first row, and the content height still counts five rows.
    EXPECT_EQ(mng().findWidget(kHudListEntry + 3), nullptr);
    EXPECT_EQ(mng().findWidget(kHudListEntry + 4)->y, 196 + 4 + 160);
    EXPECT_EQ(mng().findWidget(kHudListEntry + 4)->flags & 0xFFFF, 0x8300u);
    EXPECT_EQ(mng().listContentHeight, 200);
    const CTouchWidget* bar = mng().findWidget(kHudScrollBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x, 134);
    EXPECT_EQ(bar->height, 120);
    EXPECT_EQ(cursorTarget(), 0);

    roster.monsters[0] = hudtest::FakeRoster::Monster(6, 7006);
    roster.party[0] = hudtest::FakeRoster::Player(1);
    roster.names[1] = "Arle";
    const s32 monsters[] = {6, 100};
    lists.setSelectEntries(2, 2, monsters);
    text.log.clear();
    lists.drawSelectList(false);
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x200", "message 7006 at 67,220 font 2 colour 8",
                             "message 125 at 67,260 font 2 colour 8"}));
    // Id 3 is not in the party, so its row stays empty although its flag is 1, while the listed
    // player with flag 0 is drawn grey. The clear height of 80 comes from the two target rows
    // before.
    const s32 players[] = {1, 3};
    const s32 playerFlags[] = {0, 1};
    lists.setSelectFlags(2, true, playerFlags);
    lists.setSelectEntries(2, 1, players);
    text.log.clear();
    lists.drawSelectList(false);
    EXPECT_EQ(text.log, (Log{"clear 0 0,196 134x80", "text Arle at 67,220 font 2 colour 12"}));
}

TEST_F(SelectListTest, TouchingAnEntryMovesFirstAndConfirmsSecond)
{
    showCommands(3);
    // The decided id is left in place for both picks. The first finds another entry current, so it
    // moves there with a sound and returns -1; the second finds the same entry current and returns
    // its id silently.
    mng().decidedId = kHudListEntry + 2;
    EXPECT_EQ(lists.pickSelectList(false, nullptr, nullptr), -1);
    EXPECT_EQ(lists.getSelectIndex(), 2);
    EXPECT_EQ(lists.list.cursor, 2);
    EXPECT_EQ(roster.cursorSounds, 1);
    EXPECT_EQ(lists.pickSelectList(false, nullptr, nullptr), 9003);
    EXPECT_EQ(roster.cursorSounds, 1);
    mng().decidedId = kHudListEntry + 1;
    EXPECT_TRUE(lists.touchListEntry(true));
    // A widget id that is no list row must be refused and leave the selection on 9002.
    mng().decidedId = 15;
    EXPECT_FALSE(lists.touchListEntry(true));
    EXPECT_EQ(lists.getSelectedId(), 9002);
    // Three entries have indexes 0-2, so 3 is the first index out of range and yields -1 instead
    // of an id.
    lists.selectIndex = 3;
    EXPECT_EQ(lists.getSelectedId(), -1);
}

TEST_F(SelectListTest, ResetClearsTheIndexTopAndEntries)
{
    showCommands(5);
    lists.selectIndex = 3;
    mng().setListTop(80);
    // Hooks called while the list was being set up are dropped, so the check below sees only the
    // one made by the reset.
    hooks.clear();
    lists.resetSelectList();
    EXPECT_EQ(lists.selectIndex, 0);
    EXPECT_EQ(mng().listOffset, 0);
    EXPECT_EQ(mng().findWidget(kHudListEntry), nullptr);
    EXPECT_EQ(hooks, (std::vector<s32>{HudLists::kResetListHand}));
}

TEST_F(SelectListTest, SubListOpensScrollsAndCloses)
{
    lists.openSubList(10, 80, 300, 124, 400, true);
    lists.setSubListLayout(20, 2, 24);
    // The visible area is the frame less 2 points at the top and bottom: 80 + 2 = 82 and 124 - 4 =
    // 120. The bar stands 20 in from the right edge, at 10 + 300 - 20 = 290.
    EXPECT_EQ(mng().listY, 82);
    EXPECT_EQ(mng().listHeight, 120);
    EXPECT_EQ(mng().findWidget(kHudScrollBar)->x, 290);
    EXPECT_TRUE(lists.isTouchInSubList(true, 10, 80));
    // Last point inside: 10 + 300 - 1 and 80 + 124 - 1. One more in either direction is outside.
    EXPECT_TRUE(lists.isTouchInSubList(true, 309, 203));
    EXPECT_FALSE(lists.isTouchInSubList(true, 309, 204));
    EXPECT_FALSE(lists.isTouchInSubList(true, 10, 79));
    EXPECT_FALSE(lists.isTouchInSubList(true, 310, 80));
    EXPECT_FALSE(lists.isTouchInSubList(false, 20, 90));
    // The argument counts rows: 6 * 24 = 144 is the row's top, its bottom is 168, and 168 - 120
    // gives the 48.
    lists.scrollSubListTo(6);  // row top 144, visible 120: to 48 in steps of 16
    std::vector<s32> tops;
    for (int i = 0; i < 3; ++i) {
        lists.updateSubListScroll();
        tops.push_back(mng().listOffset);
    }
    EXPECT_EQ(tops, (std::vector<s32>{16, 32, 48}));
    text.log.clear();
    hooks.clear();
    lists.closeSubListIfOpen();
    EXPECT_EQ(lists.subList.open, 0);
    EXPECT_EQ(mng().findWidget(kHudSubListFrame), nullptr);
    EXPECT_EQ(text.log, (Log{"clear 0 0,80 480x560", "clear 0 0,60 480x40"}));
    EXPECT_EQ(hooks, (std::vector<s32>{HudLists::kDropItemHand}));
    text.log.clear();
    // A second close finds the list already shut and must not clear the screen area again.
    lists.closeSubListIfOpen();
    EXPECT_TRUE(text.log.empty());
}

// The list cursor stands on plane 2 over the select list's rows, and on plane 1 over the
// sub-list's entries (opened with the cursor, or touched).
TEST_F(SelectListTest, TheCursorPlaneOfEachList)
{
    showCommands(3);
    ASSERT_NE(mng().findWidget(kHudListCursor), nullptr);
    EXPECT_EQ(mng().findWidget(kHudListCursor)->bgPriority, 2);
    lists.selectListId(9002);
    EXPECT_EQ(mng().findWidget(kHudListCursor)->bgPriority, 2);

    // Opened while the select list's cursor exists, so the cursor has to change plane as well as
    // return to entry 0.
    lists.openSubList(10, 80, 300, 124, 400, true);
    ASSERT_NE(mng().findWidget(kHudListCursor), nullptr);
    EXPECT_EQ(cursorTarget(), 0);
    EXPECT_EQ(mng().findWidget(kHudListCursor)->bgPriority, 1);
    // The touch moves the cursor on to entry 2; the plane must stay that of the sub-list.
    mng().decidedId = kHudListEntry + 2;
    lists.touchListEntry(false);
    EXPECT_EQ(cursorTarget(), 2);
    EXPECT_EQ(mng().findWidget(kHudListCursor)->bgPriority, 1);
}

// Opening the sub-list again stops a scroll still under way: the next frames leave its top.
TEST_F(SelectListTest, ReopeningTheSubListStopsItsScroll)
{
    lists.openSubList(10, 80, 300, 124, 400, true);
    lists.setSubListLayout(20, 2, 24);
    lists.scrollSubListTo(6);  // to 48 in steps of 16
    lists.updateSubListScroll();
    ASSERT_EQ(mng().listOffset, 16);
    lists.openSubList(10, 80, 300, 124, 400, true);
    // The top is read after reopening, so the test doesn't depend on where that puts it. A scroll
    // still running would move it in the two updates that follow.
    const s32 top = mng().listOffset;
    lists.updateSubListScroll();
    lists.updateSubListScroll();
    EXPECT_EQ(mng().listOffset, top);
    EXPECT_EQ(lists.subListScroll.on, 0);
}

}  // namespace
