// Pop-up numbers and labels kept on the screen by their widths.
#include <gtest/gtest.h>

#include "user/battle/hud/sprites/hud_placement.h"

namespace {

using namespace btl;

// Checks the horizontal placement of pop-ups as plain arithmetic. Numbers shift left by their
// digit count, labels keep a margin taken from their width, and both are then held within the
// screen.
TEST(HudPlacementTest, DamageNumbersShiftByDigitsAndStayOnScreen)
{
    // The shift is 4 for each digit after the first and the right limit drops by 8: 10000 at 458
    // gives 458 - 16 = 442, at 459 the limit 443. The left limit is 5. The largest value still
    // shifts as five digits.
    const struct {
        u32 value;
        s32 x, placed;
    } cases[] = {
        {12345, 10, 5},    {7, 478, 475},    {12345, 500, 443}, {10000, 459, 443}, {10000, 458, 442},
        {9999, 470, 451},  {1000, 20, 8},    {999, 470, 459},   {100, 13, 5},      {99, 480, 467},
        {10, 30, 26},      {9, 4, 5},        {0, 475, 475},     {0, 476, 475},     {0xFFFFFFFF, 200, 184},
    };
    for (const auto& c : cases) EXPECT_EQ(damageNumberX(c.value, c.x), c.placed) << c.value << " at " << c.x;
}

TEST(HudPlacementTest, LabelWidthsByLanguageAndKind)
{
    const s32 expected[4][7] = {
        {34, 75, 44, 86, 49, 55, 85},
        {24, 56, 24, 56, 32, 40, 56},
        {24, 56, 24, 56, 32, 40, 56},
        {24, 80, 24, 56, 32, 72, 72},
    };
    for (s32 l = 0; l < 4; ++l) {
        for (s32 k = 0; k < 7; ++k) EXPECT_EQ(hitLabelWidth(l, k), expected[l][k]) << l << "," << k;
    }
    // A language or kind outside the table gives width 0.
    EXPECT_EQ(hitLabelWidth(4, 0), 0);
    EXPECT_EQ(hitLabelWidth(0, 7), 0);
    EXPECT_EQ(hitLabelWidth(-1, 0), 0);
}

TEST(HudPlacementTest, LabelsClampByHalfTheirWidth)
{
    // The margin is width / 2 + 1: 75 gives 38, so x stays within 38 and 480 - 38 = 442.
    const struct {
        s32 width, x, placed;
    } cases[] = {
        {34, 10, 18}, {34, 17, 18}, {34, 18, 18}, {34, 300, 300}, {34, 462, 462}, {34, 463, 462},
        {75, 0, 38},  {75, 441, 441}, {75, 443, 442}, {86, -40, 44}, {86, 470, 436},
    };
    for (const auto& c : cases) EXPECT_EQ(hitLabelX(c.width, c.x), c.placed) << c.width << " at " << c.x;
}

}  // namespace
