// The current map's name.
#include <gtest/gtest.h>

#include <string>

#include "user/state/map/current_map.h"

// Sets the current map name and checks the copy, the cut of 40 characters to one less than the
// capacity, and the fatal null.
TEST(CurrentMapTest, NameIsCopiedAndCutToFit)
{
    wdSetCurrentMapName("t01_02");
    EXPECT_STREQ(CurrentMapName, "t01_02");
    const std::string longName(40, 'd');
    wdSetCurrentMapName(longName.c_str());
    EXPECT_EQ(std::string(CurrentMapName), std::string(kMapNameCapacity - 1, 'd'));
    EXPECT_EXIT(wdSetCurrentMapName(nullptr), ::testing::ExitedWithCode(1), "map name is NULL!!");
}
