// The riding rules: keys and touches to headings, turning, the landing tables and the nearest
// copy of a point across a looping field's seams.
#include <gtest/gtest.h>

#include <vector>

#include "user/state/flags/flag_manager.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/vehicle/vehicle_rules.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using namespace world;

TEST(RidingRules, HeadingOfTheHeldKeys)
{
    struct Case {
        u16 hold;
        u16 heading;
    };
    const Case cases[] = {
        {kPadUp | kPadLeft, 0xA000},   {kPadUp | kPadRight, 0x6000}, {kPadDown | kPadLeft, 0xE000},
        {kPadDown | kPadRight, 0x2000}, {kPadUp, 0x8000},             {kPadDown, 0},
        {kPadLeft, 0xC000},            {kPadRight, 0x4000},
        // Up cancels down and right cancels left.
        {kPadUp | kPadDown, 0x8000},   {kPadLeft | kPadRight, 0x4000},
        {kPadUp | kPadDown | kPadLeft | kPadRight, 0x6000},
    };
    for (const Case& c : cases) {
        u16 heading = 0x1234;
        EXPECT_TRUE(headingForKeys(resolveDirectionKeys(c.hold), &heading)) << c.hold;
        EXPECT_EQ(heading, c.heading) << std::hex << c.hold;
    }
    u16 heading = 0x1234;
    EXPECT_FALSE(headingForKeys(resolveDirectionKeys(kPadA | kPadR), &heading));
    EXPECT_EQ(heading, 0x1234);
}

TEST(RidingRules, TurningGrowsBy0x800AndStopsExactlyOnTheHeading)
{
    u16 speed = kTurnSpeedStart;
    u16 yaw = 0;
    std::vector<u16> yaws;
    for (int i = 0; i < 8 && yaw != 0xA000; ++i) {
        yaw = turnTowardHeading(yaw, 0xA000, &speed);
        yaws.push_back(yaw);
    }
    // 0 → 0xA000 is the short way down through 0xF800: steps 0x800, 0x1000, 0x1800, 0x2000,
    // then the last 0x1000 lands on the heading.
    EXPECT_EQ(yaws, (std::vector<u16>{0xF800, 0xE800, 0xD000, 0xB000, 0xA000}));
    // The step that stopped on the heading started the speed again, and it grew after it.
    EXPECT_EQ(speed, 0x1000);
    // Upwards across 0xFFFF: 0xF000 → 0x1000 turns positive.
    speed = kTurnSpeedStart;
    EXPECT_EQ(turnTowardHeading(0xF000, 0x1000, &speed), 0xF800);
    EXPECT_EQ(speed, 0x1000);
    EXPECT_EQ(turnTowardHeading(0x1000, 0x1000, &speed), 0x1000);
    EXPECT_EQ(speed, kTurnSpeedStart);
}

// At the heading, one short of it, exactly one step away and one past: only a step that would
// pass the heading stops on it and starts the speed again; the speed grows after every step.
TEST(RidingRules, TurningAtTheHeadingsEdge)
{
    struct Case {
        u16 yaw, heading, speed;
        u16 turned, after;
    };
    const Case cases[] = {
        {0x3000, 0x3000, 0x2800, 0x3000, 0x0800},  // already there: back to the first speed
        {0x1000, 0x2800, 0x1800, 0x2800, 0x2000},  // lands exactly: no restart
        {0x1000, 0x27FF, 0x1800, 0x27FF, 0x1000},  // would pass by one: stops and restarts
        {0x1000, 0x2801, 0x1800, 0x2800, 0x2000},  // one short after the step
        {0x5000, 0x3800, 0x1800, 0x3800, 0x2000},  // downwards, exactly
        {0x5000, 0x3801, 0x1800, 0x3801, 0x1000},  // downwards, would pass
        {0x0000, 0x8000, 0x0800, 0xF800, 0x1000},  // half a turn: the signed difference goes down
    };
    for (const Case& c : cases) {
        u16 speed = c.speed;
        EXPECT_EQ(turnTowardHeading(c.yaw, c.heading, &speed), c.turned) << std::hex << c.yaw << " " << c.heading;
        EXPECT_EQ(speed, c.after) << std::hex << c.yaw << " " << c.heading;
    }
}

TEST(RidingRules, ATouchMustLeaveItsStartByMoreThanSevenPixels)
{
    u16 keys = 0;
    EXPECT_FALSE(touchDirection(7, 0, &keys));   // 49
    EXPECT_FALSE(touchDirection(-3, 7, &keys));  // 58
    EXPECT_TRUE(touchDirection(8, 0, &keys));    // 64
    EXPECT_EQ(keys, kPadRight);
    struct Case {
        s32 dx, dy;
        u16 keys;
    };
    const Case cases[] = {{0, -9, kPadUp},           {0, 9, kPadDown},         {-9, 1, kPadLeft},
                          {10, 10, kPadDown | kPadRight}, {-10, -12, kPadUp | kPadLeft}, {20, -5, kPadRight}};
    for (const Case& c : cases) {
        ASSERT_TRUE(touchDirection(c.dx, c.dy, &keys));
        EXPECT_EQ(keys, c.keys) << c.dx << "," << c.dy;
    }
}

TEST(RidingRules, LandingPermissionByTypeLandformAndTheNoLandingBit)
{
    constexpr u32 kNoLanding = 1u << 20;
    // Rows: landform -1..9; columns: types 0..5.
    const char* allowed[] = {
        /* -1 */ "......",
        /*  0 */ "YYYYY.",
        /*  1 */ "....YY",
        /*  2 */ "Y...Y.",
        /*  3 */ "......",
        /*  4 */ "......",
        /*  5 */ "......",
        /*  6 */ "......",
        /*  7 */ ".YY...",
        /*  8 */ "...Y..",
        /*  9 */ "......",
    };
    for (s32 landform = -1; landform <= 9; ++landform) {
        for (s32 type = 0; type < object::kVehicleTypes; ++type) {
            const bool yes = allowed[landform + 1][type] == 'Y';
            EXPECT_EQ(landingAllowed(type, landform, 0), yes) << "type " << type << " landform " << landform;
            // Bit 20 forbids everybody but the hovercraft.
            EXPECT_EQ(landingAllowed(type, landform, kNoLanding), yes && type == object::kHover)
                << "type " << type << " landform " << landform;
        }
    }
    EXPECT_TRUE(hoverReleaseAllowed(0, 0));
    EXPECT_TRUE(hoverReleaseAllowed(2, 0));
    EXPECT_TRUE(hoverReleaseAllowed(7, 0));
    EXPECT_FALSE(hoverReleaseAllowed(1, 0));
    EXPECT_FALSE(hoverReleaseAllowed(8, 0));
    EXPECT_FALSE(hoverReleaseAllowed(0, kNoLanding));
}

// The first airship picks the hovercraft up below 10.0 on the x-z plane, once flag 903 is on.
TEST(RidingRules, TheHovercraftIsInReachBelowTenOnceAllowed)
{
    constexpr s32 kOne = 4096;
    object::VODrennel airship("drennel", 101);
    object::VOHover hover("hover", 100);
    airship.moSetPosition({50 * kOne, 40 * kOne, 60 * kOne});
    evt::FlagManager::clear(0, 903);
    hover.moSetPosition({50 * kOne, 0, 60 * kOne});
    EXPECT_FALSE(isHoverInReach(&airship, &hover)) << "not allowed yet";
    evt::FlagManager::set(0, 903);
    struct Case {
        s32 dx, dz;
        bool reach;
    };
    // The height does not count; (6, 8) is exactly 10.0 away.
    for (const Case c :
         {Case{0, 0, true}, Case{10 * kOne - 1, 0, true}, Case{10 * kOne, 0, false}, Case{0, -10 * kOne, false},
          Case{6 * kOne, 8 * kOne, false}, Case{6 * kOne, 8 * kOne - 1, true}}) {
        hover.moSetPosition({50 * kOne + c.dx, 0, 60 * kOne + c.dz});
        EXPECT_EQ(isHoverInReach(&airship, &hover), c.reach) << c.dx << " " << c.dz;
    }
    EXPECT_FALSE(isHoverInReach(&airship, nullptr));
    evt::FlagManager::clear(0, 903);
}

// The hovercraft may be let down where the airship touches ground of landform 0, 2 or 7 (0
// without an area), bit 20 clear, and neither the moon ship nor the second airship is parked
// within 20.0.
TEST(RidingRules, TheHovercraftIsReleasedOnFreeGroundOnly)
{
    constexpr s32 kOne = 4096;
    constexpr u32 kNoLanding = 1u << 20;
    object::VODrennel airship("drennel", 101);
    object::VOOmbrask moon("ombrask", 103);
    object::VOWayfowl bird("wayfowl", 104);
    WSCVehicle node;
    airship.moSetPosition({0, 0, 0});
    airship.touching = 1;
    EXPECT_TRUE(canReleaseHoverHere(&airship, &node));
    airship.groundWords[0] = kNoLanding;
    EXPECT_FALSE(canReleaseHoverHere(&airship, &node));
    airship.groundWords[0] = 0;
    airship.touching = 0;
    EXPECT_FALSE(canReleaseHoverHere(&airship, &node)) << "in the air";
    airship.touching = 1;

    node.wscSetVehicleObject(object::kWayfowl, &bird);  // another kind of vehicle close by does not count
    bird.moSetPosition({kOne, 0, 0});
    EXPECT_TRUE(canReleaseHoverHere(&airship, &node));
    node.wscSetVehicleObject(object::kOmbrask, &moon);
    for (const s32 x : {20 * kOne - 1, 20 * kOne}) {
        moon.moSetPosition({x, 90 * kOne, 0});
        EXPECT_EQ(canReleaseHoverHere(&airship, &node), x == 20 * kOne) << x;
    }
    node.wscSetVehicleObject(object::kOmbrask, nullptr);
    node.wscSetVehicleObject(object::kTessik, &moon);  // the second airship parked there
    moon.moSetPosition({0, 0, -12 * kOne});
    EXPECT_FALSE(canReleaseHoverHere(&airship, &node));
    node.wscSetVehicleObject(object::kTessik, nullptr);
    node.wscSetVehicleObject(object::kWayfowl, nullptr);
}

TEST(RidingRules, NearestWrappedPointTakesTheCopyAcrossTheSeam)
{
    const FixedVec3 extent{1000 * 4096, 0, 800 * 4096};
    const FixedVec3 home{10 * 4096, 0, 20 * 4096};
    struct Case {
        FixedVec3 from;
        FixedVec3 expected;
    };
    const Case cases[] = {
        {{30 * 4096, 0, 40 * 4096}, home},
        {{990 * 4096, 0, 30 * 4096}, {1010 * 4096, 0, 20 * 4096}},
        {{15 * 4096, 0, 790 * 4096}, {10 * 4096, 0, 820 * 4096}},
        {{995 * 4096, 0, 795 * 4096}, {1010 * 4096, 0, 820 * 4096}},
    };
    for (const Case& c : cases) {
        FixedVec3 out{};
        nearestWrappedPoint(c.from, home, extent, &out);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.z, c.expected.z);
    }
    // A tie keeps the earlier candidate (the target itself).
    FixedVec3 out{};
    nearestWrappedPoint({510 * 4096, 0, 20 * 4096}, home, extent, &out);
    EXPECT_EQ(out.x, home.x);
}

TEST(RidingRules, APositionWrapsBackIntoALoopingField)
{
    const FixedVec3 origin{-100, 0, -200}, extent{1000, 0, 2000};
    FixedVec3 p{850, 5, -250};
    wrapIntoField(&p, origin, extent);
    EXPECT_EQ(p.x, 850);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.z, 1750);
    p = {901, 0, 1801};
    wrapIntoField(&p, origin, extent);
    EXPECT_EQ(p.x, -99);
    EXPECT_EQ(p.z, -199);
}

TEST(RidingRulesDeathTest, AnInvalidTypeIsFatal)
{
    EXPECT_DEATH(vehicleTypeInfo(6), "vtype < object::VEHICLE_MAX");
}

}  // namespace
