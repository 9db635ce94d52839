// The monster book's developer pages: FLAG's lines on the bestiary entries of the reference
// monsters and how the page shows them, and the MONSTER category's pages added and taken away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/debug/dg_pad.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/monster/book/mr_data.h"
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"

namespace {

// Each query answers from its plain flag whatever argument it gets, so a test picks a button by
// setting one field and hands the pad straight to input().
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
        // The bestiary entries are reached through static calls and outlive a test, so bits left
        // by one test would break the exact values the next expects.
        MonsterMania::clearAll();
        // Monsters 3, 9 and 12.
        for (s16 id : {3, 9, 12}) {
            // A record starts with its monster id, low byte first, and is padded with zeros to 32
            // bytes.
            bytes_.push_back(static_cast<u8>(id & 0xFF));
            bytes_.push_back(static_cast<u8>(id >> 8));
            bytes_.resize(bytes_.size() + 30, 0);
        }
        // Taken only after the loop, since growing bytes_ can move its storage. From here on the
        // bytes may be changed in place but the vector must not grow.
        list_ = {bytes_.data(), 3};
        mrSetList(&list_);
        page_.index = 0;
    }
    // Unhooks the list before bytes_ and list_ are destroyed with the fixture.
    void TearDown() override { mrSetList(nullptr); }

    // Uses a fresh pad with only decide set, so no left or right reaches the page along with it.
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
    // A reference into the bestiary, so each later check reads what the page has just written. Bit
    // 0 is met, bit 1 is new and the count starts at bit 4.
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
    // The count is already 0 here, so left must not borrow from it and disturb the whole entry.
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
    // Asserted rather than expected, because name() is called through these pointers below.
    ASSERT_NE(c.subMenu(0), nullptr);
    ASSERT_NE(c.subMenu(1), nullptr);
    EXPECT_STREQ(c.subMenu(0)->name(), "LOCATE");
    EXPECT_STREQ(c.subMenu(1)->name(), "FLAG");
    mr::mrRemoveDebugMenus();
    EXPECT_EQ(c.subMenu(0), nullptr);
    EXPECT_EQ(c.subMenu(1), nullptr);
}

}  // namespace

namespace {

// FLAG as the developer menu shows it: the entry's bits and count, or NO EXIST for a monster
// outside the bestiary; the cursor wraps over its eleven lines.
TEST_F(MonsterDebugPagesTest, FlagPageShowsTheEntryAndItsCursorWrapsOverElevenLines)
{
    // 0x0023 is a count of 2 with both the new and met bits set.
    MonsterMania::getEntry(3) = 0x0023;
    EXPECT_EQ(dgtest::drawPageLines(page_),
              (std::vector<std::string>{"printLine 0 0 INDEX : 0", "printLine 1 0 MONSTER ID : 3",
                                        "printLine 2 0 ENCOUNT : *", "printLine 3 0 NEW     : *",
                                        "printLine 4 0 KILL    : 2", "printLine 5 0 ENCOUNT ALL ON",
                                        "printLine 6 0 ENCOUNT ALL OFF", "printLine 7 0 NEW ALL ON",
                                        "printLine 8 0 NEW ALL OFF", "printLine 9 0 KILL ALL ON",
                                        "printLine 10 0 KILL ALL OFF"}));
    MonsterMania::getEntry(3) = 0x0002;
    const std::vector<std::string> cleared = dgtest::drawPageLines(page_);
    ASSERT_EQ(cleared.size(), 11u);
    EXPECT_EQ(cleared[2], "printLine 2 0 ENCOUNT : -");
    EXPECT_EQ(cleared[3], "printLine 3 0 NEW     : *");
    EXPECT_EQ(cleared[4], "printLine 4 0 KILL    : 0");

    // A record whose monster has no bestiary entry.
    bytes_[0] = static_cast<u8>(300 & 0xFF);
    // 300 is 0x012C, stored as 0x2C then 0x01. The write is in place, so the registered list sees
    // it at once.
    bytes_[1] = static_cast<u8>(300 >> 8);
    const std::vector<std::string> none = dgtest::drawPageLines(page_);
    ASSERT_EQ(none.size(), 11u);
    EXPECT_EQ(none[0], "printLine 0 0 INDEX   : NO EXIST");
    EXPECT_EQ(none[1], "printLine 1 0 MONSTER ID : 300");
    EXPECT_EQ(none[2], "printLine 2 0 ENCOUNT : NO EXIST");
    EXPECT_EQ(none[3], "printLine 3 0 NEW     : NO EXIST");
    EXPECT_EQ(none[4], "printLine 4 0 KILL    : NO EXIST");
    bytes_[0] = 3;
    bytes_[1] = 0;

    // Up from the first line lands on the last, KILL ALL OFF.
    debug::DGMenuSystem menu;
    dgtest::RecordingDrawObject drawer;
    dgtest::ScriptPad pad;
    menu.setup("PAGE", &pad, &drawer);
    menu.open();
    menu.setCurrentMenu(&page_);
    // A count of 5 with the met bit. The page's index is on monster 3, so a change to monster 9
    // can only come from a line that reaches the whole list; 0x0001 shows that it cleared the
    // count and nothing else.
    MonsterMania::getEntry(9) = 0x0051;
    pad.press(debug::IDGPad::kButtonUp);
    menu.updateInput();
    pad.release();
    pad.press(debug::IDGPad::kButtonDecide);
    menu.updateInput();
    EXPECT_EQ(MonsterMania::getEntry(9), 0x0001);
}

}  // namespace
