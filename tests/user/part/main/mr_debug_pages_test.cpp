// The monster book's developer pages: FLAG's lines on the bestiary entries of the reference
// monsters, and the MONSTER category's pages added and taken away.
#include <gtest/gtest.h>

#include <vector>

#include "system/debug/dg_pad.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/monster/book/mr_data.h"
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"

namespace {

class FakePad : public debug::IDGPad {
public:
    bool isDecide(u32) const override { return decide; }
    bool isLeft(u32) const override { return left; }
    bool isRight(u32) const override { return right; }
    bool decide = false, left = false, right = false;
};

class MonsterDebugPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        ds::CPad::instance().initialize();
        MonsterMania::clearAll();
        // Monsters 3, 9 and 12.
        for (s16 id : {3, 9, 12}) {
            bytes_.push_back(static_cast<u8>(id & 0xFF));
            bytes_.push_back(static_cast<u8>(id >> 8));
            bytes_.resize(bytes_.size() + 30, 0);
        }
        list_ = {bytes_.data(), 3};
        mrSetList(&list_);
        page_.index = 0;
    }
    void TearDown() override { mrSetList(nullptr); }

    void decideOn(s32 line)
    {
        FakePad pad;
        pad.decide = true;
        page_.input(line, &pad);
    }

    std::vector<u8> bytes_;
    MonsterReferenceList list_{};
    mr::MRDebugFlagMenu page_;
};

TEST_F(MonsterDebugPagesTest, LinesOnOneEntryToggleBitsAndSetTheCount)
{
    u16& three = MonsterMania::getEntry(3);
    decideOn(2);
    EXPECT_EQ(three, 0x0001);
    decideOn(3);
    EXPECT_EQ(three, 0x0003);
    decideOn(4);  // count 0 becomes 1
    EXPECT_EQ(three, 0x0013);
    FakePad right;
    right.right = true;
    page_.input(4, &right);
    EXPECT_EQ(three >> 4, 2u);
    decideOn(4);  // a count is reset, the met and new bits stay
    EXPECT_EQ(three, 0x0003);
    FakePad left;
    left.left = true;
    page_.input(4, &left);
    EXPECT_EQ(three >> 4, 0u) << "kept in 0..999";
    EXPECT_EQ(MonsterMania::getEntry(9), 0u) << "only the entry at the index changes";
}

TEST_F(MonsterDebugPagesTest, IndexWrapsAndAllLinesReachEveryReferenceMonster)
{
    FakePad left;
    left.left = true;
    page_.input(0, &left);
    EXPECT_EQ(page_.index, 2) << "index 0 - 1 wraps to the last record";
    MonsterMania::getEntry(9) = 0x0040;  // killed 4 times, never marked
    decideOn(5);
    decideOn(7);
    decideOn(9);
    EXPECT_EQ(MonsterMania::getEntry(3), 0x0013);
    EXPECT_EQ(MonsterMania::getEntry(9), 0x0043) << "a count already there stays";
    decideOn(6);
    EXPECT_EQ(MonsterMania::getEntry(3), 0x0012);
    decideOn(10);
    EXPECT_EQ(MonsterMania::getEntry(3), 0x0002);
    EXPECT_EQ(MonsterMania::getEntry(9), 0x0002);
    decideOn(8);
    EXPECT_EQ(MonsterMania::getEntry(9), 0x0000);
}

TEST_F(MonsterDebugPagesTest, CategoryHoldsLocateAndFlagUntilRemoved)
{
    mr::mrInstallDebugMenus();
    debug::DGCategory& c = mr::mrDebugCategory();
    EXPECT_STREQ(c.name(), "MONSTER");
    ASSERT_NE(c.subMenu(0), nullptr);
    ASSERT_NE(c.subMenu(1), nullptr);
    EXPECT_STREQ(c.subMenu(0)->name(), "LOCATE");
    EXPECT_STREQ(c.subMenu(1)->name(), "FLAG");
    mr::mrRemoveDebugMenus();
    EXPECT_EQ(c.subMenu(0), nullptr);
    EXPECT_EQ(c.subMenu(1), nullptr);
}

}  // namespace
