/*
 * Checks a table that keeps an overlay id per slot, together with the selected slot and a loaded
 * flag.
 */
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_overlay_table.h"

namespace {

using Table = ds::COverlayTable;

TEST(OverlayTable, StartsEmpty)
{
    Table t;
    for (u32 s = 0; s < Table::kSlotCount; ++s) EXPECT_EQ(t.getOverlayId(s), Table::kNoOverlay);
    EXPECT_EQ(t.getCurrent(), -1);
    EXPECT_EQ(t.getFlags(), 0u);
}

TEST(OverlayTable, SetIgnoresSlotsPastTheTable)
{
    Table t;
    // The id comes first and the slot second. Slot 23 is the last one; writes to 24 and 0xFFFFFFFF
    // are dropped, and reading slot 24 gives kNoOverlay.
    t.setOverlayId(7, 23);
    t.setOverlayId(9, 24);
    t.setOverlayId(9, 0xFFFFFFFF);
    EXPECT_EQ(t.getOverlayId(23), 7u);
    EXPECT_EQ(t.getOverlayId(24), Table::kNoOverlay);
    for (u32 s = 0; s < 23; ++s) EXPECT_EQ(t.getOverlayId(s), Table::kNoOverlay);
}

TEST(OverlayTable, SelectAndReset)
{
    Table t;
    t.setOverlayId(3, 1);
    t.select(1);
    EXPECT_EQ(t.getCurrent(), 1);
    EXPECT_EQ(t.getFlags(), Table::FLAG_LOADED);
    t.select(1);  // same slot: nothing changes
    EXPECT_EQ(t.getCurrent(), 1);
    t.select(5);
    EXPECT_EQ(t.getCurrent(), 5);
    EXPECT_EQ(t.getFlags(), Table::FLAG_LOADED);
    t.reset();
    // A reset clears the selection and the flag only.
    EXPECT_EQ(t.getCurrent(), -1);
    EXPECT_EQ(t.getFlags(), 0u);
    EXPECT_EQ(t.getOverlayId(1), 3u);  // ids survive a reset
}

}  // namespace
