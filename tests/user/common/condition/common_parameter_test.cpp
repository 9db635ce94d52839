// The combat parameter records and the direction-to-angle conversion.
#include <gtest/gtest.h>

#include "user/common/condition/common_parameter.h"

namespace {

TEST(CommonParameter, RecordsStartFromTheirDefaults)
{
    PhysicsAttackParameter attack;
    EXPECT_EQ(attack.attack, 0u);
    EXPECT_EQ(attack.attackRate, 4096);
    EXPECT_EQ(attack.secondRate, 4096);
    EXPECT_FALSE(attack.getHand(0).added.any());
    EXPECT_EQ(attack.getHand(1).value, 0);
    // getHand gives a reference into hands, so writing through it changes the record itself.
    attack.getHand(1).value = 7;
    EXPECT_EQ(attack.hands[1].value, 7);

    PhysicsDefenseParameter defence;
    // 33 and 4 lie on either side of bit 32, so resistances past the first word are covered too.
    defence.addResisted(33);
    defence.addResisted(4);
    EXPECT_TRUE(defence.isResisted(33));
    EXPECT_TRUE(defence.isResisted(4));
    EXPECT_FALSE(defence.isResisted(5));
    defence.defence = 99;
    defence.clear();
    EXPECT_FALSE(defence.isResisted(33));
    EXPECT_EQ(defence.defence, 0u);

    // The fields start non-zero so that the effect of clear can be seen.
    MagicDefenseParameter magic{1, 2, 3};
    magic.clear();
    EXPECT_EQ(magic.magicDefence, 0);
    EXPECT_EQ(magic.magicEvasion, 0);
}

TEST(CommonParameterDeathTest, HandIndexTwoStops)
{
    PhysicsAttackParameter attack;
    EXPECT_EXIT(attack.getHand(2), testing::ExitedWithCode(1), "common_parameter.*index over\\.");
}

TEST(PositionParameter, DirectionBecomesA65536StepAngle)
{
    struct Case {
        double degrees;
        u16 angle;
    };
    // Directions are in 1/4096 degree and a full turn is 65536 steps: 90 degrees give 16384, -90
    // wraps to 49152, and 1 degree, 182.04 steps, becomes 182.
    const Case cases[] = {
        {0.0, 0}, {90.0, 16384}, {180.0, 32768}, {270.0, 49152}, {360.0, 0}, {-90.0, 49152},
        {45.0, 8192}, {720.0, 0}, {1.0, 182}, {-360.0, 0},
    };
    for (const Case& c : cases) {
        common::PositionParameter p;
        p.direction = static_cast<s32>(c.degrees * 4096);
        EXPECT_EQ(p.getAngle(), c.angle) << c.degrees;
    }
    // The widest directions do not overflow.
    common::PositionParameter p;
    p.direction = 0x7FFFFFFF;
    // 182 plus 190887435 / 2^32 is 65536 / 360, and adding 2048 rounds to nearest. For 360 degrees
    // the sum before rounding is 268435455, which would shift down to 65535; with rounding it
    // reaches 65536 and wraps to 0. The products need 64 bits.
    const s64 expected = ((s64{0x7FFFFFFF} * 182 + ((s64{0x7FFFFFFF} * 190887435) >> 32)) + 2048) >> 12;
    EXPECT_EQ(p.getAngle(), static_cast<u16>(expected));
}

}  // namespace
