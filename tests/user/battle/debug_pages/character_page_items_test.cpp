// The battle's "CHARACTER" page over a written item table: B on its line puts 99 of every item
// whose id lies in 5000-8399 into the party's bag, of every category, and nothing of the ids
// just outside the range.
#include <gtest/gtest.h>

#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/item/data/item_fixture.h"
#include "user/battle/debug_pages/battle_pages.h"
#include "user/item/data/item_bag.h"
#include "user/state/param/game_parameter.h"

namespace {

using debug::IDGPad;
using itemtest::Item;

class CharacterPageItemsTest : public itemtest::ItemTableTest {
protected:
    void SetUp() override
    {
        itemtest::ItemTableTest::SetUp();
        gpGetGameParameter()->initialize();
        // Ids on both sides of each end of the range, one of each category inside it.
        categories[0] = {Item(0, 4999), Item(0, 5000), Item(0, 5001)};
        categories[1] = {Item(2, 6020)};
        categories[2] = {Item(24, 8399), Item(24, 8400)};
        categories[3] = {Item(28, 7005), Item(28, 9001)};
        loadItems();
    }
    ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
    s32 count(u16 id) { return bag().find(id) ? bag().find(id)->count : 0; }
    s32 importantCount(u16 id) { return bag().findImportant(id) ? bag().findImportant(id)->count : 0; }
    void press(s32 line, u32 button)
    {
        dgtest::ScriptPad pad;
        pad.press(button);
        page.input(line, &pad);
    }

    btl::BattleCharacterDebugMenu page{nullptr};
};

TEST_F(CharacterPageItemsTest, BFillsTheBagWithEveryItemOfTheRangeAndNoneOutside)
{
    bag().add(5001, 4);
    press(0, IDGPad::kButtonRight);
    EXPECT_EQ(count(5000), 0) << "only B fills the bag";
    EXPECT_EQ(count(5001), 4);

    press(0, IDGPad::kButtonDecide);
    EXPECT_EQ(count(5000), 99);
    EXPECT_EQ(count(5001), 99) << "the count held is topped up to 99";
    EXPECT_EQ(count(6020), 99);
    EXPECT_EQ(count(8399), 99);
    EXPECT_EQ(importantCount(7005), 99);
    EXPECT_EQ(count(4999), 0);
    EXPECT_EQ(count(8400), 0);
    EXPECT_EQ(importantCount(9001), 0);
}

}  // namespace
