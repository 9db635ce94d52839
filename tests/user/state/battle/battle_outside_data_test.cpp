// The battle-entry record's start values and flag bits, and the debug switches' bits and drop
// override.
#include <gtest/gtest.h>

#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

using btl::BattleOutsideData;
using btl::FlagBits32;

TEST(BattleEntryRecordTest, ProgramStartValues)
{
    const BattleOutsideData d;
    EXPECT_EQ(d.openingKind, 0u);
    EXPECT_EQ(d.battleState, 1u);
    EXPECT_EQ(d.reserved, 0u);
    EXPECT_EQ(d.situation, 0u);
    EXPECT_EQ(d.battleMap, 1u);
    EXPECT_EQ(d.encounterId, 1u);
    EXPECT_EQ(d.returnPart, 6u);
    // The value 3 is bits 0 and 1 set together.
    EXPECT_EQ(d.flags, 3u);  // CHANGE_FANFARE and STOP_BGM
    const FlagBits32 switches;
    EXPECT_EQ(switches.word, 0u);
    // Unset is -1 because 0 is a valid index.
    EXPECT_EQ(switches.dropOverrideMonster, -1);
    EXPECT_EQ(switches.dropOverrideSlot, -1);
}

// Both words take their bit number modulo 32.
TEST(BattleEntryRecordTest, FlagNumbersWrapAt32)
{
    BattleOutsideData d;
    d.flags = 0;
    // 34 is 32 + 2 and sets bit 2. In the same way 66 reads bit 2, and 98 = 3 * 32 + 2 clears it
    // again, leaving bit 31 alone.
    d.setFlag(34);
    EXPECT_EQ(d.flags, 1u << 2);
    EXPECT_TRUE(d.isFlag(BattleOutsideData::kFlagRestart));
    EXPECT_TRUE(d.isFlag(66));
    d.setFlag(31);
    d.clearFlag(98);
    EXPECT_EQ(d.flags, 1u << 31);

    FlagBits32 switches;
    switches.set(33);
    EXPECT_EQ(switches.word, 1u << 1);
    EXPECT_TRUE(switches.isOn(FlagBits32::kQuickWait));
    EXPECT_TRUE(switches.isOn(65));
    // 1 + 32 * 3 is 97, which falls on bit 1, the bit that 33 has set.
    switches.clear(1 + 32 * 3);
    EXPECT_EQ(switches.word, 0u);
}

// Entry 0 and slot 0 are real choices; the encounter is asked only when both are set.
TEST(BattleEntryRecordTest, DropOverrideAsksTheEncounterOnlyWithBothIndices)
{
    // Static, so that the lambda can count its calls without capturing anything. The count is
    // reset for each row.
    static s32 asked;
    asked = 0;
    const FlagBits32::EncounterDrop drop = [](s32 entry, s32 slot) -> s16 {
        ++asked;
        return static_cast<s16>(500 + entry * 10 + slot);
    };
    struct Row {
        s16 entry, slot, item;
        s32 asks;
    };
    // The item encodes its indices: entry 3 and slot 2 give 500 + 30 + 2 = 532. With either index
    // at -1 the result is -1 and no call is made.
    const Row rows[] = {{0, 0, 500, 1}, {3, 2, 532, 1}, {-1, 0, -1, 0}, {0, -1, -1, 0}};
    for (const Row& r : rows) {
        FlagBits32 switches;
        switches.dropOverrideMonster = r.entry;
        switches.dropOverrideSlot = r.slot;
        asked = 0;
        EXPECT_EQ(switches.getDropOverride(drop), r.item) << r.entry << " " << r.slot;
        EXPECT_EQ(asked, r.asks);
    }
    FlagBits32 switches;
    switches.dropOverrideMonster = 0;
    switches.dropOverrideSlot = 0;
    // Both indices are set here, but without a callback the result is still -1.
    EXPECT_EQ(switches.getDropOverride(nullptr), -1);
}

}  // namespace
