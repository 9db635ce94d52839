// The status display's whole-area clear: the lower screen, 480 x 320 from its corner, on the
// result canvas, and nothing else drawn or cleared with it.
#include <gtest/gtest.h>

#include "tests/user/battle/battle_status/status_fixture.h"

namespace {

using StatusClearTest = statustest::StatusTest;

TEST_F(StatusClearTest, ClearAllEmptiesTheWholeLowerScreenOnCanvasOne)
{
    text.log.clear();
    status->clearAll();
    EXPECT_EQ(text.log, (std::vector<std::string>{"clear 1 0,0 480x320"}));
}

}  // namespace
