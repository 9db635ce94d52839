// Ability id lists over their own storage and over a character record's words.
#include <gtest/gtest.h>

#include <array>

#include "user/common/ability/ability_types.h"

namespace {

using common::CurrentAbilityIDList;

std::array<u32, 7> idsOf(const common::AbilityIDList& list)
{
    // Reads seven positions without asking for the count, so the list must have at least seven
    // nodes; getId stops the program on a missing one.
    std::array<u32, 7> ids = {};
    for (s32 i = 0; i < 7; ++i) ids[i] = list.getId(i);
    return ids;
}

TEST(AbilityIDList, ResetBindsZeroesAndLinksEverySlot)
{
    // 0xAA and 0xBB are guard words on both sides of the seven slots: reset and assign must leave
    // them alone.
    u32 record[9] = {0xAA, 1, 2, 3, 4, 5, 6, 7, 0xBB};
    CurrentAbilityIDList list;
    list.reset(record + 1);
    EXPECT_EQ(list.count(), 7u);
    EXPECT_EQ(list.capacity(), 7u);
    for (s32 i = 0; i < 7; ++i) EXPECT_EQ(record[1 + i], 0u);
    EXPECT_EQ(record[0], 0xAAu);
    EXPECT_EQ(record[8], 0xBBu);
    EXPECT_EQ(list.countIds(), 0u);

    // The list writes straight into the bound words, so position 0 lands in record[1] and no
    // copying back is needed.
    list.assign(0, 46);
    list.assign(1, 3);
    EXPECT_EQ(record[1], 46u);
    EXPECT_EQ(record[2], 3u);
    EXPECT_EQ(list.countIds(), 2u);
    EXPECT_TRUE(list.contains(3));
    EXPECT_FALSE(list.contains(4));
    // Position 7 has no node: nothing happens; negative positions name no slot either.
    list.assign(7, 99);
    list.assign(-1, 99);
    EXPECT_EQ(record[8], 0xBBu);
    EXPECT_EQ(record[0], 0xAAu);
    EXPECT_EQ(list.slotAddress(2), record + 3);
}

TEST(AbilityIDList, SortOrdersTheFilledPositionsOnly)
{
    u32 record[7] = {};
    CurrentAbilityIDList list;
    list.reset(record);
    const u32 ids[] = {46, 3, 1};
    for (s32 i = 0; i < 3; ++i) list.assign(i, ids[i]);
    // Three ids are filled, so only three positions are sorted; the zeros stay behind instead of
    // moving to the front.
    list.sort();
    EXPECT_EQ(idsOf(list), (std::array<u32, 7>{1, 3, 46, 0, 0, 0, 0}));

    // Signed order; a gap leaves what lies past the first c positions unsorted.
    list.assign(0, 9);
    // The ids 9, -1, 0, 2 hold three non-zero values, so c is 3 and the first three become -1, 0,
    // 9, while the 2 behind the gap is not reached.
    list.assign(1, 0xFFFFFFFF);  // -1
    list.assign(2, 0);
    list.assign(3, 2);
    list.sort();  // c = 3: positions 0-2 are sorted, 3 stays
    EXPECT_EQ(idsOf(list), (std::array<u32, 7>{0xFFFFFFFF, 0, 9, 2, 0, 0, 0}));
}

TEST(AbilityIDList, SwapAndOwnStorageLists)
{
    // These lists bring their own storage, so every node exists before any reset.
    common::EquipableAbilityIDList equipable;
    common::ChildAbilityIDList child;
    EXPECT_EQ(equipable.capacity(), 80u);
    EXPECT_EQ(equipable.count(), 80u);
    EXPECT_EQ(child.capacity(), 100u);
    child.assign(99, 12);
    child.assign(0, 5);
    child.swapIds(0, 99);
    EXPECT_EQ(child.getId(0), 12u);
    EXPECT_EQ(child.getId(99), 5u);
    // Null is accepted here and zeroes the list's own slots; a list that needs outside words stops
    // on null, as the death test shows.
    child.reset(nullptr);
    EXPECT_EQ(child.countIds(), 0u);

    u32 automatic = 0x55;
    common::AutoAbilityIDList autoList;
    autoList.reset(&automatic);
    EXPECT_EQ(automatic, 0u);
    autoList.assign(0, 140);
    EXPECT_EQ(automatic, 140u);
    EXPECT_EQ(autoList.capacity(), 1u);
}

TEST(AbilityIDListDeathTest, PositionBeyondTheNodesStops)
{
    u32 record[7] = {};
    CurrentAbilityIDList list;
    list.reset(record);
    // Reading or swapping past the nodes stops the program, unlike assign, which ignores such a
    // position.
    EXPECT_EXIT(list.getId(7), testing::ExitedWithCode(1), "ability_types.*NULLってる");
    EXPECT_EXIT(list.swapIds(0, 8), testing::ExitedWithCode(1), "NULLってる");
    // Before reset the list has no nodes at all, so even position 0 stops.
    CurrentAbilityIDList unbound;
    EXPECT_EXIT(unbound.getId(0), testing::ExitedWithCode(1), "NULLってる");
    EXPECT_EXIT(unbound.reset(nullptr), testing::ExitedWithCode(1), "Pointer must not be NULL");
}

}  // namespace
