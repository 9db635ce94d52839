// Condition sets: bit rules, the fixed predicates and the queries over the condition table.
#include <gtest/gtest.h>

#include <set>

#include "tests/user/common/table_tree.h"
#include "tools/tables/tables_writer.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/condition/condition_set.h"

namespace {

using common::ConditionParameter;
using common::ConditionSet;

ConditionSet only(s32 n)
{
    ConditionSet set;
    set.set(n);
    return set;
}

TEST(ConditionSet, BitsSplitIntoTheLowAndHighWord)
{
    ConditionSet set;
    // Condition 33 is bit 1 of the high word, hence the value 2, and the low word stays empty.
    set.set(33);
    EXPECT_TRUE(set.test(33));
    EXPECT_EQ(set.lo(), 0u);
    EXPECT_EQ(set.hi(), 2u);
    set.set(31);
    EXPECT_EQ(set.lo(), 0x80000000u);
    set.clear(33);
    EXPECT_EQ(set.hi(), 0u);
    EXPECT_TRUE(set.test(31));

    ConditionSet empty;
    // Clearing a condition that is not set must leave it unset, which a toggling clear would get
    // wrong.
    empty.clear(0);
    EXPECT_FALSE(empty.any());
    set.clearAll();
    EXPECT_EQ(set, ConditionSet());
    // Numbers outside the 64 bits name nothing.
    set.set(64);
    set.set(-1);
    EXPECT_FALSE(set.any());
    EXPECT_FALSE(set.test(70));
}

TEST(ConditionSet, FixedPredicatesOfEachSingleCondition)
{
    // The three sets overlap but are not nested throughout: 33 counts as down and hindering yet
    // remains actionable, while 2 and 14 hinder without being down.
    const std::set<s32> notActionable = {0, 1, 3, 9};
    const std::set<s32> hindering = {0, 1, 2, 3, 9, 14, 33};
    const std::set<s32> down = {3, 9, 33};
    for (s32 n = 0; n <= 38; ++n) {
        // Adds the condition number to a failure message, since one loop covers all of 0 to 38.
        SCOPED_TRACE(n);
        const ConditionSet set = only(n);
        EXPECT_EQ(set.isActionable(), notActionable.count(n) == 0);
        EXPECT_EQ(set.isUnhindered(), hindering.count(n) == 0);
        EXPECT_EQ(set.isDown(), down.count(n) != 0);
        EXPECT_EQ(set.lacksCondition16(), n != 16);
    }
    EXPECT_TRUE(ConditionSet().isActionable());
    EXPECT_TRUE(ConditionSet().isUnhindered());
    EXPECT_FALSE(ConditionSet().isDown());
}

TEST(ConditionSet, ClearTransientKeepsTheLastingConditions)
{
    // All 39 conditions are set: 32 in the low word and 32 to 38 as the seven bits 0x7F of the
    // high word.
    ConditionSet set(0xFFFFFFFFu, 0x7Fu);
    set.clearTransient();
    const u32 transient = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 10) | (1u << 11);
    EXPECT_EQ(set.lo(), ~transient);
    // The cleared conditions all lie below 32, so the high word must come through unchanged.
    EXPECT_EQ(set.hi(), 0x7Fu);
}

// Flags of the test table: flag 1 on even conditions, flag 2 on all but 30, flag 3 on 7,
// flag 5 on 20, flag 7 on 2, 9 and 33, flag 8 on none, flag 12 on 0-19.
u16 testFlags(s16 n)
{
    // Flag k is bit k of the word. Condition 2, for example, gets flags 1, 2, 7 and 12, which is
    // 0x1086.
    u16 f = 0;
    if (n % 2 == 0) f |= 1u << 1;
    if (n != 30) f |= 1u << 2;
    if (n == 7) f |= 1u << 3;
    if (n == 20) f |= 1u << 5;
    if (n == 2 || n == 9 || n == 33) f |= 1u << 7;
    if (n < 20) f |= 1u << 12;
    return f;
}

class ConditionTableTest : public tabletest::TableTreeTest {
protected:
    // The condition table is a shared instance, so it must be emptied between tests that load
    // different files.
    void unloadTables() override { ConditionParameter::instance().unload(); }

    void loadTestTable()
    {
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable(testFlags));
        ConditionParameter::instance().load();
    }
};

TEST_F(ConditionTableTest, QueriesWalkTheSetConditionsThroughTheTable)
{
    loadTestTable();
    const ConditionSet empty;
    EXPECT_TRUE(empty.allHaveFlag1());
    // No condition has flag 8, yet the answer is true: an "all" query over an empty set has
    // nothing to fail on.
    EXPECT_TRUE(empty.allHaveFlag8());
    EXPECT_FALSE(empty.anyHasFlag5());
    EXPECT_TRUE(empty.noneHasFlag3());

    ConditionSet even;
    even.set(2);
    even.set(36);
    EXPECT_TRUE(even.allHaveFlag1());
    EXPECT_FALSE(even.allHaveFlag12());  // 36 lacks it
    EXPECT_FALSE(even.allHaveFlag8());
    // 3 is odd and so lacks flag 1, but it has flag 2; that query only fails once 30 joins the
    // set.
    even.set(3);
    EXPECT_FALSE(even.allHaveFlag1());
    EXPECT_TRUE(even.allHaveFlag2());
    even.set(30);
    EXPECT_FALSE(even.allHaveFlag2());

    EXPECT_TRUE(only(20).anyHasFlag5());
    EXPECT_FALSE(only(21).anyHasFlag5());
    EXPECT_FALSE(only(7).noneHasFlag3());
    EXPECT_TRUE(only(8).noneHasFlag3());

    const ConditionParameter& table = ConditionParameter::instance();
    // The table takes the raw low and high words: 0b10100 is conditions 2 and 4, both even, and
    // 0b11100 adds the odd 3.
    EXPECT_TRUE(table.allHaveFlag1(0b10100, 0));
    EXPECT_FALSE(table.allHaveFlag1(0b11100, 0));
    EXPECT_TRUE(table.anyHasFlag3(1u << 7, 0));
    // Bit 1 of the high word is condition 33, which has no flag 3.
    EXPECT_FALSE(table.anyHasFlag3(0, 1u << 1));
}

TEST_F(ConditionTableTest, ClearFlag7ClearsThoseConditionsOnly)
{
    loadTestTable();
    ConditionSet set(0xFFFFFFFFu, 0x7Fu);
    set.clearFlag7();
    EXPECT_EQ(set.lo(), ~((1u << 2) | (1u << 9)));
    // Of the flag 7 conditions 2, 9 and 33, the last is bit 1 of the high word, so one bit goes
    // there and two in the low word.
    EXPECT_EQ(set.hi(), 0x7Fu & ~2u);
    ConditionSet none;
    none.clearFlag7();
    EXPECT_FALSE(none.any());
}

TEST_F(ConditionTableTest, RecordsAreFoundByNumberWithFlagsAndBlockingSets)
{
    put("condition_parameter.bbd", orvtool::WriteConditionTable({
        {4, 0x0002, (u64{1} << 35) | 1u, 0xEE},
        {9, 0x8000, 0, 0xEE},
    }));
    ConditionParameter& table = ConditionParameter::instance();
    table.load();
    EXPECT_EQ(table.count(), 2u);
    ASSERT_NE(table.find(4), nullptr);
    EXPECT_EQ(table.find(4)->number, 4);
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_TRUE(table.hasFlag(4, 1));
    // Flags are numbered from bit 0, so 0x0002 is flag 1 alone.
    EXPECT_FALSE(table.hasFlag(4, 0));
    EXPECT_TRUE(table.hasFlag(9, 15));
    // Record 4 is blocked by conditions 0 and 35, that is bit 0 of the low word or bit 3 of the
    // high word; either one is enough.
    EXPECT_FALSE(table.isUnblocked(4, 1, 0));
    EXPECT_FALSE(table.isUnblocked(4, 0, 1u << 3));
    EXPECT_TRUE(table.isUnblocked(4, 2, 1u << 2));
    // Record 9 has an empty blocking set, so even a full condition set does not block it.
    EXPECT_TRUE(table.isUnblocked(9, 0xFFFFFFFF, 0xFFFFFFFF));
}

TEST_F(ConditionTableTest, CountIsRoundedDownAndReloadReplacesTheTable)
{
    tabletest::Bytes file = orvtool::WriteFullConditionTable();
    // 23 extra bytes are the longest possible remainder of a 24-byte record: 39 * 24 + 23 = 959,
    // and 959 / 24 is still 39.
    file.resize(file.size() + 23, 0x11);  // a partial record is not counted
    put("condition_parameter.bbd", file);
    ConditionParameter& table = ConditionParameter::instance();
    table.load();
    EXPECT_EQ(table.count(), 39u);
    put("condition_parameter.bbd", orvtool::WriteConditionTable({{1, 0, 0, 0}}));
    table.load();
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.find(0), nullptr);
}

using ConditionTableDeathTest = ConditionTableTest;

TEST_F(ConditionTableDeathTest, MissingOrEmptyFileStopsNamingIt)
{
    EXPECT_EXIT(ConditionParameter::instance().load(), testing::ExitedWithCode(1),
                "not load file!!! \\[ condition_parameter\\.bbd \\]");
    put("condition_parameter.bbd", {});
    EXPECT_EXIT(ConditionParameter::instance().load(), testing::ExitedWithCode(1), "not load file!!!");
    // Shorter than one record: no record at all.
    put("condition_parameter.bbd", tabletest::Bytes(10, 0));
    // Ten bytes load without stopping, unlike an empty file, so a successful load does not promise
    // any records.
    ConditionParameter::instance().load();
    EXPECT_EQ(ConditionParameter::instance().count(), 0u);
}

TEST_F(ConditionTableDeathTest, QueryOfAConditionWithoutRecordStops)
{
    put("condition_parameter.bbd", orvtool::WriteConditionTable({{0, 0, 0, 0}, {1, 0, 0, 0}}));
    ConditionParameter::instance().load();
    // The set holds only condition 1, whose record has no flags; the conditions missing from the
    // table are not looked up.
    EXPECT_TRUE(only(1).allHaveFlag2() == false);
    EXPECT_EXIT(only(12).allHaveFlag1(), testing::ExitedWithCode(1),
                "no record of condition 12 \\[ condition_parameter\\.bbd \\]");
    // clearFlag7 asks the table about conditions even when the set is empty; 0 and 1 have records,
    // so it stops at 2. The space after the number keeps 20 to 29 from matching.
    EXPECT_EXIT(ConditionSet().clearFlag7(), testing::ExitedWithCode(1), "no record of condition 2 ");
}

}  // namespace
