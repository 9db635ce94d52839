// The leg layout records: every field read from where the writer puts it, the degrees turned
// into angle steps, and a record cut short refused.
#include "user/battle/monster_action/leg_layout.h"

#include <gtest/gtest.h>

#include "tools/chaindata/leg_layout_writer.h"

namespace {

TEST(LegLayout, ReadsWhatTheWriterWrites)
{
    orvtool::LegLayoutDesc d;
    d.legs = 5;
    d.leg = 3;
    d.offset[0] = -12 * 4096 - 7;
    d.offset[1] = 2048;
    d.offset[2] = 40000;
    d.degrees[0] = 90 * 4096;
    d.degrees[1] = -45 * 4096;
    d.degrees[2] = 1 * 4096;
    const std::vector<u8> bytes = orvtool::WriteLegLayoutRecord(d);
    ASSERT_EQ(bytes.size(), btl::LegLayout::kSize);
    btl::LegLayout l;
    ASSERT_TRUE(btl::readLegLayout(bytes.data(), bytes.size(), &l));
    EXPECT_EQ(l.legs, 5);
    EXPECT_EQ(l.leg, 3);
    EXPECT_EQ(l.offset.x, -12 * 4096 - 7);
    EXPECT_EQ(l.offset.y, 2048);
    EXPECT_EQ(l.offset.z, 40000);
    EXPECT_EQ(l.rotation.x, 16384);
    EXPECT_EQ(l.rotation.y, -8192);
    EXPECT_EQ(l.rotation.z, 182);
    EXPECT_FALSE(btl::readLegLayout(bytes.data(), bytes.size() - 1, &l));
    EXPECT_FALSE(btl::readLegLayout(nullptr, bytes.size(), &l));
}

// Degrees × 65536 / 360, to the nearest step (a half goes up).
TEST(LegLayout, DegreesToAngleSteps)
{
    struct Case {
        Fixed32 degrees;
        s32 steps;
    } cases[] = {
        {0, 0},
        {360 * 4096, 65536},
        {180 * 4096, 32768},
        {4096, 182},               // 182.04
        {-4096, -182},             // −182.04
        {2 * 4096 + 2048, 455},    // 2.5°: 455.11
        {3 * 4096, 546},           // 546.13
        {5 * 4096, 910},           // 910.22
        {11 * 4096 + 1024, 2048},  // 11.25°: exactly 2048
        {20070, 892},              // 4.9°: exactly 892
        {11, 0},                   // 0.489 of a step
        {12, 1},                   // 0.533 of a step
        {-11, 0},
        {-12, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(btl::legDegreesToAngle(c.degrees), c.steps) << c.degrees;
}

}  // namespace
