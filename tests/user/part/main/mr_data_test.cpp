// The monster reference list: loading, entries and the completion percentage.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/part/main/wayfowlmenu/monster/mr_data.h"

using usertest::Bytes;

namespace {
// Builds 32-byte entries: a 16-bit id and 30 filler bytes. The filler is 0x5A and not zero, so an
// id read at a wrong offset gives an odd number instead of a believable 0.
Bytes entries(std::initializer_list<s16> ids)
{
    Bytes b;
    for (s16 id : ids) {
        usertest::putU16(b, static_cast<u16>(id));
        b.resize(b.size() + 30, 0x5A);
    }
    return b;
}
}  // namespace

class MonsterReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        // The defeat records are shared by the whole program, so they are cleared here to keep one
        // test's counts out of the next.
        MonsterMania::clearAll();
        mrSetList(&list);
    }
    void TearDown() override
    {
        list.unload();
        mrSetList(nullptr);
    }
    usertest::DataTree tree;
    MonsterReferenceList list = {};
};

TEST_F(MonsterReferenceTest, LoadsEntriesAndCountsDefeatedMonsters)
{
    tree.putCompressed("monster_refer.bbd.lz", entries({10, 11, 12, 200}));
    list.load();
    ASSERT_EQ(list.count, 4u);
    EXPECT_EQ(MonsterReferenceList::monsterId(MonsterReferenceList::getEntry(&list, 3)), 200);
    // The index equal to the count is the first one outside the list and gives null, as does a
    // null list.
    EXPECT_EQ(MonsterReferenceList::getEntry(&list, 4), nullptr);
    EXPECT_EQ(MonsterReferenceList::getEntry(nullptr, 0), nullptr);

    auto mania = [](s32 id) -> u16& { return MonsterMania::getEntry(id); };
    mania(10) = (1 << 4) | 1;   // met, one defeat
    mania(11) = 1;              // met, none defeated
    mania(12) = (999 << 4);     // defeats without the met bit
    mania(200) = (3 << 4) | 3;  // met and new
    // Monsters 10 and 200 count, so 2 * 100 / 4 = 50. 11 has no defeat, and 12 lacks the met bit
    // despite its 999 defeats.
    EXPECT_EQ(mrCompletionPercent(), 50);
    EXPECT_STREQ(mrCompletionText(), "50");
    mania(11) = (2 << 4) | 1;
    EXPECT_EQ(mrCompletionPercent(), 75);  // truncated: 3 * 100 / 4
}

TEST_F(MonsterReferenceTest, PercentageTruncates)
{
    tree.putCompressed("monster_refer.bbd.lz", entries({1, 2, 3}));
    list.load();
    // 0x11 is one defeat plus the met bit: 1 * 100 / 3 = 33.3, cut to 33.
    MonsterMania::getEntry(1) = 0x11;
    EXPECT_EQ(mrCompletionPercent(), 33);
}

TEST_F(MonsterReferenceTest, PartialLastEntryIsNotRead)
{
    Bytes data = entries({5});
    // 34 bytes hold one whole entry of 32, and the two left over are dropped.
    data.resize(data.size() + 2, 0);  // the start of an entry for monster 0
    tree.putCompressed("monster_refer.bbd.lz", data);
    list.load();
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(MonsterReferenceList::getEntry(&list, 1), nullptr);
}

TEST_F(MonsterReferenceTest, EmptyListIsZeroPercent)
{
    tree.putCompressed("monster_refer.bbd.lz", {});
    list.load();
    EXPECT_EQ(list.count, 0u);
    // With no entries the percentage must be 0 and not a division by zero.
    EXPECT_EQ(mrCompletionPercent(), 0);
    EXPECT_STREQ(mrCompletionText(), "0");
}

TEST_F(MonsterReferenceTest, BadFilesAndIdsAreFatal)
{
    EXPECT_EXIT(list.load(), ::testing::ExitedWithCode(1), "not load file \\[ monster_refer.bbd.lz \\]");
    tree.put("monster_refer.bbd.lz", {0x10, 0x40, 0, 0, 0xFF});  // claims 64 bytes, holds none
    EXPECT_EXIT(list.load(), ::testing::ExitedWithCode(1), "not load file");
    // Loading accepts id 256; it becomes fatal only when the percentage looks up its defeat
    // record.
    tree.putCompressed("monster_refer.bbd.lz", entries({256}));
    list.load();
    EXPECT_EXIT(mrCompletionPercent(), ::testing::ExitedWithCode(1), "index over");
    mrSetList(nullptr);
    EXPECT_EXIT(mrCompletionPercent(), ::testing::ExitedWithCode(1), "Pointer must not be NULL");
}
