// The HP/MP value pair and the battle result.
#include <gtest/gtest.h>

#include "user/state/battle/battle_result.h"
#include "user/state/battle/cur_max_value.h"

// A negative delta counts as 0, so 10 with -5 stays 10. In the row near 0x7FFFFFFF the plain sum
// would not fit a signed 32-bit value, and the result must still be the maximum.
TEST(CurMaxValueTest, AddClampsTheDeltaAndTheResult)
{
    struct Case {
        s32 current, maximum, delta, result;
    } cases[] = {
        {10, 100, 5, 15},     {90, 100, 20, 100},  {10, 100, -5, 10},   {10, 100, 500, 100},
        {0, 0, 5, 0},         {100, 100, 1, 100},  {50, 100, 50, 100},  {0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {150, 100, 0, 100},  // above the maximum already: brought down to it
        {150, 100, 10, 100},
    };
    for (const Case& c : cases) {
        CurMaxValue v{c.current, c.maximum};
        EXPECT_EQ(v.add(c.delta), c.result) << c.current << "+" << c.delta << " max " << c.maximum;
        EXPECT_EQ(v.current, c.result);
        EXPECT_EQ(v.maximum, c.maximum);
    }
}

TEST(CurMaxValueTest, SetClampsToZeroAndTheMaximum)
{
    struct Case {
        s32 value, result;
    } cases[] = {{0, 0}, {40, 40}, {100, 100}, {101, 100}, {-1, 0}, {-100000, 0}};
    for (const Case& c : cases) {
        // The start value 55 is none of the expected results, so a set that did nothing fails in
        // every row.
        CurMaxValue v{55, 100};
        v.set(c.value);
        EXPECT_EQ(v.current, c.result) << c.value;
    }
}

// The codes are 0 for a win, 1 for a loss and 2 for an escape. Won and lost together give 0, and
// any row with an escape gives 2.
TEST(BattleResultTest, EscapeWinsOverWinAndWinOverLoss)
{
    struct Case {
        bool won, lost, escaped;
        u32 result;
    } cases[] = {{true, false, false, 0}, {false, true, false, 1}, {false, false, true, 2},
                 {true, true, false, 0},  {true, false, true, 2},  {false, true, true, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(btlSetLastBattleResult(c.won, c.lost, c.escaped), c.result);
        EXPECT_EQ(LastBattleResult, c.result);
    }
    // With no outcome given there is no code to store, and the process exits with code 1.
    EXPECT_EXIT(btlSetLastBattleResult(false, false, false), ::testing::ExitedWithCode(1),
                "battle has no result");
}
