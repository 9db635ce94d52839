// The battle's result text grows the status display's level-up panel: layout 5, 480 points
// wide, 120 high and 16 more for each line past the page's first two.
#include <gtest/gtest.h>

#include "tests/user/battle/battle_status/status_fixture.h"
#include "user/battle/part/run_result.h"

namespace {

using RunResultPanelTest = statustest::StatusTest;

TEST_F(RunResultPanelTest, AGrownPageOpensTheLevelUpPanelSixteenPointsALineTaller)
{
    btl::RunResultText text;
    hud.log.clear();
    text.growPanel(3);
    EXPECT_EQ(hud.log, (std::vector<std::string>{"frame 0,0 480x168 mode 5"}));
    text.growPanel(5);
    EXPECT_EQ(hud.log, (std::vector<std::string>{"frame 0,0 480x168 mode 5", "frame 0,0 480x200 mode 5"}));
}

}  // namespace
