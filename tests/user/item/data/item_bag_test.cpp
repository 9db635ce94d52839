// The item bag: adding and removing with the count limits, reservations, compaction, the
// important list, and the saved byte layout.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#include "tests/user/item/data/item_fixture.h"
#include "user/item/data/item_bag.h"

namespace {

// Checks the item bag against a small item table. The fixture loads that table, because the bag
// looks ids up in it, and starts each test with a bag of zero bytes, which is an empty one. Tests
// then change the bag through its methods, or write entries and counts straight into m_normal and
// m_important to stand for a loaded save. Those raw writes and the byte comparisons need a
// trivially copyable, standard-layout type, which is held here at compile time.
static_assert(std::is_trivially_copyable_v<ItemBag>);
static_assert(std::is_standard_layout_v<ItemBag>);
static_assert(offsetof(ItemBag, m_normal) == 0);
// 4 bytes before the entries, 384 entries of 4 bytes and a 4-byte count: 4 + 1536 + 4 = 1544.
static_assert(offsetof(ItemBag, m_important) == 1544);

class ItemBagTest : public itemtest::ItemTableTest {
protected:
    void SetUp() override
    {
        itemtest::ItemTableTest::SetUp();
        // Without the table every id would be unknown and add would change nothing.
        loadItems();
        bag = std::make_unique<ItemBag>();
        std::memset(bag.get(), 0, sizeof(ItemBag));
    }

    u32 countOf(u16 id)
    {
        const ItemBagEntry* e = bag->find(id);
        // 1000 is beyond any count a u8 can hold, so a missing entry cannot pass for one with
        // count 0.
        return e ? e->count : 1000;
    }

    std::unique_ptr<ItemBag> bag;
};

TEST_F(ItemBagTest, AddClampsTo99AndRemovesAtZero)
{
    bag->add(1, 50);
    // 50 + 60 = 110, held to 99.
    bag->add(1, 60);
    EXPECT_EQ(countOf(1), 99u);
    bag->add(2, 5);
    // 5 - 10 falls below 0, which erases the entry instead of leaving it at 0.
    bag->add(2, -10);
    EXPECT_EQ(bag->find(2), nullptr);
    EXPECT_EQ(bag->getCount(), 1);

    // Unknown ids and ids below 1 change nothing.
    bag->add(4, 3);
    bag->add(0, 3);
    bag->add(-1, 3);
    EXPECT_EQ(bag->getCount(), 1);

    // A new entry takes clamp(n, 0, 99), even 0.
    bag->add(6020, 150);
    EXPECT_EQ(countOf(6020), 99u);
    bag->add(8013, -4);
    EXPECT_EQ(countOf(8013), 0u);
    EXPECT_EQ(bag->getCount(), 3);
    // Index 2, after 1 and 6020: the erased entry of 2 left no gap.
    EXPECT_EQ(bag->getEntry(2).id, 8013);
}

TEST_F(ItemBagTest, RemoveErasesAndMovesLaterEntriesDown)
{
    for (u16 id : {1, 2, 3, 1001}) bag->add(id, 10);
    bag->remove(2, 4);
    EXPECT_EQ(countOf(2), 6u);
    // The 6 left are fewer than 50: the entry goes, and 3 and 1001 each move down one place.
    bag->remove(2, 50);
    EXPECT_EQ(bag->getCount(), 3);
    EXPECT_EQ(bag->getEntry(0).id, 1);
    EXPECT_EQ(bag->getEntry(1).id, 3);
    EXPECT_EQ(bag->getEntry(2).id, 1001);
    bag->remove(2, 1);  // no entry: nothing
    bag->remove(1, -200);  // the count is held to 99
    EXPECT_EQ(countOf(1), 99u);
    EXPECT_EQ(bag->getCount(), 3);
}

TEST_F(ItemBagTest, ImportantItemsLiveInTheirOwnList)
{
    bag->addImportant(9001, 1);
    bag->addImportant(9005, 1);
    bag->add(1, 1);
    EXPECT_EQ(bag->getImportantCount(), 2);
    EXPECT_EQ(bag->getCount(), 1);
    EXPECT_NE(bag->findImportant(9005), nullptr);
    EXPECT_EQ(bag->find(9005), nullptr);
    // The kind byte (28) sends the removal to the important list.
    bag->remove(9001, 1);
    EXPECT_EQ(bag->getImportantCount(), 1);
    EXPECT_EQ(bag->getImportantEntry(0).id, 9005);
    // A negative add removes here as well: 1 - 1 = 0 erases the entry.
    bag->addImportant(9005, -1);
    EXPECT_EQ(bag->getImportantCount(), 0);
    bag->addImportant(9002, 1);  // names no item
    EXPECT_EQ(bag->getImportantCount(), 0);
    bag->clear();
    EXPECT_EQ(bag->getCount(), 0);
}

TEST_F(ItemBagTest, ReservationTakesAndGivesBackCounts)
{
    bag->add(1, 2);
    ItemBagEntry* e = bag->find(1);
    // reserve moves items from count to reserved, so 2 and 0 become 0 and 2.
    e->reserve(2);
    EXPECT_EQ(e->count, 0);
    EXPECT_EQ(e->reserved, 2);
    // The entry has count 0 but 2 reserved, and that must keep it through compaction.
    bag->compact();
    ASSERT_EQ(bag->getCount(), 1);
    // Looked up again because compaction may move entries, which would leave the old pointer on
    // another one.
    e = bag->find(1);
    e->cancelReserve(2);
    EXPECT_EQ(e->count, 2);
    EXPECT_EQ(e->reserved, 0);

    e->reserve(1);
    // Using a reserved item spends it: reserved drops to 0 and count stays at 1, where
    // cancelReserve would give it back.
    e->useReserved(1);
    EXPECT_EQ(e->count, 1);
    EXPECT_EQ(e->reserved, 0);

    bag->add(2, 99);
    ItemBagEntry* f = bag->find(2);
    f->reserve(5);
    // Raised from 94 by hand, so that giving back 5 makes 103 and meets the limit.
    f->count = 98;
    f->cancelReserve(5);
    EXPECT_EQ(f->count, 99);  // held to 99

    bag->find(1)->reserve(1);
    bag->find(2)->reserve(10);
    bag->find(2)->count = 95;
    // Item 1 gets its one back, 0 + 1 = 1; item 2 would reach 95 + 10 = 105 and is held to 99.
    bag->releaseAllReserved();
    EXPECT_EQ(countOf(1), 1u);
    EXPECT_EQ(countOf(2), 99u);
    EXPECT_EQ(bag->find(2)->reserved, 0);
}

TEST_F(ItemBagTest, EntryWithReservedItemsSurvivesRemovalToZero)
{
    // Erasing it would lose the reservation and shift the entries pending actions hold.
    bag->add(1, 3);
    bag->add(2, 4);
    bag->find(1)->reserve(1);
    bag->remove(1, 99);
    ASSERT_NE(bag->find(1), nullptr);
    EXPECT_EQ(bag->find(1)->count, 0);
    EXPECT_EQ(bag->getEntry(1).id, 2);
    // Going below 0 through add must spare the reserved entry just as remove does.
    bag->add(1, -5);
    ASSERT_NE(bag->find(1), nullptr);
    bag->find(1)->useReserved(1);
    // With count and reserved both 0 nothing holds the entry any more, so compaction drops it and
    // 2 moves to the front.
    bag->compact();
    EXPECT_EQ(bag->find(1), nullptr);
    EXPECT_EQ(bag->getEntry(0).id, 2);
}

TEST_F(ItemBagTest, CompactDropsEmptyAndUnknownEntriesKeepingOrder)
{
    // As a loaded save may hold them: ids without records, empty entries, id 0.
    const ItemBagEntry stored[] = {{1, 5, 0}, {4, 5, 0}, {2, 0, 0}, {3, 0, 2}, {0, 0, 0}, {1001, 1, 0}, {7777, 0, 0}};
    // Written past add, which would refuse the ids without records. Of the seven, 4 goes despite
    // its count of 5 because it has no record, 2 goes because it is empty, and 3 stays for its 2
    // reserved.
    for (const ItemBagEntry& e : stored) bag->m_normal.entries[bag->m_normal.count++] = e;
    bag->compact();
    ASSERT_EQ(bag->getCount(), 3);
    EXPECT_EQ(bag->getEntry(0).id, 1);
    EXPECT_EQ(bag->getEntry(1).id, 3);
    EXPECT_EQ(bag->getEntry(2).id, 1001);

    bag->m_important.entries[0] = {9001, 0, 0};
    bag->m_important.entries[1] = {9005, 1, 0};
    bag->m_important.entries[2] = {1, 1, 0};
    bag->m_important.count = 3;
    // Item 1 is a consumable and still stays in this list: compaction asks for a record and a
    // count, not for the matching category.
    bag->compactImportant();
    ASSERT_EQ(bag->getImportantCount(), 2);
    EXPECT_EQ(bag->getImportantEntry(0).id, 9005);
    EXPECT_EQ(bag->getImportantEntry(1).id, 1);
}

TEST_F(ItemBagTest, SavedBytesAreTheLayout)
{
    bag->add(1001, 7);
    bag->add(2, 99);
    bag->find(2)->reserve(3);
    bag->addImportant(9005, 1);
    const u8* raw = reinterpret_cast<const u8*>(bag.get());
    // Four bytes an entry: the id low byte first (1001 is 0x03E9), then count, then reserved.
    // Reserving 3 of 99 leaves 96 and 3.
    const u8 normal[] = {0xE9, 0x03, 7, 0, 0x02, 0x00, 96, 3};
    EXPECT_EQ(std::memcmp(raw + 4, normal, sizeof normal), 0);
    const u8 count[] = {2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(raw + 1540, count, 4), 0);
    const u8 important[] = {0x2D, 0x23, 1, 0};
    EXPECT_EQ(std::memcmp(raw + 1548, important, 4), 0);
    const u8 importantCount[] = {1, 0, 0, 0};
    // The important entries start at 1548, and 128 of 4 bytes end at 2060, where their count lies.
    EXPECT_EQ(std::memcmp(raw + 2060, importantCount, 4), 0);
    EXPECT_EQ(sizeof(ItemBag), 2064u);
}

TEST_F(ItemBagTest, CountsOfADamagedSaveAreHeldToTheCapacity)
{
    bag->m_normal.count = 100000;
    bag->m_important.count = -5;
    // The stored count is held to 0-384 when read, so loops over the list stay inside the array.
    EXPECT_EQ(bag->getCount(), 384);
    EXPECT_EQ(bag->getImportantCount(), 0);
    EXPECT_EQ(bag->find(1), nullptr);
    bag->addImportant(9001, 1);
    // The add counts on from the held value 0, not from the stored -5.
    EXPECT_EQ(bag->getImportantCount(), 1);
    bag->compact();  // every entry is id 0 and empty
    EXPECT_EQ(bag->getCount(), 0);
}

// A bag as a damaged save holds it: one item twice (counts 0 and 253, the fuzz finding), a
// count above 99, empty entries and a list count beyond the capacity. Made whole, each id
// appears once with its counts added and held to 99, and the add's rules hold again.
TEST_F(ItemBagTest, BagFromASaveIsMadeWhole)
{
    const ItemBagEntry normal[] = {{1, 0, 0}, {2, 5, 0}, {1, 253, 0}, {3, 0, 0}, {2, 7, 2}, {6020, 0, 3}, {1001, 150, 0}};
    std::memcpy(bag->m_normal.entries, normal, sizeof normal);
    bag->m_normal.count = 7;
    const ItemBagEntry important[] = {{9001, 1, 0}, {9001, 1, 0}, {9005, 0, 0}};
    std::memcpy(bag->m_important.entries, important, sizeof important);
    bag->m_important.count = 3;
    // Traced: 1 has 0 + 253, held to 99; 2 has 5 + 7 = 12 and keeps its 2 reserved; 3 is empty and
    // goes; 6020 stays for its 3 reserved; 1001 drops from 150 to 99. Merged entries keep the
    // place of the first one.
    bag->makeWhole();

    const struct {
        u16 id;
        u8 count, reserved;
    } expected[] = {{1, 99, 0}, {2, 12, 2}, {6020, 0, 3}, {1001, 99, 0}};
    ASSERT_EQ(bag->getCount(), 4);
    for (s32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bag->getEntry(i).id, expected[i].id);
        EXPECT_EQ(bag->getEntry(i).count, expected[i].count);
        EXPECT_EQ(bag->getEntry(i).reserved, expected[i].reserved);
    }
    ASSERT_EQ(bag->getImportantCount(), 1);
    EXPECT_EQ(bag->getImportantEntry(0).count, 2);

    bag->add(1, 0);  // the finding: an add left the duplicate at 253
    EXPECT_EQ(countOf(1), 99u);
    bag->remove(1, 99);
    EXPECT_EQ(bag->find(1), nullptr);

    std::memset(bag.get(), 0, sizeof(ItemBag));
    bag->m_normal.count = 100000;  // every entry id 0, count 0: nothing is left
    bag->makeWhole();
    EXPECT_EQ(bag->getCount(), 0);
}

using ItemBagDeathTest = ItemBagTest;

TEST_F(ItemBagDeathTest, ViolationsStopWithTheirMessages)
{
    bag->add(1, 2);
    ItemBagEntry* e = bag->find(1);
    // EXPECT_EXIT runs its statement in a child process, so the entry here still has count 2 and
    // reserved 0 for the checks that follow.
    EXPECT_EXIT(e->reserve(3), testing::ExitedWithCode(1), "item_manager, line: 51: item reserve failed\\.");
    EXPECT_EXIT(e->cancelReserve(1), testing::ExitedWithCode(1), "line: 63: item reserve cancel failed\\.");
    EXPECT_EXIT(e->useReserved(1), testing::ExitedWithCode(1), "line: 85: item use failed\\.");
    EXPECT_EXIT(bag->getEntry(1), testing::ExitedWithCode(1), "ds_util.*vector invalid reference position\\.");
    EXPECT_EXIT(bag->getImportantEntry(-1), testing::ExitedWithCode(1), "vector invalid reference position\\.");

    // The list claims to be full while item 2 has no entry, so add has to append and meets the
    // capacity.
    bag->m_normal.count = 384;
    EXPECT_EXIT(bag->add(2, 1), testing::ExitedWithCode(1), "vector size over\\.");
    bag->m_important.count = 128;
    EXPECT_EXIT(bag->addImportant(9001, 1), testing::ExitedWithCode(1), "vector size over\\.");
}

}  // namespace
