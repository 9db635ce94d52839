// The monster reference list: loading, entries and the completion percentage.
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/part/main/wayfowlmenu/monster/mr_book_pace.h"
#include "user/part/main/wayfowlmenu/monster/mr_browse.h"
#include "user/character/monster/book/mr_data.h"

using usertest::Bytes;

namespace {
// Each id becomes one 32-byte entry: two bytes of id and 30 bytes of 0x5A, so four ids give 128
// bytes. The filler is not zero, so an id read from the wrong offset comes out as 0x5A5A instead
// of a plausible small number.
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
        // The flags are static and outlive a test; marks or counts left by an earlier one would
        // change the percentages.
        MonsterMania::clearAll();
        // The list is registered while still empty. Tests load it afterwards and the mr functions
        // see the result, so they hold its address, not a copy.
        mrSetList(&list);
    }
    void TearDown() override
    {
        list.unload();
        // The registered pointer would otherwise outlive the fixture that owns the list.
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
    EXPECT_EQ(MonsterReferenceList::getEntry(&list, 4), nullptr);
    EXPECT_EQ(MonsterReferenceList::getEntry(nullptr, 0), nullptr);

    auto mania = [](s32 id) -> u16& { return MonsterMania::getEntry(id); };
    // An entry keeps its state bits in the low four bits and the defeat count above them. Only 10
    // and 200 have both the met bit and a defeat, so the result is 2 * 100 / 4 = 50.
    mania(10) = (1 << 4) | 1;   // met, one defeat
    mania(11) = 1;              // met, none defeated
    mania(12) = (999 << 4);     // defeats without the met bit
    mania(200) = (3 << 4) | 3;  // met and new
    EXPECT_EQ(mrCompletionPercent(), 50);
    EXPECT_STREQ(mrCompletionText(), "50");
    mania(11) = (2 << 4) | 1;
    EXPECT_EQ(mrCompletionPercent(), 75);  // truncated: 3 * 100 / 4
}

TEST_F(MonsterReferenceTest, PercentageTruncates)
{
    tree.putCompressed("monster_refer.bbd.lz", entries({1, 2, 3}));
    list.load();
    // 0x11 is one defeat plus the met bit; 100 / 3 is cut to 33.
    MonsterMania::getEntry(1) = 0x11;
    EXPECT_EQ(mrCompletionPercent(), 33);
}

TEST_F(MonsterReferenceTest, PartialLastEntryIsNotRead)
{
    // The file holds 34 bytes, which is one whole entry and two bytes over. Monster 0 is a valid
    // id, so a count rounded up would show as a second entry.
    Bytes data = entries({5});
    data.resize(data.size() + 2, 0);  // the start of an entry for monster 0
    tree.putCompressed("monster_refer.bbd.lz", data);
    list.load();
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(MonsterReferenceList::getEntry(&list, 1), nullptr);
}

// With no entries there is nothing to divide by, and the percentage must still come out as 0.
TEST_F(MonsterReferenceTest, EmptyListIsZeroPercent)
{
    tree.putCompressed("monster_refer.bbd.lz", {});
    list.load();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(mrCompletionPercent(), 0);
    EXPECT_STREQ(mrCompletionText(), "0");
}

TEST_F(MonsterReferenceTest, BadFilesAndIdsAreFatal)
{
    // EXPECT_EXIT runs its statement in a child process, so the parent's list stays unloaded for
    // the next check. The pattern includes the source position in the message, so moving that
    // check in the loader breaks the match.
    EXPECT_EXIT(list.load(), ::testing::ExitedWithCode(1),
                "mr_data, line: 81: not load file \\[ monster_refer.bbd.lz \\]");
    tree.put("monster_refer.bbd.lz", {0x10, 0x40, 0, 0, 0xFF});  // claims 64 bytes, holds none
    EXPECT_EXIT(list.load(), ::testing::ExitedWithCode(1), "not load file");
    // 256 is one past the last flag entry. Loading accepts it; the fatal check comes only when the
    // percentage looks up its flags.
    tree.putCompressed("monster_refer.bbd.lz", entries({256}));
    list.load();
    EXPECT_EXIT(mrCompletionPercent(), ::testing::ExitedWithCode(1), "index over");
    mrSetList(nullptr);
    EXPECT_EXIT(mrCompletionPercent(), ::testing::ExitedWithCode(1), "Pointer must not be NULL");
}

// The order b, a, b puts monster 42 at indexes 0 and 2 and monster 41 at 1, so a lookup by id has
// to pass one entry to reach 41 and has two candidates for 42.
TEST_F(MonsterReferenceTest, RecordsReadFieldByFieldAndFoundByIdOrIndex)
{
    orvtool::MonsterReferDesc a;
    a.monsterId = 41;
    a.background = 24;
    a.bgm = 17;
    a.angle = -90 << 12;
    a.x = 3 << 12;
    a.y = -(5 << 12);
    a.z = 7 << 12;
    // This is above 32767, so a signed 16-bit read would give -4302.
    a.descriptionMessage = 61234;
    a.flags = kMonsterReferLevelHidden;
    orvtool::MonsterReferDesc b;
    b.monsterId = 42;
    b.flags = kMonsterReferNoAttack;
    tree.put("monster_refer.bbd.lz", orvtool::WriteMonsterReferFile({b, a, b}));
    list.load();
    ASSERT_EQ(list.count, 3u);
    MonsterReferenceRecord r{};
    ASSERT_TRUE(mrDecodeRecord(mrReferFind(41), &r));
    EXPECT_EQ(r.monsterId, 41);
    EXPECT_EQ(r.background, 24);
    EXPECT_EQ(r.bgm, 17);
    EXPECT_EQ(r.angle, -90 << 12);
    EXPECT_EQ(r.x, 3 << 12);
    EXPECT_EQ(r.y, -(5 << 12));
    EXPECT_EQ(r.z, 7 << 12);
    EXPECT_EQ(r.descriptionMessage, 61234u);
    EXPECT_EQ(r.flags, kMonsterReferLevelHidden);
    EXPECT_EQ(mrReferFind(42), mrReferGet(0));  // the first entry of an id
    EXPECT_EQ(mrReferFind(43), nullptr);
    EXPECT_EQ(mrReferGet(3), nullptr);
    // A null entry is refused, so the result of mrReferFind can be passed on without a check of
    // its own, as done above for 41.
    EXPECT_FALSE(mrDecodeRecord(nullptr, &r));
}

// Adds a browsing list built from a loaded reference list. The order in SetUp matters: the base
// class registers the list, load fills it, and only then can mrBuildList copy the ids. A null
// filter takes them all.
class MonsterBookBrowseTest : public MonsterReferenceTest {
protected:
    // Monsters 20-25 listed; 21 and 24 met.
    void SetUp() override
    {
        MonsterReferenceTest::SetUp();
        tree.putCompressed("monster_refer.bbd.lz", entries({20, 21, 22, 23, 24, 25}));
        list.load();
        MonsterMania::setBit(21, MonsterMania::kBitMet);
        MonsterMania::setBit(24, MonsterMania::kBitMet);
        mr::mrBuildList(&book, nullptr);
    }
    mr::MRList book = {};
};

TEST_F(MonsterBookBrowseTest, StepsSkipUnmetMonstersAndWrap)
{
    ASSERT_EQ(book.count, 6u);
    struct Case {
        s32 from, direction, to;
    };
    // Met monsters sit at indexes 1 and 4. From 5 a step forward wraps to 0 and stops at 1; from 0
    // a step back wraps to 5 and stops at 4.
    const Case cases[] = {{1, +1, 4}, {4, +1, 1}, {1, -1, 4}, {4, -1, 1}, {0, -1, 4}, {5, +1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.direction);
        EXPECT_EQ(mr::mrStepToMet(book, c.from, c.direction), c.to);
    }
    // The book is not rebuilt here, so stepping reads the met flags at the time of the call.
    MonsterMania::clearBit(24, MonsterMania::kBitMet);
    EXPECT_EQ(mr::mrStepToMet(book, 1, +1), 1);  // the only met monster stays
    MonsterMania::clearBit(21, MonsterMania::kBitMet);
    EXPECT_EQ(mr::mrStepToMet(book, 3, -1), 3);  // none met: no endless search
    mr::MRList empty = {};
    EXPECT_EQ(mr::mrStepToMet(empty, 0, +1), 0);
}

TEST_F(MonsterBookBrowseTest, ViewingClearsOnlyTheNewMark)
{
    // 21 goes from 0x73 to 0x71: the count of 7 and the met bit survive. 22 also carries the new
    // mark and must keep it.
    MonsterMania::getEntry(21) = static_cast<u16>((7 << 4) | 0x3);
    MonsterMania::getEntry(22) = static_cast<u16>((2 << 4) | 0x2);
    mr::mrMarkViewed(21);
    EXPECT_EQ(MonsterMania::getEntry(21), (7 << 4) | 0x1);
    EXPECT_EQ(MonsterMania::getEntry(22), (2 << 4) | 0x2);
}

TEST_F(MonsterBookBrowseTest, ListFollowsTheReferenceOrderAndFilter)
{
    EXPECT_EQ(book.ids[0], 20);
    EXPECT_EQ(book.ids[5], 25);
    EXPECT_EQ(book.ids[6], 0xFFFF);
    // Rebuilding into the same book leaves 21, 23 and 25. The end marker has to overwrite index 3,
    // which still held 23 from the longer list.
    mr::mrBuildList(&book, [](s16 id) { return id % 2 == 1; });
    ASSERT_EQ(book.count, 3u);
    EXPECT_EQ(book.ids[0], 21);
    EXPECT_EQ(book.ids[2], 25);
    EXPECT_EQ(book.ids[3], 0xFFFF);
}

TEST(MonsterBookListTopTest, ReturnKeepsTheSelectedRowInTheBand)
{
    struct Case {
        s32 noted, selection, top;
    };
    // The selected row's top (40 × selection) lies within [top, top + 180].
    const Case cases[] = {{0, 0, 0}, {0, 10, 220}, {400, 10, 400}, {300, 10, 300}, {500, 3, 120}, {100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noted << " at " << c.selection);
        EXPECT_EQ(mr::mrListTopOnReturn(c.noted, c.selection), c.top);
    }
}

TEST(MonsterBookPaceTest, HalvesThePadRepeatAtFifteenFramesAndGivesItBack)
{
    ds::CPad& pad = ds::CPad::instance();
    struct Case {
        u32 delay, interval, halfDelay, halfInterval;
    };
    // Halves are rounded down but never below 1: 9 gives 4, and an interval of 1 stays 1. As 9
    // can't be had back by doubling 4, leave has to restore saved values.
    const Case cases[] = {{30, 8, 15, 4}, {9, 3, 4, 1}, {5, 1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << "/" << c.interval);
        pad.setRepeatDelay(c.delay);
        pad.setRepeatInterval(c.interval);
        mr::MRBookPace pace;
        pace.enter();
        EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 15u);
        EXPECT_EQ(pad.getRepeatDelay(), c.halfDelay);
        EXPECT_EQ(pad.getRepeatInterval(), c.halfInterval);
        pace.leave();
        EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);
        EXPECT_EQ(pad.getRepeatDelay(), c.delay);
        EXPECT_EQ(pad.getRepeatInterval(), c.interval);
    }
    // The pad is shared by the whole process; without this, later tests would run with the last
    // case's 5 and 1.
    pad.setRepeatDelay(30);
    pad.setRepeatInterval(8);
}
