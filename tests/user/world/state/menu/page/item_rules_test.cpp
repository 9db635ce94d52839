// The items page's rules over the bag: the three arrangement orders, the sort by signed
// keys, the drag's exchange of whole entries, and the table of field-acting items.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "user/world/state/user/menu/page/item/field_items.h"
#include "user/world/state/user/menu/page/item/item_arrange.h"

namespace {

using namespace itemtest;
using world::ArrangeRecord;

// Inherits the table fixture, so each test begins with the item table loaded and both bag lists
// empty. The helpers below then write entries directly, which lets a test set up states such as
// holes or counts above the limit.
class ArrangeTest : public ItemTablesTest {
protected:
    // Entries written as they stand (the bag's own add would merge and clamp).
    static void putNormal(u16 id, u8 count, u8 reserved = 0)
    {
        // Appends at the current count without comparing it to the capacity, so a test must put in
        // fewer entries than the list can hold.
        ItemBagList<ItemBag::kCapacity>& l = bag().m_normal;
        l.entries[l.count++] = {id, count, reserved};
    }
    static void putImportant(u16 id, u8 count)
    {
        ItemBagList<ItemBag::kImportantCapacity>& l = bag().m_important;
        l.entries[l.count++] = {id, count, 0};
    }
    // A bag in no order: two of each category and more.
    static void fillMixed()
    {
        // The order works against every sort: armour comes first, the potion (key 30) precedes the
        // ether (-5), and weapon A (7) precedes weapon B (3).
        putNormal(kArmour, 4);
        putNormal(kPotion, 9);
        putNormal(kWeaponA, 1);
        putNormal(kEther, 2);
        putNormal(kWeaponB, 3);
        putNormal(kRemedy, 5);
        // Keys 9, 1 and 5, so the important list has to be reordered as well.
        putImportant(kSchoolDecant, 1);
        putImportant(kKey, 1);
        putImportant(kDecant, 1);
    }
};

TEST_F(ArrangeTest, EachSortModeGroupsTheCategoriesInItsOrderAndSortsByKey)
{
    // Keys: ether -5, remedy 12, potion 30; weapon B 3, weapon A 7; armour 2.
    const std::vector<u16> consumables = {kEther, kRemedy, kPotion}, weapons = {kWeaponB, kWeaponA}, armour = {kArmour};
    auto join = [](std::initializer_list<std::vector<u16>> groups) {
        std::vector<u16> all;
        for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
        return all;
    };
    // Each expected list is a rotation of the same three groups. The mode only picks which group
    // leads, and the order inside a group stays by ascending key.
    const struct {
        u32 mode;
        std::vector<u16> expected;
    } cases[] = {
        {world::kSortConsumablesFirst, join({consumables, weapons, armour})},
        {world::kSortWeaponsFirst, join({weapons, armour, consumables})},
        {world::kSortProtectionFirst, join({armour, consumables, weapons})},
    };
    for (const auto& c : cases) {
        // Arranging works on the bag in place, so without clearing and refilling, the second mode
        // would start from a sorted bag with another nine entries appended.
        bag().clear();
        bag().clearImportant();
        fillMixed();
        world::mssArrangeItems(bag(), c.mode);
        EXPECT_EQ(normalIds(), c.expected) << "mode " << c.mode;
        // The mode does not touch the important list: it comes out by key as 1, 5, 9 each time.
        EXPECT_EQ(importantIds(), (std::vector<u16>{kKey, kDecant, kSchoolDecant})) << "mode " << c.mode;
        // Counts travel with their items.
        EXPECT_EQ(bag().find(kPotion)->count, 9);
        EXPECT_EQ(bag().find(kArmour)->count, 4);
    }
}

TEST_F(ArrangeTest, LeavesNoHolesAndKeepsReservedCounts)
{
    // Five entries go in and two stay in the normal list. The emptied slot and the unknown id
    // vanish, the decant moves to the important list, and the ether (-5) ends up ahead of the
    // potion (30).
    putNormal(0xFFFF, 0);  // an emptied slot
    // The count of 120 comes out as 99, while the reserved 2 is carried over unchanged.
    putNormal(kPotion, 120, 2);
    putNormal(4242, 3);  // names no item
    putNormal(kDecant, 1);  // an important item in the normal list
    putNormal(kEther, 1);
    world::mssArrangeItems(bag(), world::kSortConsumablesFirst);
    EXPECT_EQ(normalIds(), (std::vector<u16>{kEther, kPotion}));
    EXPECT_EQ(importantIds(), (std::vector<u16>{kDecant}));
    const ItemBagEntry* potion = bag().find(kPotion);
    // Stops the test here if the potion was lost, before the pointer is read.
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->count, 99);
    EXPECT_EQ(potion->reserved, 2);
}

TEST_F(ArrangeTest, AnImportantListEntryOfAnotherCategoryIsFatal)
{
    putImportant(kPotion, 1);
    // The opposite misplacement, an important item in the normal list, is moved quietly; this one
    // aborts. The death test runs the call in a child process, so the abort does not end the test
    // run.
    EXPECT_DEATH(world::mssArrangeItems(bag(), 0), "Invalid Item Data : 1");
}

TEST(ArrangeSort, SortsBySignedKeysThroughEveryPartition)
{
    std::vector<ArrangeRecord> r;
    // Holds both ends of the s16 range and two pairs of duplicates. Compared as unsigned, -32768
    // would be 32768 and land after 32767.
    const s16 keys[] = {5, -3, 32767, 0, -32768, 5, 7, -1, 2, 2, 100, -50};
    // The id is the index plus one, so keys[id - 1] still finds a record's original key after
    // sorting.
    for (u16 i = 0; i < std::size(keys); ++i) r.push_back({static_cast<u16>(i + 1), keys[i], static_cast<u8>(i), 0});
    world::mssSortArrangeRecords(r.data(), static_cast<s32>(r.size()));
    // Neighbours may be equal because 5 and 2 occur twice; nothing is required of the order among
    // equal keys.
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LE(r[i - 1].sortKey, r[i].sortKey) << i;
    EXPECT_EQ(r.front().sortKey, -32768);
    EXPECT_EQ(r.back().sortKey, 32767);
    // Records stay whole.
    for (const ArrangeRecord& x : r) EXPECT_EQ(keys[x.id - 1], x.sortKey);
}

TEST(ItemDrag, ASwapExchangesWholeEntriesWithTheirReservedCounts)
{
    // All three fields differ between the entries, so a swap that left one behind would show.
    ItemBagEntry a{kPotion, 7, 2}, b{kEther, 3, 0};
    world::mssSwapItemEntries(a, b);
    EXPECT_EQ(a.id, kEther);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.reserved, 0);
    EXPECT_EQ(b.id, kPotion);
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(b.reserved, 2);
}

TEST(FieldItems, TheTableOfItemsThatActOnTheField)
{
    using world::FieldItemAct;
    // An item listed with kNothing is still found and returns an entry, unlike an id outside the
    // table, which returns null.
    const struct {
        u16 item;
        FieldItemAct act;
        s32 closeCode;
    } cases[] = {
        {5020, FieldItemAct::kCamp, 2},    {5021, FieldItemAct::kCamp, 2},    {5022, FieldItemAct::kReturn, 4},
        {5023, FieldItemAct::kMapView, 0}, {5024, FieldItemAct::kNothing, 0}, {5025, FieldItemAct::kNothing, 0},
        {5029, FieldItemAct::kEncounter, 5}, {5030, FieldItemAct::kLeave, 6}, {5031, FieldItemAct::kLeave, 6},
    };
    for (const auto& c : cases) {
        const world::FieldItem* f = world::mssFindFieldItem(c.item);
        ASSERT_NE(f, nullptr) << c.item;
        EXPECT_EQ(f->act, c.act) << c.item;
        EXPECT_EQ(f->closeCode, c.closeCode) << c.item;
    }
    // 5019 and 5032 border the range, 5026 to 5028 are the gap inside it, and 1 is the potion, so
    // a plain range check would fail here.
    for (u16 other : {5019, 5026, 5027, 5028, 5032, 1})
        EXPECT_EQ(world::mssFindFieldItem(other), nullptr) << other;
}

TEST(FieldItems, TheEncounterItemIsRefusedInModesThreeAndFourAndWithoutEncounters)
{
    // Modes 2 and 5 bracket the refused pair. Mode 0 appears twice, showing that the encounter
    // flag alone is enough to refuse.
    const struct {
        u32 mode;
        bool noEncounter;
        bool allowed;
    } cases[] = {{0, false, true}, {2, false, true}, {3, false, false}, {4, false, false}, {5, false, true}, {0, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(world::mssEncounterItemAllowed(c.mode, c.noEncounter), c.allowed) << c.mode << " " << c.noEncounter;
}

}  // namespace
