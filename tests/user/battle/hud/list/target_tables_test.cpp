// Target tables: who is listed, and a rebuild after a fighter leaves keeping the cursor on
// the same id.
#include <string>
#include <vector>

#include "tests/user/battle/hud/list/list_fixture.h"

namespace {

using namespace btl;
using hudtest::FakeRoster;
using hudtest::ListTest;
using Ids = std::vector<s32>;

// Builds monster and player target lists from a fake roster and compares the ids shown. The tests
// then change the roster and call a refresh, which rebuilds when the number of targets has
// changed, and check where the cursor, the select index and the list top end up. The setup leaves
// monster slot 2 unfilled and gives slot 4 a fighter that is not to be listed, so entry indexes
// differ from slots.
class TargetTablesTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        roster.monsters[0] = FakeRoster::Monster(5, 7005);
        roster.monsters[1] = FakeRoster::Monster(6, 7006);
        roster.monsters[3] = FakeRoster::Monster(8, 7008);
        roster.monsters[4] = FakeRoster::Monster(9, 7009, false);
    }
};

TEST_F(TargetTablesTest, MonsterRebuildKeepsTheCursorOnTheSameId)
{
    lists.setMonsterTargets(true);
    EXPECT_EQ(shownIds(), (Ids{5, 6, 8, 100}));
    EXPECT_EQ(lists.list.table, 2);
    EXPECT_EQ(lists.list.pages[2], 2);
    lists.refreshSelectList(8, true);
    EXPECT_EQ(lists.getSelectIndex(), 2);
    EXPECT_EQ(mng().listOffset, 80);

    text.log.clear();
    // The refresh compares counts: with four entries before and after, it returns without drawing.
    lists.refreshMonsterTargets(8);
    EXPECT_TRUE(text.log.empty()) << "same count: nothing rebuilt";

    roster.monsters[0].alive = false;
    lists.refreshMonsterTargets(8);
    // With monster 5 gone, id 8 moves from index 2 to 1, and the list top follows from 80 to 1 *
    // 40 = 40 at once, without a scroll.
    EXPECT_EQ(shownIds(), (Ids{6, 8, 100}));
    EXPECT_EQ(lists.list.cursor, 1);
    EXPECT_EQ(lists.getSelectIndex(), 1);
    EXPECT_EQ(cursorTarget(), 1);
    EXPECT_EQ(mng().listOffset, 40);
    EXPECT_EQ(lists.list.scroll.on, 0);
    EXPECT_FALSE(text.log.empty());

    roster.monsters[3].alive = false;
    lists.refreshMonsterTargets(8);
    EXPECT_EQ(shownIds(), (Ids{6, 100}));
    EXPECT_EQ(lists.getSelectIndex(), 0) << "the id left: entry 0";
    EXPECT_EQ(mng().listOffset, 0);
}

TEST_F(TargetTablesTest, AnAllOnlyListIgnoresRefreshesUntilATableIsSet)
{
    lists.setMonsterTargets(false);
    lists.setAllOnlyTarget(2);
    EXPECT_EQ(shownIds(), (Ids{100}));
    EXPECT_EQ(lists.targetLock, 1);
    // This changes the number of living monsters, which would cause a rebuild if the lock were not
    // set.
    roster.monsters[0].alive = false;
    lists.refreshMonsterTargets(6);
    EXPECT_EQ(shownIds(), (Ids{100}));
    lists.setMonsterTargets(false);
    EXPECT_EQ(lists.targetLock, 0);
    EXPECT_EQ(shownIds(), (Ids{6, 8}));
}

TEST_F(TargetTablesTest, PlayerTargetsByPresenceFlagIdAndMask)
{
    roster.party[0] = FakeRoster::Player(0);
    roster.party[1] = FakeRoster::Player(1, false);
    roster.party[2] = FakeRoster::Player(2, true, true);  // battle flag 21
    roster.party[3] = FakeRoster::Player(3);
    roster.party[4] = FakeRoster::Player(4);
    // Player 2 is left out of each case by the battle flag, and player 1 drops out when only
    // present members count. The mask goes by party slot: {1, 0, 1, 1, 0} leaves 0 and 3, and
    // "all" is added after them.
    const struct {
        bool presentOnly;
        s32 onlyId;
        bool withAll;
        s32 mask[5];
        Ids ids;
    } cases[] = {
        {false, -1, false, {1, 1, 1, 1, 1}, {0, 1, 3, 4}},
        {true, -1, true, {1, 1, 1, 1, 1}, {0, 3, 4, 100}},
        {false, 1, false, {1, 1, 1, 1, 1}, {1}},
        {true, 1, false, {1, 1, 1, 1, 1}, {}},
        {false, -1, true, {1, 0, 1, 1, 0}, {0, 3, 100}},
    };
    for (const auto& c : cases) {
        // The mask has to be in place first, as the list is built by the next call.
        lists.setPlayerTargetMask(c.mask);
        lists.setPlayerTargets(c.presentOnly, c.onlyId, c.withAll);
        EXPECT_EQ(shownIds(), c.ids) << c.presentOnly << " " << c.onlyId << " " << c.withAll;
        EXPECT_EQ(lists.list.table, 1);
    }
}

TEST_F(TargetTablesTest, PlayerRebuildKeepsTheRememberedSelectionAndTop)
{
    for (s32 i = 0; i < 5; ++i) roster.party[i] = FakeRoster::Player(i);
    lists.setPlayerTargets(false, -1, false);
    lists.drawSelectList(false);
    lists.selectListId(3);
    mng().setListTop(40);
    // Five targets become four, so the unforced refresh below does rebuild. Id 3 moves from index
    // 3 to 2.
    roster.party[1].untargetable = true;
    lists.refreshPlayerTargets(0, false);
    EXPECT_EQ(shownIds(), (Ids{0, 2, 3, 4}));
    EXPECT_EQ(lists.getSelectIndex(), 0) << "selectIndex follows the given id";
    EXPECT_EQ(lists.list.cursor, 2) << "the list cursor returns to the remembered id";
    EXPECT_EQ(mng().listOffset, 40);

    text.log.clear();
    // The count is unchanged and no redraw is forced, so nothing is drawn; passing true below
    // draws the same four again.
    lists.refreshPlayerTargets(0, false);
    EXPECT_TRUE(text.log.empty());
    lists.refreshPlayerTargets(4, true);
    EXPECT_FALSE(text.log.empty());
    EXPECT_EQ(lists.getSelectIndex(), 3);
}

}  // namespace
