/*
 * Checks the number work behind the battle result screen: the money count, the reward arithmetic,
 * the experience share, the window places and the level-up colours. The rolls keep their state
 * between calls, so a test calls setup once and then step frame by frame, passing whether the
 * screen was touched, until step returns true. What they draw lands in a RecordingText, whose
 * lists are compared with the expected frames.
 */
#include "user/battle/result/result_rolls.h"

#include <gtest/gtest.h>

#include "platform/base/panic.h"
#include "tests/user/battle/result/recording_text.h"
#include "user/battle/result/result_windows.h"

namespace {

using resulttest::RecordingText;

TEST(MoneyRollTest, Amount305CountsUnitsThenHundredsInEightFrames)
{
    RecordingText text;
    btl::MoneyRoll roll;
    roll.setup(1000, 305, 136, 32);
    // Frames that return false are counted; the ninth call returns true, so eight counted frames
    // go with nine drawn lines.
    int counting = 0;
    while (!roll.step(false, text)) ++counting;
    EXPECT_EQ(counting, 8);
    // The first line is the untouched start. Then 305 is paid digit by digit: five steps of 1 up
    // to 1005, no frame for the zero tens, three steps of 100 up to 1305.
    const std::vector<std::string> expected = {
        "113 1000 @136,32", "113 1001 @136,32", "113 1002 @136,32", "113 1003 @136,32", "113 1004 @136,32",
        "113 1005 @136,32", "113 1105 @136,32", "113 1205 @136,32", "113 1305 @136,32",
    };
    EXPECT_EQ(text.drawn, expected);
    // Placed as the money window on that spot stands (left, middle), so each frame's total
    // takes the window's place.
    EXPECT_EQ(text.drawnFlags, std::vector<u32>(expected.size(), btl::ResultWindows::kOriginFlags));
    EXPECT_EQ(roll.money, 1305u);
    EXPECT_EQ(roll.amount, 0u);
}

TEST(MoneyRollTest, TouchShowsTheFinalAmountAtOnceAndTheLimitHolds)
{
    RecordingText text;
    btl::MoneyRoll roll;
    roll.setup(50, 4321, 0, 0);
    roll.step(false, text);
    EXPECT_TRUE(roll.step(true, text));
    ASSERT_FALSE(text.drawn.empty());
    EXPECT_EQ(text.drawn.back(), "113 4371 @0,0");

    // 9,999,990 + 305 would be 10,000,295, so the touch lands on the limit instead.
    roll.setup(9999990, 305, 0, 0);
    EXPECT_TRUE(roll.step(true, text));
    EXPECT_EQ(roll.money, 9999999u);
    EXPECT_EQ(text.drawn.back(), "113 9999999 @0,0");
}

// The count stops the frame the money reaches 9,999,999 exactly, whatever is left to add.
TEST(MoneyRollTest, CountingStopsOnTheFrameTheLimitIsReached)
{
    RecordingText text;
    btl::MoneyRoll roll;
    roll.setup(9999998, 5, 0, 0);
    EXPECT_FALSE(roll.step(false, text));
    EXPECT_TRUE(roll.step(false, text));
    EXPECT_EQ(text.drawn, (std::vector<std::string>{"113 9999998 @0,0", "113 9999999 @0,0"}));
    EXPECT_EQ(roll.money, 9999999u);
    EXPECT_EQ(roll.amount, 0u);
}

TEST(RewardTest, BonusIsComputedInSinglePrecision)
{
    // The product loses its fraction: 305 x 1.5 = 457.5 gives 457, and 3 x 1.5 = 4.5 gives 4.
    struct Row {
        u32 amount, bonus;
    };
    // 16,777,217 is not a single-precision value: it becomes 16,777,216 before the product.
    const Row rows[] = {{0, 0}, {1, 1}, {3, 4}, {305, 457}, {16777217, 25165824}, {9999999, 14999998}};
    for (const Row& r : rows) EXPECT_EQ(btl::bonusOneAndHalf(r.amount), r.bonus) << r.amount;
}

TEST(RewardTest, MoneyAdditionClampsToZeroAndTheLimit)
{
    struct Row {
        u32 money;
        s32 amount;
        u32 result;
    };
    const Row rows[] = {{100, 23, 123}, {100, -101, 0}, {100, -100, 0}, {9999990, 9, 9999999}, {9999990, 10, 9999999},
                        {9999990, 2000000000, 9999999}};
    for (const Row& r : rows) {
        u32 money = r.money;
        // The new total is both returned and left in the variable passed in.
        EXPECT_EQ(btl::addMurnelClamped(money, r.amount), r.result);
        EXPECT_EQ(money, r.result);
    }
}

TEST(ExperienceRollTest, AddsTheShareFindsTheLevelAndWaitsForATouch)
{
    s32 table[99];
    for (int i = 0; i < 99; ++i) table[i] = (i + 1) * 100;  // level L needs (L) * 100
    btl::ExperienceRoll::Member members[5] = {
        {true, 3, 350}, {false, 0, 0}, {true, 99, 500000}, {true, 7, 790}, {false, 0, 0}};
    btl::ExperienceRoll roll;
    roll.setup(120, members);
    EXPECT_EQ(roll.records[0].amount, 120u);
    EXPECT_EQ(roll.records[2].amount, 0u);  // level 99 takes nothing
    EXPECT_EQ(roll.records[1].present, 0);

    RecordingText text;
    EXPECT_FALSE(roll.step(true, table, text));  // something was added: the touch does not end it
    EXPECT_TRUE(text.marker);
    EXPECT_EQ(roll.records[0].experience, 470u);
    EXPECT_EQ(roll.records[0].level, 4);
    // 790 + 120 = 910, so a single step can pass more than one level, here from 7 to 9.
    EXPECT_EQ(roll.records[3].experience, 910u);
    EXPECT_EQ(roll.records[3].level, 9);
    EXPECT_EQ(roll.records[2].level, 99);
    // Nothing is left to add, but the roll stays open until a touch comes.
    EXPECT_FALSE(roll.step(false, table, text));
    EXPECT_TRUE(roll.step(true, table, text));
    EXPECT_FALSE(text.marker);

    roll.setup(20000000, members);
    EXPECT_EQ(roll.records[0].amount, 9999999u);
    EXPECT_EQ(btl::levelForExperience(10000000, table), 99);
    EXPECT_EQ(btl::levelForExperience(99, table), 0);
    EXPECT_EQ(btl::levelForExperience(100, table), 1);
}

TEST(ResultWindowsTest, PlacesSkipTheItemLineWithoutAnItemAndAFifthIsFatal)
{
    RecordingText text;
    btl::ResultWindows windows;
    windows.reset(-32, false);
    EXPECT_EQ(windows.open(text, 113), 0u);
    EXPECT_EQ(windows.open(text, 113), 1u);
    // Place 2 belongs to the item line; without an item it is passed over and the third window
    // gets place 3.
    EXPECT_EQ(windows.open(text, 110), 3u);
    EXPECT_DEATH(windows.open(text, 113), "message index over.");
    // The death test ran in a child process, so its call left no window in this recorder.
    ASSERT_EQ(text.windows.size(), 3u);
    EXPECT_EQ(text.windows[0].x, 136);
    EXPECT_EQ(text.windows[0].y, -16);
    EXPECT_EQ(text.windows[1].y, 0);
    EXPECT_EQ(text.windows[2].x, 296);
    EXPECT_EQ(text.windows[2].flags, 10u);

    windows.closeAll(text);
    windows.reset(0, true);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(windows.open(text, 113), i);
    // The first round's three windows keep indices 0 to 2, so index 5 is the third window of this
    // round.
    EXPECT_EQ(text.windows[5].y, 56);
    EXPECT_DEATH(windows.open(text, 113), "message index over.");
}

TEST(LevelUpColourTest, EqualRaisedLowered)
{
    EXPECT_EQ(btl::levelUpColour(20, 20), 1u);
    EXPECT_EQ(btl::levelUpColour(20, 21), 4u);
    EXPECT_EQ(btl::levelUpColour(21, 20), 3u);
    EXPECT_EQ(btl::levelUpColour(0xFFFFFFFFu, 0), 3u);  // compared unsigned
}

}  // namespace
