// Overlay selection of the parts: the battle's work area is reset when its slot is left.
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_overlay_table.h"
#include "user/battle/battle_work.h"
#include "user/framework/part/part_api.h"

// Drives a local overlay table through the part functions and checks the slot ids, the current
// slot and when the leave hook fires. The hook is global, so the tests that set one clear it again
// at the end.
TEST(PartOverlayTest, InitSetsIdsAndSelectsSlotZero)
{
    ds::COverlayTable table;
    // A mark just past the slots that init clears: 0 to 8 become 0, and 9 must keep its 7.
    table.setOverlayId(7, 9);
    partInitOverlays(&table);
    for (u32 slot = 0; slot < 9; ++slot) EXPECT_EQ(table.getOverlayId(slot), 0u) << slot;
    EXPECT_EQ(table.getOverlayId(9), 7u);
    EXPECT_EQ(table.getCurrent(), 0);
}

namespace {
int g_leaveCalls = 0;
void CountLeave() { ++g_leaveCalls; }
}  // namespace

TEST(PartOverlayTest, LeavingTheBattleSlotCallsTheBattleLeaveHook)
{
    ds::COverlayTable table;
    partInitOverlays(&table);
    partSetBattleLeaveHook(CountLeave);
    // The counter outlives a test, so it starts from zero here.
    g_leaveCalls = 0;
    partSelectOverlay(&table, 1);
    EXPECT_EQ(g_leaveCalls, 0);
    EXPECT_EQ(table.getCurrent(), 1);
    partSelectOverlay(&table, 8);
    EXPECT_EQ(g_leaveCalls, 1);
    EXPECT_EQ(table.getCurrent(), 8);
    partSelectOverlay(&table, 2);  // from a slot other than the battle's
    EXPECT_EQ(g_leaveCalls, 1);
    partSetBattleLeaveHook(nullptr);
}

TEST(PartOverlayTest, LeavingTheBattleSlotResetsTheBattleWorkArea)
{
    ds::COverlayTable table;
    partInitOverlays(&table);
    partSetBattleLeaveHook(btlResetWorkArea);
    partSelectOverlay(&table, 1);
    partSelectOverlay(&table, 8);
    const u8* work = btlGetWorkArea();
    // The AND of four bytes is 0xFF only when each of them is 0xFF.
    EXPECT_EQ(work[0] & work[1] & work[2] & work[3], 0xFF);
    for (u32 i = 4; i < kBattleWorkAreaSize; ++i) ASSERT_EQ(work[i], 0) << i;
    partSetBattleLeaveHook(nullptr);
}
