#include <gtest/gtest.h>

#include "tests/user/battle/command/command_doubles.h"
#include "user/battle/command/lists/battle_item_drawer.h"
#include "user/battle/command/lists/battle_magic_drawer.h"
#include "user/battle/command/lists/battle_sub_list_drawer.h"

namespace {

using btl::BattleItemDrawer;
using btl::CommandListHud;
using cmdtest::TestPlayer;

constexpr s32 kUp = CommandListHud::kPadUp, kDown = CommandListHud::kPadDown;
constexpr s32 kLeft = CommandListHud::kPadLeft, kRight = CommandListHud::kPadRight;

TEST(ItemPagePad, NavigationTable)
{
    // Six entries: the leading entry 0, then rows {1, 2}, {3, 4}, {5}.
    struct Row {
        s32 from, dir, to;
    };
    const Row rows[] = {
        {0, kDown, 1},  {1, kDown, 3},  {2, kDown, 4},  {4, kDown, 0},  {5, kDown, 0},  {3, kDown, 5},
        {0, kUp, 5},    {1, kUp, 0},    {2, kUp, 0},    {4, kUp, 2},    {5, kUp, 3},
        {0, kRight, 0}, {0, kLeft, 5},  {1, kRight, 2}, {2, kRight, 1}, {2, kLeft, 1},  {3, kLeft, 4},
        {5, kRight, 5},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(btl::navigateItemEntry(r.from, r.dir, 6), r.to) << r.from << " dir " << r.dir;
    }
    // Down from the second-to-last with five entries overshoots by one onto entry 0.
    EXPECT_EQ(btl::navigateItemEntry(3, kDown, 5), 0);
    EXPECT_EQ(btl::navigateItemEntry(0, kDown, 1), 0);  // only the leading entry
}

TEST(ItemPagePad, ScrollBringsTheEntryIntoView)
{
    // Three rows visible (124 / 40); at the top entries -1..3 count as visible.
    EXPECT_EQ(btl::itemListTopFor(3, 0, 124, 40, 12), 0);
    EXPECT_EQ(btl::itemListTopFor(5, 0, 124, 40, 12), 40);
    EXPECT_EQ(btl::itemListTopFor(8, 0, 124, 40, 12), 120);
    EXPECT_EQ(btl::itemListTopFor(1, 80, 124, 40, 12), 40);
    EXPECT_EQ(btl::itemListTopFor(2, 0, 0, 40, 12), 80);  // no region height counts as one row
}

class ItemDrawerTest : public ::testing::Test {
protected:
    ItemDrawerTest() : player(0, 0), drawer(services())
    {
        data.items[5001] = {};
        data.items[5002] = {};
        data.items[5061] = {};
        data.items[5003] = {true, false, true, false, 0};  // not for battle
        data.items[700] = {false, true, true, false, 0};
        data.items[701] = {false, true, true, false, 0};
        data.bag = {{5001, 3}, {5003, 1}, {5061, 1}, {5002, 0}, {700, 1}, {701, 2}};
        data.hands[0] = 702;
        data.items[702] = {false, true, false, false, 0};
        data.items[6000] = {false, true, false, false, 0};  // the bare hand
    }
    btl::CommandServices services()
    {
        btl::CommandServices s;
        s.lists = &lists;
        s.data = &data;
        s.body = &body;
        return s;
    }
    void frame()
    {
        drawer.clearFrame();
        drawer.update();
        lists.clearInput();
    }

    cmdtest::FakeListHud lists;
    cmdtest::FakeData data;
    cmdtest::FakeBody body;
    TestPlayer player;
    BattleItemDrawer drawer;
};

TEST_F(ItemDrawerTest, ItemPageListsBattleItemsUnderTheLeadingEntry)
{
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    // 5003 is not for battle, 5061 only for characters 1 and 14; an empty entry stays listed.
    EXPECT_EQ(drawer.itemCount(), 2);
    EXPECT_EQ(lists.widgets[0x10000], (std::vector<s32>{2, 62, 458, 40}));
    EXPECT_EQ(lists.widgets[0x10001], (std::vector<s32>{2, 102, 229, 40}));
    EXPECT_EQ(lists.widgets[0x10002], (std::vector<s32>{231, 102, 229, 40}));
    ASSERT_FALSE(lists.numbers.empty());
    EXPECT_EQ(lists.numbers.back().message, 0);
    EXPECT_EQ(lists.numbers.back().x, 231 + 205);
    EXPECT_EQ(lists.opened, (std::vector<s32>{0, 60, 480, 164, 80, 1}));
    EXPECT_EQ(drawer.selectAt(2), 5002);
    EXPECT_EQ(drawer.selectAt(0), 0);  // the leading entry holds no item

    drawer.setCharacter(14, &player);
    drawer.buildItemList(false);
    EXPECT_EQ(drawer.itemCount(), 3);

    // Keep: the cursor returns to the remembered item; a vanished item gives the leading entry.
    drawer.selectAt(3);
    drawer.buildItemList(true);
    EXPECT_EQ(lists.select, 3);
    EXPECT_EQ(lists.top, 80);
    data.bag.erase(data.bag.begin() + 3);
    drawer.buildItemList(true);
    EXPECT_EQ(lists.select, 0);
}

TEST_F(ItemDrawerTest, PadMovesTheCursorOnTheItemPage)
{
    drawer.setCharacter(14, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.pad = kLeft;
    frame();
    EXPECT_EQ(lists.select, 3);
    lists.pad = kUp;
    frame();
    EXPECT_EQ(lists.select, 1);
}

TEST_F(ItemDrawerTest, WeaponPageHandMode)
{
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;  // the leading entry opens the weapon page of the attacking hand
    frame();
    ASSERT_EQ(drawer.page(), BattleItemDrawer::kWeaponPage);
    EXPECT_TRUE(lists.weaponPage);
    EXPECT_EQ(drawer.listHand(), 0);
    EXPECT_EQ(drawer.weaponCount(), 3);  // 700, 701 and the empty entry
    EXPECT_EQ(drawer.weaponAt(2), -1);
    EXPECT_EQ(lists.hand, (std::vector<s32>{26, 74}));
    lists.sounds.clear();

    lists.cancelKey = true;  // into hand mode
    frame();
    EXPECT_TRUE(drawer.isHandMode());
    EXPECT_EQ(drawer.getSelectedId(), 0);
    EXPECT_EQ(lists.sounds, (std::vector<s32>{btl::CommandSounds::kBack}));
    lists.pad = kLeft;  // already on the first hand: nothing
    frame();
    frame();
    EXPECT_EQ(drawer.listHand(), 0);
    lists.pad = kRight;  // picks the second hand, whose list shows the next frame
    frame();
    EXPECT_EQ(drawer.listHand(), 0);
    frame();
    EXPECT_EQ(drawer.listHand(), 1);
    EXPECT_EQ(drawer.bandHand(), 1);
    EXPECT_EQ(drawer.weaponCount(), 2);  // the empty second hand has no empty entry
    EXPECT_EQ(lists.hand, (std::vector<s32>{255, 74}));
    lists.confirmRelease = true;  // back to the list
    frame();
    EXPECT_FALSE(drawer.isHandMode());
    ASSERT_FALSE(lists.sounds.empty());
    EXPECT_EQ(lists.sounds.back(), btl::CommandSounds::kConfirm);

    // Equipping an entry records the change on the fighter.
    lists.select = 1;
    lists.confirm = true;
    frame();
    EXPECT_TRUE(drawer.isWeaponEquipped());
    EXPECT_EQ(body.weaponChanges, (std::vector<std::pair<s32, s32>>{{1, 701}}));
}

TEST_F(ItemDrawerTest, TheHeldWeaponIsUsableOnlyWhenItsRecordAllowsIt)
{
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    lists.sounds.clear();
    lists.chosen = 44;  // the hand whose list is shown
    frame();
    EXPECT_FALSE(drawer.isEquippedWeaponChosen());
    EXPECT_EQ(lists.sounds, (std::vector<s32>{btl::CommandSounds::kRefuse}));
    data.items[702].battleUsable = true;
    lists.chosen = 44;
    frame();
    EXPECT_TRUE(drawer.isEquippedWeaponChosen());
    EXPECT_TRUE(drawer.reopenOnWeaponPage());
    EXPECT_EQ(drawer.chosenHand(), 0);

    // Back leaves for the item page at the switch.
    lists.back = true;
    frame();
    EXPECT_TRUE(drawer.isBackRequested());
    drawer.switchToReserved();
    EXPECT_EQ(drawer.page(), BattleItemDrawer::kItemPage);
    EXPECT_FALSE(lists.weaponPage);
}

// The weapon page's compare line on the lower screen (canvas 1, y 236): both labels and the
// current values; for a value that would change, marker 208 and the new value, colour 4
// when higher, 3 when lower. It follows the list cursor, hides in hand mode and beyond the
// list, and leaves with the page.
TEST_F(ItemDrawerTest, CompareLineFollowsTheCursorAndShowsOnlyChangingValues)
{
    data.values[0] = 40;
    data.values[1] = 12;
    data.previews[700] = {55, 12};  // more attack, same defence
    data.previews[701] = {30, 9};   // both lower
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.page(), BattleItemDrawer::kWeaponPage);
    EXPECT_EQ(drawer.comparedEntry(), 0);
    EXPECT_EQ(data.comparedHand, 0);
    EXPECT_EQ(lists.lines, (std::vector<std::string>{
                               "clear 1 8,236 480x16",
                               "message 158 on 1 at 8,236 origin 0xA colour 1",
                               "text ' 40' on 1 at 104,236 origin 0x22 colour 1",
                               "message 208 on 1 at 112,236 origin 0x12 colour 1",
                               "text ' 55' on 1 at 120,236 origin 0xA colour 4",
                               "message 159 on 1 at 200,236 origin 0xA colour 1",
                               "text ' 12' on 1 at 296,236 origin 0x22 colour 1",
                           }));

    lists.lines.clear();
    frame();
    EXPECT_TRUE(lists.lines.empty()) << "drawn once, not every frame";

    lists.select = 1;
    frame();
    EXPECT_EQ(drawer.comparedEntry(), 1);
    ASSERT_EQ(lists.lines.size(), 9u);
    EXPECT_EQ(lists.lines[4], "text ' 30' on 1 at 120,236 origin 0xA colour 3");
    EXPECT_EQ(lists.lines[8], "text '  9' on 1 at 312,236 origin 0xA colour 3");

    lists.lines.clear();
    lists.select = 2;  // the empty entry: the hand emptied, values as now
    frame();
    EXPECT_EQ(lists.lines.size(), 5u);

    lists.lines.clear();
    lists.cancelKey = true;  // hand mode hides the line
    frame();
    EXPECT_EQ(drawer.comparedEntry(), -1);
    EXPECT_EQ(lists.lines, (std::vector<std::string>{"clear 1 8,236 384x16"}));

    lists.confirmRelease = true;  // back in the list: entry 0 again
    frame();
    EXPECT_EQ(drawer.comparedEntry(), 0);

    lists.lines.clear();
    lists.back = true;  // leaving clears the line and the hand band
    frame();
    EXPECT_EQ(lists.lines, (std::vector<std::string>{"clear 1 8,236 384x16", "clear 0 0,60 480x40"}));
}

// The hand band: on opening both headings (1167 and 1168 at y 78) and the names of what the
// hands hold (at y 80; 6000 for an empty hand) are drawn; afterwards only an entry whose name
// changed is drawn again, over its cleared place; leaving and opening again draws all four.
TEST_F(ItemDrawerTest, HandBandDrawsEachEntryOnceAndThenOnlyWhatChanged)
{
    auto band = [this] {
        std::vector<std::vector<s32>> out;
        for (const cmdtest::FakeListHud::Text& t : lists.texts) {
            if (t.y == 78 || t.y == 80) out.push_back({t.message, t.x, t.y, static_cast<s32>(t.origin), t.colour});
        }
        lists.texts.clear();
        return out;
    };
    const std::vector<std::vector<s32>> opened = {
        {1167, 26, 78, 0x10C, 1}, {1168, 255, 78, 0x10C, 1}, {10702, 26, 80, 0x49, 1}, {16000, 255, 80, 0x49, 1}};
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.page(), BattleItemDrawer::kWeaponPage);
    EXPECT_EQ(band(), opened);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(band().empty()) << "nothing changed: nothing drawn";

    lists.lines.clear();
    data.hands[1] = 700;  // the second hand now holds a weapon
    frame();
    EXPECT_EQ(band(), (std::vector<std::vector<s32>>{{10700, 255, 80, 0x49, 1}}));
    EXPECT_EQ(lists.lines, (std::vector<std::string>{"clear 0 255,80 200x16"}));

    lists.cancelKey = true;  // hand mode redraws nothing
    frame();
    EXPECT_TRUE(band().empty());

    lists.back = true;  // leave, then open the page again
    frame();
    drawer.switchToReserved();
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.page(), BattleItemDrawer::kWeaponPage);
    EXPECT_EQ(band(), (std::vector<std::vector<s32>>{{1167, 26, 78, 0x10C, 1}, {1168, 255, 78, 0x10C, 1},
                                                      {10702, 26, 80, 0x49, 1}, {10700, 255, 80, 0x49, 1}}));
}

TEST_F(ItemDrawerTest, AHandItemWithoutARecordIsFatal)
{
    data.items.erase(6000);
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    EXPECT_DEATH(frame(), "Not Find Equip Item. ID:6000");
}

TEST(ItemDrawerDeathTest, SwitchingWithoutAReservedPageIsFatal)
{
    cmdtest::FakeListHud lists;
    btl::CommandServices s;
    s.lists = &lists;
    BattleItemDrawer drawer(s);
    EXPECT_DEATH(drawer.switchToReserved(), "not reserve next Menu");
    EXPECT_DEATH(drawer.setCharacter(0, nullptr), "Can't Setting Player");
}

class MagicDrawerTest : public ::testing::Test {
protected:
    MagicDrawerTest() : player(0, 0), drawer(services())
    {
        data.spells = {{301, 0}, {302, 0}, {311, 1}, {312, 1}};
        data.costs = {{301, 30}, {302, 40}, {311, 10}, {312, 5}};
        data.books[0] = {301, 399, 302};  // 399 has no magic record
        data.books[1] = {311, 312};
        drawer.setPlayer(&player);
    }
    btl::CommandServices services()
    {
        btl::CommandServices s;
        s.lists = &lists;
        s.data = &data;
        return s;
    }
    cmdtest::FakeListHud lists;
    cmdtest::FakeData data;
    TestPlayer player;
    btl::BattleMagicDrawer drawer;
};

TEST_F(MagicDrawerTest, BothBooksListFollowsTheLearnedAbilities)
{
    drawer.open(4, 0, true, false);
    EXPECT_EQ(drawer.count(), 0);
    EXPECT_EQ(lists.opened[4], 0);
    EXPECT_EQ(drawer.selectAt(0), -1);

    data.learned = {6, 5};
    drawer.open(4, 0, true, false);
    ASSERT_EQ(drawer.count(), 4);
    EXPECT_EQ(drawer.selectAt(2), 311);  // book 1 follows book 0's listed spells
    EXPECT_EQ(drawer.selectAt(4), -1);   // past the list: refused
    EXPECT_EQ(lists.widgets[0x10002], (std::vector<s32>{307, 62, 153, 40}));
    EXPECT_EQ(lists.widgets[0x10003], (std::vector<s32>{2, 102, 153, 40}));
    EXPECT_EQ(lists.opened[4], 80);
    EXPECT_EQ(lists.layout, (std::vector<s32>{4, 3, 40}));

    // The cursor is remembered per list.
    drawer.selectAt(3);
    drawer.open(4, 0, true, true);
    EXPECT_EQ(lists.select, 3);
    EXPECT_EQ(drawer.getCursorSpell(), 312);
}

TEST_F(MagicDrawerTest, PairRuleWeighsBothCostsAgainstTheCurrentMp)
{
    data.learned = {6};
    data.mp = 70;
    drawer.open(4, 301, true, false);
    EXPECT_EQ(drawer.getFirstSpellMpCost(), 30);
    EXPECT_TRUE(drawer.isPairAllowed(302));  // 30 + 40 = 70
    data.mp = 69;
    EXPECT_FALSE(drawer.isPairAllowed(302));
    EXPECT_TRUE(drawer.isPairAllowed(301));
    EXPECT_FALSE(drawer.isPairAllowed(0));
    EXPECT_FALSE(drawer.isPairAllowed(399));  // no record
    drawer.selectAt(1);
    EXPECT_FALSE(drawer.isCursorSpellUsable());

    // Losing MP regreys the entries at once; unchanged MP draws nothing.
    lists.texts.clear();
    drawer.refreshColours();
    ASSERT_EQ(lists.texts.size(), 2u);
    EXPECT_EQ(lists.texts[0].colour, 1);
    EXPECT_EQ(lists.texts[1].colour, 12);
    lists.texts.clear();
    drawer.refreshColours();
    EXPECT_TRUE(lists.texts.empty());
}

// A list opens on its first spell; a single list and a second-spell list each remember their
// own last spell, and reopening on it scrolls by whole rows of three once it is past index 1.
TEST_F(MagicDrawerTest, EachListRemembersItsOwnSpellAndScrollsToItsRow)
{
    data.books[2] = {501, 502, 503, 504, 505, 506, 507};
    for (s32 spell = 501; spell <= 507; ++spell) data.spells[spell] = 0;
    drawer.open(2, 0, true, false);
    EXPECT_EQ(drawer.getCursorSpell(), 501);

    const struct {
        s32 index, top;
    } rows[] = {{1, -1}, {2, 0}, {5, 40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        drawer.open(2, 0, true, false);
        drawer.selectAt(row.index);
        drawer.open(2, 501, true, false);  // the second-spell list forgets only its own
        EXPECT_EQ(drawer.getCursorSpell(), 501);
        lists.top = -1;
        drawer.open(2, 0, true, true);
        EXPECT_EQ(drawer.getCursorSpell(), 501 + row.index);
        EXPECT_EQ(lists.select, row.index);
        EXPECT_EQ(lists.top, row.top);
    }
}

// The names are drawn again when a watched condition (4, 5 or 12) comes or goes, and not for
// any other.
TEST_F(MagicDrawerTest, AWatchedConditionRedrawsTheNames)
{
    data.learned = {6};
    const struct {
        s32 condition;
        size_t redrawn;
    } cases[] = {{4, 2}, {5, 2}, {12, 2}, {13, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        player.conditions.clearAll();
        drawer.open(4, 0, true, false);
        lists.texts.clear();
        player.conditions.set(c.condition);
        drawer.refreshColours();
        EXPECT_EQ(lists.texts.size(), c.redrawn);
        lists.texts.clear();
        player.conditions.clear(c.condition);
        drawer.refreshColours();
        EXPECT_EQ(lists.texts.size(), c.redrawn) << "and when it goes";
    }
}

TEST(MagicDrawerDeathTest, AnUnknownListTypeIsFatal)
{
    EXPECT_DEATH(btl::BattleMagicDrawer::bookOfListType(5), "Invalid Regist Type\\. \\[ 5 \\]");
}

TEST(SubListDrawer, KindsFromTheBagAndTheSongBook)
{
    cmdtest::FakeListHud lists;
    cmdtest::FakeData data;
    cmdtest::FakeBattle battle;
    btl::CommandServices s;
    s.lists = &lists;
    s.data = &data;
    s.battle = &battle;
    TestPlayer player(0, 0);
    data.items[5001] = {true, false, true, false, 0x82};
    data.items[5002] = {true, false, true, false, 0x42};
    data.items[700] = {false, true, true, true, 0};
    data.bag = {{5001, 2}, {700, 1}, {5002, 4}};
    battle.partyCount = 3;
    btl::BattleSubListDrawer list(s);
    list.init(&player);
    list.collect(btl::BattleSubListDrawer::kKind3);
    list.buildList(btl::BattleSubListDrawer::kKind3, false);
    ASSERT_EQ(list.count(), 1);
    ASSERT_FALSE(lists.texts.empty());
    EXPECT_EQ(lists.texts[0].colour, 12);  // 2 pieces for 3 members
    EXPECT_EQ(lists.opened[4], 40) << "one entry still takes a whole row";
    list.collect(btl::BattleSubListDrawer::kThrow);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.selectAt(0), 700);
    list.collect(btl::BattleSubListDrawer::kKind2);
    EXPECT_EQ(list.selectAt(0), 5002);

    // Songs: only spells with records are listed, and an index past them is refused.
    data.spells = {{401, 3}, {403, 3}};
    data.books[3] = {401, 402, 403};
    data.unusable = {403};
    list.buildSongList(false);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(lists.texts[1].colour, 12);
    EXPECT_EQ(list.selectAt(1), 403);
    EXPECT_EQ(list.selectAt(2), 0);
}


// The first placed entry is the selection; the list takes half as many rows as entries,
// rounded up; a kept selection brings its row of two to the top once it is past index 1.
TEST(SubListDrawer, FirstEntrySelectedRowsRoundedUpAndAKeptEntryScrolledToItsRow)
{
    cmdtest::FakeListHud lists;
    cmdtest::FakeData data;
    cmdtest::FakeBattle battle;
    btl::CommandServices s;
    s.lists = &lists;
    s.data = &data;
    s.battle = &battle;
    TestPlayer player(0, 0);
    for (s32 id = 5101; id <= 5105; ++id) {
        data.items[id] = {true, false, true, false, 0x42};
        data.bag.push_back({id, 1});
    }
    btl::BattleSubListDrawer list(s);
    list.init(&player);
    list.collect(btl::BattleSubListDrawer::kKind2);
    list.buildList(btl::BattleSubListDrawer::kKind2, false);
    EXPECT_EQ(list.getSelectedId(), 5101);
    EXPECT_EQ(lists.opened[4], 120) << "five entries take three rows";

    const struct {
        s32 index, top;
    } rows[] = {{1, -1}, {2, 40}, {3, 40}, {4, 80}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        list.buildList(btl::BattleSubListDrawer::kKind2, false);
        list.selectAt(row.index);
        lists.top = -1;
        list.buildList(btl::BattleSubListDrawer::kKind2, true);
        EXPECT_EQ(list.getSelectedId(), 5101 + row.index);
        EXPECT_EQ(lists.select, row.index);
        EXPECT_EQ(lists.top, row.top);
    }

    data.spells = {{401, 3}, {402, 3}, {403, 3}};
    data.books[3] = {401, 402, 403};
    list.buildSongList(false);
    EXPECT_EQ(list.getSelectedId(), 401);
    EXPECT_EQ(lists.opened[4], 80) << "three songs take two rows";
}

// Reopening the item page on a kept item scrolls that item's row to the top: the leading
// entry has row 0 to itself, so entry i (i >= 1) sits on row (i - 1) / 2 + 1; kept on the
// leading entry, the list does not scroll.
TEST_F(ItemDrawerTest, AKeptItemScrollsItsRowUnderTheLeadingEntryToTheTop)
{
    data.bag.clear();
    for (s32 id = 5101; id <= 5105; ++id) {
        data.items[id] = {};
        data.bag.push_back({id, 1});
    }
    drawer.setCharacter(3, &player);
    const struct {
        s32 index, top;
    } rows[] = {{0, -1}, {1, 40}, {2, 40}, {3, 80}, {4, 80}, {5, 120}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        drawer.buildItemList(false);
        drawer.selectAt(row.index);
        lists.top = -1;
        drawer.buildItemList(true);
        EXPECT_EQ(lists.select, row.index);
        EXPECT_EQ(lists.top, row.top);
    }
}

// The leading entry opens the weapon page on the attacking hand's list, the hand cursor on
// that hand; a fighter without an attacking hand (-1) gets the first hand's.
TEST_F(ItemDrawerTest, TheLeadingEntryOpensTheAttackingHandsList)
{
    const struct {
        s32 attackHand, listHand;
        std::vector<s32> cursor;
    } cases[] = {{-1, 0, {26, 74}}, {0, 0, {26, 74}}, {1, 1, {255, 74}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attackHand);
        body.hand = c.attackHand;
        drawer.setCharacter(3, &player);
        drawer.buildItemList(false);
        lists.select = 0;
        lists.confirm = true;
        frame();
        ASSERT_EQ(drawer.page(), BattleItemDrawer::kWeaponPage);
        EXPECT_EQ(drawer.listHand(), c.listHand);
        EXPECT_EQ(drawer.bandHand(), c.listHand);
        EXPECT_EQ(lists.hand, c.cursor);
        drawer.close();
    }
}

// A hand's weapon list: the bag's weapons in bag order that the hand can take, leaving out
// those with no piece left and the one the hand holds, then an empty entry when the hand holds
// something; two a row from y 102, in a band at (0, 100) 480 x 124 without the list cursor,
// as many rows as half the entries rounded up.
TEST_F(ItemDrawerTest, AHandsWeaponListLeavesOutSpentAndHeldWeapons)
{
    data.items[703] = {false, true, true, false, 0};
    data.bag = {{700, 0}, {702, 1}, {701, 2}, {5001, 3}, {703, 1}};
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.listHand(), 0);
    ASSERT_EQ(drawer.weaponCount(), 3);
    EXPECT_EQ(drawer.weaponAt(0), 701);
    EXPECT_EQ(drawer.weaponAt(1), 703);
    EXPECT_EQ(drawer.weaponAt(2), -1);
    EXPECT_EQ(lists.opened, (std::vector<s32>{0, 100, 480, 124, 80, 0}));
    EXPECT_EQ(lists.layout, (std::vector<s32>{3, 2, 40}));
    EXPECT_EQ(lists.widgets[0x10001], (std::vector<s32>{231, 102, 229, 40}));
    EXPECT_EQ(lists.widgets[0x10002], (std::vector<s32>{2, 142, 229, 40}));

    lists.chosen = 45;  // the empty second hand: 702 is listed for it, and there is no empty entry
    frame();
    ASSERT_EQ(drawer.listHand(), 1);
    ASSERT_EQ(drawer.weaponCount(), 3);
    EXPECT_EQ(drawer.weaponAt(0), 702);
    EXPECT_EQ(drawer.weaponAt(2), 703);
    EXPECT_EQ(lists.opened, (std::vector<s32>{0, 100, 480, 124, 80, 0}));

    data.bag = {{701, 2}};
    lists.chosen = 44;
    frame();
    lists.chosen = 45;  // one weapon for the empty hand still takes a whole row
    frame();
    ASSERT_EQ(drawer.weaponCount(), 1);
    EXPECT_EQ(lists.opened[4], 40);
}

// Using the held weapon of the second hand as an item: the confirm sound, the hand remembered
// for reopening; back from the page plays the back sound.
TEST_F(ItemDrawerTest, UsingTheSecondHandsWeaponRemembersThatHand)
{
    data.hands[1] = 700;
    body.hand = 1;
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.listHand(), 1);
    lists.sounds.clear();
    lists.chosen = 45;
    frame();
    EXPECT_TRUE(drawer.isEquippedWeaponChosen());
    EXPECT_TRUE(drawer.isEntryChosen());
    EXPECT_EQ(drawer.chosenHand(), 1);
    EXPECT_EQ(lists.sounds, (std::vector<s32>{btl::CommandSounds::kConfirm}));
    lists.sounds.clear();
    lists.back = true;
    frame();
    EXPECT_TRUE(drawer.isBackRequested());
    EXPECT_EQ(lists.sounds, (std::vector<s32>{btl::CommandSounds::kBack}));
}

// The empty entry empties the hand (-1) and reports a weapon equipped; a weapon whose last
// piece went after the list was built is not equipped.
TEST_F(ItemDrawerTest, TheEmptyEntryEmptiesTheHandAndASpentWeaponIsNotEquipped)
{
    drawer.setCharacter(3, &player);
    drawer.buildItemList(false);
    lists.select = 0;
    lists.confirm = true;
    frame();
    ASSERT_EQ(drawer.weaponCount(), 3);  // 700, 701 and the empty entry
    ASSERT_EQ(drawer.weaponAt(0), 700);
    for (auto& entry : data.bag) {
        if (entry.first == 700) entry.second = 0;
    }
    lists.select = 0;
    lists.confirm = true;
    frame();
    EXPECT_FALSE(drawer.isWeaponEquipped());
    EXPECT_TRUE(body.weaponChanges.empty());
    lists.select = 2;
    lists.confirm = true;
    frame();
    EXPECT_TRUE(drawer.isWeaponEquipped());
    EXPECT_EQ(body.weaponChanges, (std::vector<std::pair<s32, s32>>{{0, -1}}));
}

// List types 0-3 show books 1, 0, 2 and 6; each entry's widget takes its column's width
// (153, 152, 153).
TEST_F(MagicDrawerTest, EachListTypeShowsItsBookInColumnsOfTheirOwnWidths)
{
    data.books = {{1, {101, 102, 103}}, {0, {301, 302}}, {2, {201}}, {6, {601, 602}}};
    data.spells = {{101, 0}, {102, 0}, {103, 0}, {301, 0}, {302, 0}, {201, 0}, {601, 0}, {602, 0}};
    const struct {
        s32 listType, firstSpell, count;
    } cases[] = {{0, 101, 3}, {1, 301, 2}, {2, 201, 1}, {3, 601, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listType);
        drawer.open(c.listType, 0, true, false);
        EXPECT_EQ(drawer.count(), c.count);
        EXPECT_EQ(drawer.getCursorSpell(), c.firstSpell);
        EXPECT_EQ(drawer.selectAt(0), c.firstSpell);
    }
    drawer.open(0, 0, true, false);
    EXPECT_EQ(lists.widgets[0x10000], (std::vector<s32>{2, 62, 153, 40}));
    EXPECT_EQ(lists.widgets[0x10001], (std::vector<s32>{155, 62, 152, 40}));
    EXPECT_EQ(lists.widgets[0x10002], (std::vector<s32>{307, 62, 153, 40}));
}

// A spell is usable only when the fighter may use it now as well as cast it: one the fighter
// may not use now is grey and refused under the cursor.
TEST(MagicDrawerUse, ASpellTheFighterMayNotUseNowIsGrey)
{
    struct Data : cmdtest::FakeData {
        bool canUseItem(const btl::BattlePlayer&, s32 id) const override { return id != 302; }
    } data;
    cmdtest::FakeListHud lists;
    btl::CommandServices s;
    s.lists = &lists;
    s.data = &data;
    TestPlayer player(0, 0);
    btl::BattleMagicDrawer drawer(s);
    drawer.setPlayer(&player);
    data.spells = {{301, 0}, {302, 0}};
    data.books[2] = {301, 302};
    drawer.open(2, 0, true, false);
    ASSERT_EQ(lists.texts.size(), 2u);
    EXPECT_EQ(lists.texts[0].colour, 1);
    EXPECT_EQ(lists.texts[1].colour, 12);
    drawer.selectAt(1);
    EXPECT_FALSE(drawer.isCursorSpellUsable());
    drawer.selectAt(0);
    EXPECT_TRUE(drawer.isCursorSpellUsable());
}

// The throwing list takes only weapons with the throwing mark: a consumable marked for
// throwing is not listed.
TEST(SubListDrawer, OnlyWeaponsAreThrown)
{
    cmdtest::FakeListHud lists;
    cmdtest::FakeData data;
    btl::CommandServices s;
    s.lists = &lists;
    s.data = &data;
    TestPlayer player(0, 0);
    data.items[5001] = {true, false, true, true, 2};
    data.items[700] = {false, true, true, true, 0};
    data.items[701] = {false, true, true, false, 0};
    data.bag = {{5001, 1}, {701, 1}, {700, 2}};
    btl::BattleSubListDrawer list(s);
    list.init(&player);
    list.collect(btl::BattleSubListDrawer::kThrow);
    list.buildList(btl::BattleSubListDrawer::kThrow, false);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.selectAt(0), 700);
    EXPECT_EQ(lists.layout, (std::vector<s32>{1, 2, 40}));
}

// Opening a list without keeping forgets its remembered spell: a later kept opening starts on
// the first entry again.
TEST_F(MagicDrawerTest, AnOpeningWithoutKeepForgetsTheRememberedSpell)
{
    data.books[2] = {501, 502, 503, 504};
    for (s32 spell = 501; spell <= 504; ++spell) data.spells[spell] = 0;
    drawer.open(2, 0, true, false);
    drawer.selectAt(2);
    drawer.open(2, 0, true, true);
    ASSERT_EQ(drawer.getCursorSpell(), 503);
    ASSERT_EQ(lists.select, 2);

    drawer.open(2, 0, true, false);
    lists.select = -1;
    drawer.open(2, 0, true, true);
    EXPECT_EQ(drawer.getCursorSpell(), 501);
    EXPECT_EQ(lists.select, 0);
}

}  // namespace
