#include "user/battle/part/next_part.h"

#include <gtest/gtest.h>

#include "user/framework/part/part_api.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/flags/flag_manager.h"

namespace {

TEST(NextPartTest, ResultRestartAndPreviousPartChooseTheNextPart)
{
    struct Row {
        s32 result;
        bool restart;
        bool debugRestart;
        s32 previous;
        s32 returnPart;
        s32 next;
    };
    const Row rows[] = {
        {0, false, false, 6, 7, 7},    // won: the return part
        {2, false, false, 6, 6, 6},    // escaped: the return part
        {-1, false, false, 6, 7, 7},   // halted without a result: the return part
        {1, false, false, 6, 7, 3},    // lost: the title
        {1, true, false, 6, 7, 7},     // lost with RESTART: the return part
        {1, false, true, 6, 6, 6},     // lost with the debug RESTART: the return part
        {1, false, false, 0, 7, 0},    // lost, started from the debug lobby
        {0, false, false, 0, 7, 0},    // won, started from the debug lobby
        {1, true, true, 0, 6, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(btl::chooseNextPart(r.result, r.restart, r.debugRestart, r.previous, r.returnPart), r.next)
            << r.result << " " << r.restart << " " << r.debugRestart << " " << r.previous;
    }
}

TEST(NextPartTest, InvalidBattleMapBecomesOneAndTheSeenFlagIsSet)
{
    struct Row {
        u32 map;
        u32 used;
    };
    const Row rows[] = {{4, 1}, {31, 1}, {1000, 1}, {0, 0}, {3, 3}, {5, 5}, {30, 30}, {24, 24}};
    for (const Row& r : rows) {
        evt::FlagManager::clearAll();
        btl::BattleOutsideData entry;
        entry.battleMap = r.map;
        EXPECT_EQ(btl::validateBattleMap(entry), r.used) << r.map;
        EXPECT_EQ(entry.battleMap, r.used);
        EXPECT_TRUE(evt::FlagManager::isOn(1, 615 + static_cast<s32>(r.used))) << r.map;
        if (r.used != r.map && r.map <= 30) {
            EXPECT_FALSE(evt::FlagManager::isOn(1, 615 + static_cast<s32>(r.map)));
        }
    }
    evt::FlagManager::clearAll();
    btl::BattleOutsideData entry;
    entry.battleMap = 4;
    btl::validateBattleMap(entry);
    EXPECT_TRUE(evt::FlagManager::isOn(1, 616));
}

// Outside the debug lobby, a lost battle reads the entry record's RESTART bit (not its music
// bits) and the debug switches' RESTART (bit 4, not its neighbours).
TEST(NextPartTest, ALossReadsTheRecordsRestartBitAndTheDebugRestartSwitch)
{
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    btl::FlagBits32& switches = btl::FlagBits32::instance();
    ASSERT_NE(gmGetPreviousPartId(), 0);
    struct Row {
        u32 flags;
        u32 switchWord;
        s32 next;
    };
    const Row rows[] = {
        {1u << 2, 0, 7},                // RESTART: the return part
        {1u << 0 | 1u << 1, 0, 3},      // CHANGE_FANFARE and STOP_BGM alone: the title
        {0, 1u << 4, 7},                // the debug RESTART: the return part
        {0, 1u << 3 | 1u << 5, 3},      // its neighbours: the title
    };
    for (const Row& r : rows) {
        entry.flags = r.flags;
        entry.returnPart = 7;
        switches.word = r.switchWord;
        EXPECT_EQ(btl::chooseNextPartNow(1), r.next) << r.flags << " " << r.switchWord;
        EXPECT_EQ(btl::chooseNextPartNow(0), 7) << r.flags << " " << r.switchWord;
    }
    switches.word = 0;
    btl::BattleOutsideData::reset();
}

}  // namespace
