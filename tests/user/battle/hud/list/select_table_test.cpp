// Switching the select list's shown table: the table's own entries, as they were filled, are
// drawn anew; a table number outside 0-2 changes nothing.
#include <string>
#include <vector>

#include "tests/user/battle/hud/list/list_fixture.h"

namespace {

using hudtest::ListTest;
using Log = std::vector<std::string>;

// Fills the command and monster tables one after the other, then switches between them and reads
// the shown ids and the drawn text. Each table has to keep its entries while another is shown,
// because the switch redraws from what was stored and takes no ids itself.
TEST_F(ListTest, ASwitchedTableShowsItsOwnEntriesWithoutARefill)
{
    roster.monsters[0] = hudtest::FakeRoster::Monster(6, 7006);
    const s32 commands[] = {9001, 9002};
    const s32 flags[] = {1, 1};
    lists.setSelectFlags(2, false, flags);
    lists.setSelectEntries(2, 0, commands);
    const s32 monsters[] = {6};
    lists.setSelectEntries(1, 2, monsters);
    text.log.clear();

    lists.setSelectTable(0);
    EXPECT_EQ(lists.list.table, 0);
    EXPECT_EQ(shownIds(), (std::vector<s32>{9001, 9002}));
    Log rows;
    for (const std::string& l : text.log) {
        // Keeps only the row texts, so that the clearing of the old rows doesn't matter here.
        if (l.rfind("message ", 0) == 0) rows.push_back(l);
    }
    EXPECT_EQ(rows, (Log{"message 9001 at 67,220 font 0 colour 1", "message 9002 at 67,260 font 0 colour 1"}));

    lists.setSelectTable(2);
    EXPECT_EQ(shownIds(), (std::vector<s32>{6}));

    // The values just outside each end of the range; table 2 must stay shown and nothing may be
    // drawn.
    for (s8 outside : {static_cast<s8>(-1), static_cast<s8>(3)}) {
        text.log.clear();
        lists.setSelectTable(outside);
        EXPECT_EQ(lists.list.table, 2) << static_cast<int>(outside);
        EXPECT_TRUE(text.log.empty()) << static_cast<int>(outside);
    }
}

}  // namespace
