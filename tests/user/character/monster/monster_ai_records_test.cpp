/*
 * Checks the readers of monster AI and party records against bytes made by the chaindata writers.
 * Each test passes chosen values to a writer, checks the length of the result, reads it back field
 * by field, and then offers one byte fewer, which the reader must refuse. The values are mostly
 * distinct and some are negative, so a swapped, shifted or wrongly signed field shows up. The
 * readers work directly on a span of bytes, so no file or loaded table is needed.
 */
#include <gtest/gtest.h>

#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_ai_records.h"

namespace {

TEST(MonsterAiRecords, AiRecordFieldByField)
{
    const auto bytes = orvtool::WriteMonsterAiRecords(
        {{.monsterId = 301, .defaultList = 302, .turnConditions = {303, -304, 305, 306}, .counterConditions = {307, 308, -1, 310, 311}}});
    // Eleven 16-bit values: the id, the default list, four turn conditions and five counter
    // conditions.
    ASSERT_EQ(bytes.size(), 22u);
    MonsterAiRecord r;
    ASSERT_TRUE(ReadMonsterAiRecord(ByteSpan(bytes.data(), bytes.size()), &r));
    EXPECT_EQ(r.monsterId, 301);
    EXPECT_EQ(r.defaultList, 302);
    EXPECT_EQ(r.turnConditions, (std::array<s16, 4>{303, -304, 305, 306}));
    EXPECT_EQ(r.counterConditions, (std::array<s16, 5>{307, 308, -1, 310, 311}));
    EXPECT_FALSE(ReadMonsterAiRecord(ByteSpan(bytes.data(), 21), &r));
}

TEST(MonsterAiRecords, ConditionRecordKindsSpanBothWords)
{
    // The id is signed but the list id is not: 40000 read as a signed 16-bit value would be
    // -25536. Kind 62 falls in the upper 32-bit word and kind 5 in the lower, so swapped words
    // fail both checks.
    const auto bytes = orvtool::WriteMonsterConditionRecords({{.id = -2, .listId = 40000, .kinds = (1ull << 62) | (1ull << 5)}});
    ASSERT_EQ(bytes.size(), 12u);
    MonsterConditionRecord r;
    ASSERT_TRUE(ReadMonsterConditionRecord(ByteSpan(bytes.data(), bytes.size()), &r));
    EXPECT_EQ(r.id, -2);
    EXPECT_EQ(r.listId, 40000);
    EXPECT_TRUE(r.asks(62));
    EXPECT_TRUE(r.asks(5));
    EXPECT_FALSE(r.asks(32));
    // 64 is past the last bit and answers false; a plain 64-bit shift by that amount is undefined
    // in C++.
    EXPECT_FALSE(r.asks(64));
    EXPECT_FALSE(ReadMonsterConditionRecord(ByteSpan(bytes.data(), 11), &r));
}

// A list is 44 bytes with room for ten entries. The first has three, and the ability of -1 in the
// fourth ends its count. The second is full and has no end marker, so the count must stop at ten
// by itself instead of running past the array.
TEST(MonsterAiRecords, ActionListCountsToTheEndMarker)
{
    const auto bytes = orvtool::WriteMonsterActionLists(
        {{.id = 7, .randomPick = 1, .entries = {{11, 1}, {12, 2}, {13, 12}}},
         {.id = 8, .randomPick = 0, .entries = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {9, 4}}}});
    ASSERT_EQ(bytes.size(), 88u);
    MonsterActionList a, b;
    ASSERT_TRUE(ReadMonsterActionList(ByteSpan(bytes.data(), 44), &a));
    ASSERT_TRUE(ReadMonsterActionList(ByteSpan(bytes.data() + 44, 44), &b));
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.randomPick, 1);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a.entries[2].ability, 13);
    EXPECT_EQ(a.entries[2].targetType, 12);
    EXPECT_EQ(a.entries[3].ability, -1);
    EXPECT_EQ(b.count(), 10u);
    EXPECT_EQ(b.entries[9].ability, 9);
    EXPECT_EQ(b.entries[9].targetType, 4);
    EXPECT_FALSE(ReadMonsterActionList(ByteSpan(bytes.data(), 43), &a));
}

TEST(MonsterAiRecords, CounterListEntries)
{
    const auto bytes = orvtool::WriteMonsterCounterLists({{.id = 21, .entries = {{{31, 32, 33}, {34, 35, -36}}}}});
    // Seven 16-bit values: the id, then two entries of ability, target type and chance.
    ASSERT_EQ(bytes.size(), 14u);
    MonsterCounterList r;
    ASSERT_TRUE(ReadMonsterCounterList(ByteSpan(bytes.data(), bytes.size()), &r));
    EXPECT_EQ(r.id, 21);
    EXPECT_EQ(r.entries[0].ability, 31);
    EXPECT_EQ(r.entries[0].targetType, 32);
    EXPECT_EQ(r.entries[0].chance, 33);
    EXPECT_EQ(r.entries[1].ability, 34);
    EXPECT_EQ(r.entries[1].targetType, 35);
    EXPECT_EQ(r.entries[1].chance, -36);
    EXPECT_FALSE(ReadMonsterCounterList(ByteSpan(bytes.data(), 13), &r));
}

TEST(MonsterAiRecords, PartyRowFieldByField)
{
    orvtool::MonsterPartyDesc d{.id = 14, .flags = 2, .music = 9};
    // The writer's value and direction are read back as row and facing. 90 * 4096 is 368640, which
    // doesn't fit in 16 bits.
    d.slots[0] = {.monsterId = 5, .value = 1, .x = -4096, .y = 8192, .z = 12288, .direction = 90 * 4096};
    d.slots[5] = {.monsterId = 6, .value = 0, .x = 1, .y = 2, .z = 3, .direction = -4};
    const auto bytes = orvtool::WriteMonsterPartyRecords({d});
    ASSERT_EQ(bytes.size(), 140u);
    MonsterPartyRow r;
    ASSERT_TRUE(ReadMonsterPartyRow(ByteSpan(bytes.data(), bytes.size()), &r));
    EXPECT_EQ(r.id, 14);
    EXPECT_EQ(r.flags, 2);
    EXPECT_EQ(r.music, 9);
    EXPECT_EQ(r.slots[0].monsterId, 5);
    EXPECT_EQ(r.slots[0].row, 1);
    EXPECT_EQ(r.slots[0].x, -4096);
    EXPECT_EQ(r.slots[0].y, 8192);
    EXPECT_EQ(r.slots[0].z, 12288);
    EXPECT_EQ(r.slots[0].facing, 90 * 4096);
    // Slot 1 was never filled in; an empty slot reads as monster -1. Slot 5 is checked as well
    // because a wrong distance between slots adds up there.
    EXPECT_EQ(r.slots[1].monsterId, -1);
    EXPECT_EQ(r.slots[5].monsterId, 6);
    EXPECT_EQ(r.slots[5].facing, -4);
    EXPECT_FALSE(ReadMonsterPartyRow(ByteSpan(bytes.data(), 139), &r));
}

}  // namespace
