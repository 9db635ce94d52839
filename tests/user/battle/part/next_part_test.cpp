#include "user/battle/part/next_part.h"

#include <gtest/gtest.h>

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

}  // namespace
