/*
 * Drives the level-up display against a recording text sink and checks the words, windows, sounds,
 * clears and panel growth it requests. Learned abilities go in after clearLearned and before
 * start, which fills the words and opens the stats page. From then on step moves the display
 * forward: a touch on an unfinished page reveals the rest of it, and a touch on a finished one
 * turns to the next non-empty ability list or ends the display.
 */
#include "user/battle/result/level_up_display.h"

#include <gtest/gtest.h>

#include "tests/user/battle/result/recording_text.h"

namespace {

using btl::BattleLevelUpBehavior;
using resulttest::RecordingText;

// The two sets are paired so that rises, equal values and falls all occur: 7 to 9 rises, 300
// stays, 40 to 38 falls.
btl::LevelUpValues oldValues() { return {7, 300, 40, {10, 11, 12, 13, 14}}; }
btl::LevelUpValues newValues() { return {9, 300, 38, {12, 11, 10, 14, 14}}; }

TEST(LevelUpDisplayTest, StatsPageWordsCarryTheColourOfEachChange)
{
    RecordingText text;
    BattleLevelUpBehavior display;
    display.clearLearned();
    display.start(text, 4, oldValues(), newValues(), 0);
    EXPECT_EQ(text.words[0], "name4");
    // The old first value sits in word 16, after the stat pairs, while its new value is word 1.
    // Old values carry a leading space and no colour tag; new ones start with %cl04% for a rise,
    // %cl01% for no change and %cl03% for a fall.
    EXPECT_EQ(text.words[16], " 7");
    EXPECT_EQ(text.words[1], "%cl04%9");
    EXPECT_EQ(text.words[2], " 300");
    EXPECT_EQ(text.words[3], "%cl01%300");
    EXPECT_EQ(text.words[4], " 40");
    EXPECT_EQ(text.words[5], "%cl03%38");
    const char* stats[10] = {" 10", "%cl04%12", " 11", "%cl01%11", " 12", "%cl03%10", " 13", "%cl04%14", " 14", "%cl01%14"};
    // Stat i takes words 6 + 2i (old) and 7 + 2i (new), so the third stat, 12 to 10, is words 10
    // and 11.
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(text.words[6 + i], stats[i]) << i;
}

TEST(LevelUpDisplayTest, TableLayoutAndWindowsRevealedEveryTwoFrames)
{
    RecordingText text;
    BattleLevelUpBehavior display;
    display.clearLearned();
    display.start(text, 0, oldValues(), newValues(), -32);
    // One title plus eight rows of four cells makes 33 windows.
    ASSERT_EQ(text.windows.size(), 33u);
    EXPECT_EQ(text.windows[0].message, 109);
    EXPECT_EQ(text.windows[0].x, 240);
    // The result origin of -32 shifts y alone: the title's 16 becomes -16 and the first row's 40
    // becomes 8.
    EXPECT_EQ(text.windows[0].y, -16);
    EXPECT_EQ(text.windows[0].flags, 0x12u);
    struct Cell {
        u32 window;
        s32 message, x, y;
        u32 flags;
    };
    // Column c of row r is window 1 + 4r + c. Window 13 is therefore row 3, column 0, where the
    // right-hand block starts again at the top with message 203.
    const Cell cells[] = {
        {1, 200, 96, 8, 0x0A},    {2, 210, 168, 8, 0x22},   {3, 208, 176, 8, 0x12},  {4, 220, 184, 8, 0x0A},
        {12, 222, 184, 40, 0x0A}, {13, 203, 248, 8, 0x0A},  {14, 213, 336, 8, 0x22}, {15, 208, 344, 8, 0x12},
        {16, 223, 352, 8, 0x0A},  {32, 227, 352, 72, 0x0A},
    };
    for (const Cell& c : cells) {
        const RecordingText::Window& w = text.windows[c.window];
        EXPECT_EQ(w.message, c.message) << c.window;
        EXPECT_EQ(w.x, c.x) << c.window;
        EXPECT_EQ(w.y, c.y) << c.window;
        EXPECT_EQ(w.flags, c.flags) << c.window;
        EXPECT_FALSE(w.running);
    }
    // Window k starts at frame 2k, so the last one, 32, starts at frame 64 and the marker must
    // stay off through frame 63.
    for (int f = 0; f < 64; ++f) {
        text.frame = f;
        display.step(false, text);
        EXPECT_FALSE(text.marker) << f;
    }
    text.frame = 64;
    display.step(false, text);  // the last window starts: the page is complete
    EXPECT_TRUE(text.marker);
    for (u32 k = 0; k < 33; ++k) EXPECT_EQ(text.windows[k].startedAt, static_cast<int>(2 * k)) << k;
    display.step(true, text);
    EXPECT_TRUE(display.isDone());  // nothing learned: the stats page is the last
    EXPECT_EQ(text.sounds, std::vector<s32>{1});
}

TEST(LevelUpDisplayTest, TouchShowsThePageAndAbilityPagesFollowByKind)
{
    RecordingText text;
    BattleLevelUpBehavior display;
    display.clearLearned();
    // Kinds 0 and 1 share list 0, kind 3 fills list 1 and kind 6 fills list 2.
    display.addLearned(1, 5001, false);
    display.addLearned(3, 5002, false);  // kind 3 only for a member who knows ability 18
    display.addLearned(6, 5003, false);
    display.addLearned(6, 5004, false);
    display.addLearned(2, 5005, true);  // kind 2 is not listed
    display.start(text, 0, oldValues(), newValues(), 0);
    display.step(true, text);  // the whole page at once
    for (u32 k = 0; k < 33; ++k) EXPECT_TRUE(text.windows[k].all) << k;
    display.step(true, text);  // list 0
    EXPECT_EQ(display.mode, BattleLevelUpBehavior::kAbilityPage);
    EXPECT_EQ(display.page, 0u);
    EXPECT_TRUE(text.windows[0].open);  // the title stays
    EXPECT_FALSE(text.windows[1].open);
    ASSERT_EQ(text.openWindowsOf(70502).size(), 1u);
    EXPECT_EQ(text.openWindowsOf(5001).size(), 1u);
    ASSERT_FALSE(text.cleared.empty());
    EXPECT_EQ(text.cleared.back(), "0,32,480,288");
    display.step(true, text);
    display.step(true, text);  // list 2 (list 1 is empty)
    EXPECT_EQ(display.page, 2u);
    EXPECT_EQ(text.openWindowsOf(70504).size(), 1u);
    const std::vector<s32> names = text.openWindowsOf(5004);
    ASSERT_EQ(names.size(), 1u);
    // Names start at y 88 and stand 16 apart, so the second one is at 104.
    EXPECT_EQ(text.windows[static_cast<size_t>(names[0])].y, 104);
    display.step(true, text);
    display.step(true, text);
    EXPECT_TRUE(display.isDone());
    // Six touches give three sounds: the page turns and the ending sound, the reveals are silent.
    EXPECT_EQ(text.sounds.size(), 3u);
    display.close(text);
    EXPECT_FALSE(text.windows[0].open);
    ASSERT_FALSE(text.cleared.empty());
    EXPECT_EQ(text.cleared.back(), "16,16,80,32");
}

// The level-up panel holds two ability lines: a page of three grows it by one line, a page
// of fourteen by twelve, a page of two or one not at all.
TEST(LevelUpDisplayTest, LongAbilityPagesGrowThePanel)
{
    RecordingText text;
    BattleLevelUpBehavior display;
    display.clearLearned();
    for (int i = 0; i < 3; ++i) display.addLearned(0, 100 + i, false);
    display.addLearned(3, 200, true);
    display.addLearned(3, 201, true);
    for (int i = 0; i < 14; ++i) display.addLearned(6, 300 + i, false);
    display.start(text, 0, oldValues(), newValues(), 0);
    display.step(true, text);
    EXPECT_TRUE(text.grown.empty()) << "the stats page keeps the panel";
    display.step(true, text);  // list 0: three lines
    EXPECT_EQ(text.grown, (std::vector<u32>{1}));
    display.step(true, text);
    display.step(true, text);  // list 1: two lines
    EXPECT_EQ(text.grown, (std::vector<u32>{1}));
    display.step(true, text);
    display.step(true, text);  // list 2: fourteen lines
    // Growth counts from the panel's own two lines, not from the previous page: 14 - 2 = 12.
    EXPECT_EQ(text.grown, (std::vector<u32>{1, 12}));
}

TEST(LevelUpDisplayTest, ListsHoldAtMostFourteen)
{
    BattleLevelUpBehavior display;
    display.clearLearned();
    for (int i = 0; i < 20; ++i) display.addLearned(0, 100 + i, false);
    display.addLearned(3, 7, true);
    EXPECT_EQ(display.learnedCount[0], 14u);
    // The first fourteen are kept, 100 to 113; later ones are dropped without spilling into list
    // 1.
    EXPECT_EQ(display.learned[0][13], 113);
    EXPECT_EQ(display.learnedCount[1], 1u);
}

}  // namespace
