// Event flags and counters, and the blocked-id list.
#include <gtest/gtest.h>

#include "user/state/flags/blocked_ids.h"
#include "user/state/flags/counter_manager.h"
#include "user/state/flags/flag_manager.h"

using evt::CounterManager;
using evt::FlagManager;

// Flags, counters and blocked ids live in storage shared by the whole program, so they are cleared
// before each test to keep one test's values out of the next.
class FlagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FlagManager::clearAll();
        CounterManager::clearAll();
        blockedIdListClear();
    }
};

TEST_F(FlagTest, BanksAreSeparateAndBankTenIsBankTwo)
{
    FlagManager::set(0, 5);
    EXPECT_TRUE(FlagManager::isOn(0, 5));
    EXPECT_FALSE(FlagManager::isOn(1, 5));
    EXPECT_FALSE(FlagManager::isOn(2, 5));

    FlagManager::set(10, 999);
    EXPECT_TRUE(FlagManager::isOn(2, 999));
    FlagManager::clear(2, 999);
    EXPECT_FALSE(FlagManager::isOn(10, 999));

    FlagManager::set(1, 0);
    EXPECT_EQ(FlagManager::bankData(1)[0], 1);
    // Bank 10 is a second number for the storage of bank 2, not a copy, so a set through one is
    // seen and cleared through the other.
    EXPECT_EQ(FlagManager::bankData(10), FlagManager::bankData(2));
    FlagManager::clearAll();
    EXPECT_FALSE(FlagManager::isOn(1, 0));
}

// The valid banks are 0, 1, 2 and 10, with indices 0 to 999. Banks 3, 9 and 11 lie beside them and
// are refused.
TEST_F(FlagTest, ValidityCoversBanksAndIndices)
{
    struct Case {
        u32 bank;
        s32 index;
        bool valid;
    } cases[] = {{0, 0, true},     {2, 999, true},  {10, 0, true},  {3, 0, false},
                 {9, 0, false},    {0, 1000, false}, {0, -1, false}, {11, 5, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlagManager::isValid(c.bank, c.index), c.valid) << c.bank << "," << c.index;
    }
}

// Reading a flag outside the banks ends the process just as writing one does, so callers with
// unchecked numbers have to ask isValid first.
TEST(FlagDeathTest, FlagOutsideTheBanksIsFatal)
{
    EXPECT_EXIT(FlagManager::set(0, 1000), ::testing::ExitedWithCode(1), "index over");
    EXPECT_EXIT(FlagManager::isOn(3, 0), ::testing::ExitedWithCode(1), "index over");
    EXPECT_EXIT(FlagManager::clear(1, -1), ::testing::ExitedWithCode(1), "index over");
}

TEST_F(FlagTest, CountersHoldSignedValuesAndCheckTheirIndex)
{
    CounterManager::set(0, -7);
    EXPECT_EQ(CounterManager::add(0, 10), 3);
    CounterManager::set(99, 0x7FFFFFFF);
    // The add wraps: 0x7FFFFFFF + 1 becomes the lowest signed value instead of stopping at the
    // top.
    EXPECT_EQ(CounterManager::add(99, 1), static_cast<s32>(0x80000000u));
    CounterManager::clearAll();
    EXPECT_EQ(CounterManager::get(0), 0);
    EXPECT_EXIT(CounterManager::get(100), ::testing::ExitedWithCode(1), "index over");
}

// The slot is bank * 3 + index, and the index may go beyond 2 into the slots of later banks. Bank
// 32 with index 3 and bank 33 with index 0 both give 99, while bank 33 with index 1 gives 100 and
// is outside.
TEST_F(FlagTest, CounterBanksOverlapInStepsOfThree)
{
    const struct {
        u32 bank;
        u32 index;
        s32 slot;  // -1: outside the store
    } cases[] = {{0, 0, 0},  {0, 3, 3},   {1, 0, 3},    {2, 1, 7},           {32, 3, 99},
                 {33, 0, 99}, {0, 99, 99}, {33, 1, -1}, {0, 100, -1}, {0xFFFFFFFFu, 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CounterManager::isValid(c.bank, c.index), c.slot >= 0) << c.bank << "," << c.index;
        if (c.slot >= 0) {
            EXPECT_EQ(CounterManager::slotOf(c.bank, c.index), c.slot) << c.bank << "," << c.index;
        }
    }
    // Three pairs reach slot 7 here: 2 * 3 + 1, 0 * 3 + 7 and 1 * 3 + 4.
    CounterManager::set(2u, 1u, -40);
    EXPECT_EQ(CounterManager::get(7), -40);
    EXPECT_EQ(CounterManager::increment(0u, 7u), -39);
    EXPECT_EQ(CounterManager::decrement(1u, 4u), -40);
}

// Ids 100 to 108 fill the nine places, and the refused 200 leaves the list unchanged. Id 0 is not
// found in an empty list, so unused places do not count as entries.
TEST_F(FlagTest, BlockedIdsHoldAtMostNine)
{
    EXPECT_FALSE(blockedIdListContains(0));  // empty list, even for id 0
    for (u32 i = 0; i < kBlockedIdCapacity; ++i) EXPECT_TRUE(blockedIdListAdd(100 + i));
    EXPECT_FALSE(blockedIdListAdd(200));
    EXPECT_EQ(blockedIdListCount(), kBlockedIdCapacity);
    EXPECT_TRUE(blockedIdListContains(100));
    EXPECT_TRUE(blockedIdListContains(108));
    EXPECT_FALSE(blockedIdListContains(200));
    EXPECT_FALSE(blockedIdListContains(0));
}
