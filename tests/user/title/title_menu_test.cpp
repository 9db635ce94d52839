// The title menu's table: which entries show, where their rows go, where the cursor starts,
// how it wraps, and what a decision requests.
#include <gtest/gtest.h>

#include "user/title/title_contents.h"

namespace {

using namespace title;

TEST(TitleMenuTest, EntryMaskFollowsTheSaves)
{
    const struct {
        bool suspend;
        s32 saves;
        bool damaged;
        u32 mask;
    } rows[] = {
        {false, -1, false, 0x0A}, {false, 0, false, 0x0A}, {false, 2, false, 0x0E}, {true, -1, false, 0x0B},
        {true, 3, false, 0x0F},   {false, -1, true, 0x0E}, {true, 1, true, 0x0F},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MenuEntryMask(r.suspend, r.saves, r.damaged), r.mask) << r.suspend << " " << r.saves << " " << r.damaged;
}

TEST(TitleMenuTest, RowsKeepABlankTopRowButNoGapForLoad)
{
    const struct {
        u32 mask;
        s32 rows[kEntryCount];
        u32 first;
    } cases[] = {
        // No saves: blank top row, New game on row 2 with the cursor, Quit right below.
        {0x0A, {kNoRow, 40, kNoRow, 80}, kEntryNewGame},
        {0x0E, {kNoRow, 40, 80, 120}, kEntryLoad},
        {0x0B, {0, 40, kNoRow, 80}, kEntryContinue},
        {0x0F, {0, 40, 80, 120}, kEntryContinue},
    };
    for (const auto& c : cases) {
        s32 rows[kEntryCount];
        MenuRowOffsets(c.mask, rows);
        for (u32 k = 0; k < kEntryCount; ++k) EXPECT_EQ(rows[k], c.rows[k]) << c.mask << " entry " << k;
        EXPECT_EQ(FirstMenuEntry(c.mask), c.first) << c.mask;
    }
}

TEST(TitleMenuTest, CursorWrapsAndSkipsAbsentEntries)
{
    const struct {
        u32 mask, from;
        bool up;
        u32 to;
    } cases[] = {
        {0x0A, kEntryQuit, false, kEntryNewGame},  // DOWN on the last wraps to the first present
        {0x0A, kEntryNewGame, true, kEntryQuit},
        {0x0A, kEntryNewGame, false, kEntryQuit},  // Load is absent
        {0x0F, kEntryQuit, false, kEntryContinue},
        {0x0F, kEntryContinue, true, kEntryQuit},
        {0x0E, kEntryNewGame, false, kEntryLoad},
    };
    for (const auto& c : cases) EXPECT_EQ(StepMenuEntry(c.mask, c.from, c.up), c.to) << c.mask << " " << c.from;
}

TEST(TitleMenuTest, DecisionsRequestTheirParts)
{
    EXPECT_EQ(PartForEntry(kEntryContinue), 9);
    EXPECT_EQ(PartForEntry(kEntryNewGame), 4);
    EXPECT_EQ(PartForEntry(kEntryLoad), 9);
    EXPECT_EQ(PartForEntry(kEntryQuit), -1);
}

}  // namespace
