// The riding chain on a small field: boarding, take-off, steering, landing and getting off,
// the landing refusals, holes, the moon ship, and both riding birds' exits.
#include <gtest/gtest.h>

#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "tests/user/world/state/vehicle/vehicle_fixture.h"
#include "tools/staging/staging_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/map_name_window.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/state/user/vehicle/vehicle_rules.h"

namespace {

using namespace vehicletest;
using object::VehicleObject;

class RidingTest : public VehicleStateTest {
protected:
    // A vehicle already in the air, ridden ("vehicle move" running).
    VehicleObject* riding(s32 type, const FixedVec3& at)
    {
        VehicleObject* v = makeVehicle(type, at);
        v->airborne = 1;
        start("vehicle move");
        EXPECT_EQ(current(), "vehicle move");
        return v;
    }
    u16 yaw(const VehicleObject* v) const { return static_cast<u16>(v->rotation[1]); }
    // Registers motions 0..1002 on the vehicle's model (the double counts ids as slots).
    static void registerRideMotions(const VehicleObject* v)
    {
        for (int i = 0; i <= 1002; ++i) chartest::fakeModels().addMotion(v->modelIndex, "m");
    }
    static bool paused(const VehicleObject* v) { return chartest::fakeModels().isMotionPaused(v->modelIndex); }
    // A fresh schedule with the field's states, nothing running.
    void resetSchedule()
    {
        scheduler_.wssClear();
        scheduler_.wssRegisterCommonStates();
        for (u32 i = 0; i < world::kFieldStateCount; ++i)
            scheduler_.wssRegisterState(world::wsFieldState(i).name, states_[i]);
        scheduler_.wssSetContext(&root_);
    }
    // A fresh schedule, no map objects, tasks or vehicles, for the next case of a table.
    void resetField()
    {
        resetSchedule();
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        vehicle_.wscResetVehicles();
        vehicle_.wscSetRiding(false);
        vehicle_.wscSetHoverOnboard(false);
    }
};

TEST_F(RidingTest, TheHovercraftChainRunsFromBoardingBackToWalking)
{
    object::PCObject* pc = makePlayer(V(2, 0, 2));
    VehicleObject* hover = makeVehicle(object::kHover, V(9.5, 0, 7.75));
    start("into vehicle");
    std::vector<std::string> seen{"into vehicle"};
    ASSERT_GT(runUntil("vehicle move", 200, &seen), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"into vehicle", "takeoff", "vehicle move"}));
    // The player walked into the vehicle and faded out; the hovercraft rose to 2.0.
    EXPECT_EQ(pc->moGetPosition().x, F(9.5));
    EXPECT_EQ(pc->moGetPosition().z, F(7.75));
    EXPECT_TRUE(chartest::fakeModels().isHidden(pc->modelIndex));
    EXPECT_EQ(hover->moGetPosition().y, F(2));
    EXPECT_EQ(hover->airborne, 1);
    EXPECT_TRUE(vehicle_.wscIsRiding());
    EXPECT_EQ(root_.camera.getHandler(), static_cast<world::WorldCameraUpdateHandler*>(hover));

    // Up and left: the heading becomes 0xA000 and the yaw turns toward it by growing steps.
    std::vector<u16> yaws;
    for (int i = 0; i < 5; ++i) {
        frame(world::kPadUp | world::kPadLeft);
        yaws.push_back(yaw(hover));
    }
    EXPECT_EQ(world::wsTargetHeading(), 0xA000);
    EXPECT_EQ(yaws, (std::vector<u16>{0xF800, 0xE800, 0xD000, 0xB000, 0xA000}));
    EXPECT_LT(hover->moGetPosition().x, F(9.5));
    EXPECT_LT(hover->moGetPosition().z, F(7.75));

    // The action lands on landform 0, then the party gets off and walks.
    frame(world::kPadA);
    EXPECT_EQ(current(), "landing");
    seen = {"landing"};
    const int took = runUntil("world move", 200, &seen);
    ASSERT_GT(took, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"landing", "vehicle getoff", "world move"}));
    const FixedVec3 parked = hover->moGetPosition();
    EXPECT_EQ(parked.y, 0);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kHover).x, parked.x);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kHover).z, parked.z);
    EXPECT_EQ(vehicle_.wscGetVehicleRotation(object::kHover)[1], 0xA000);
    EXPECT_EQ(hover->airborne, 0);
    EXPECT_FALSE(vehicle_.wscIsRiding());
    EXPECT_FALSE(chartest::fakeModels().isHidden(pc->modelIndex));
    EXPECT_EQ(chartest::fakeModels().getAlphaPercent(pc->modelIndex), 100);
    EXPECT_EQ(chartest::fakeModels().getShadowAlpha(pc->modelIndex), 31);
    EXPECT_EQ(pc->moGetPosition().x, parked.x);
    EXPECT_EQ(pc->rotation[1], 0xA000);
    EXPECT_EQ(root_.camera.getHandler(), static_cast<world::WorldCameraUpdateHandler*>(pc));
}

TEST_F(RidingTest, TheActionLandsOrRefusesByTypeLandformAndCargo)
{
    struct Case {
        s32 type;
        s16 landform;
        bool carrying;
        const char* next;
    };
    const Case cases[] = {
        {object::kDrennel, 0, false, "landing"},
        {object::kDrennel, 7, false, "landing"},
        {object::kDrennel, 3, false, "common wait process"},
        // The first airship carrying the hovercraft never lands.
        {object::kDrennel, 0, true, "common wait process"},
        {object::kTessik, 2, false, "common wait process"},
        {object::kBlackWayfowl, 1, false, "landing"},
        {object::kBlackWayfowl, 0, false, "common wait process"},
        // The hovercraft and the wayfowl just ride on where they cannot land.
        {object::kHover, 7, false, "vehicle move"},
        {object::kWayfowl, 1, false, "wf esc"},
        {object::kWayfowl, 7, false, "vehicle move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " landform " << c.landform);
        setLandform(c.landform);
        if (c.carrying) {
            makeVehicle(object::kHover, V(5, 0, 4), false);
            vehicle_.wscSetHoverOnboard(true);
        }
        riding(c.type, V(5, 25, 4));
        frame(world::kPadA);
        EXPECT_EQ(current(), c.next);
        if (std::string(c.next) == "common wait process") {
            EXPECT_EQ(scheduled(), (std::vector<std::string>{"vehicle move"}));
            EXPECT_EQ(runUntil("vehicle move", 40), 31);  // the 30-frame pause
        }
        // Next case on a fresh field.
        resetField();
    }
}

// B on the first airship: the hovercraft below is picked up when in reach (flag 903 on); the
// hovercraft aboard is let down where the ground allows, and the frame then ends unsteered.
TEST_F(RidingTest, BPicksTheHovercraftUpOrLetsItDown)
{
    struct Case {
        bool allowed;
        f32 hoverX;
        const char* next;
    };
    for (const Case c :
         {Case{true, 5 + 9.9f, "liftup"}, Case{true, 5 + 10, "vehicle move"}, Case{false, 5, "vehicle move"}}) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " hover at " << c.hoverX);
        if (c.allowed) evt::FlagManager::set(0, 903);
        else evt::FlagManager::clear(0, 903);
        makeVehicle(object::kHover, V(c.hoverX, 0, 4), false);
        riding(object::kDrennel, V(5, 25, 4));
        frame(world::kPadB);
        EXPECT_EQ(current(), c.next);
        resetField();
    }
    evt::FlagManager::clear(0, 903);

    struct Release {
        s16 landform;
        const char* next;
    };
    for (const Release r : {Release{7, "liftoff"}, Release{3, "vehicle move"}}) {
        SCOPED_TRACE(testing::Message() << "landform " << r.landform);
        setLandform(r.landform);
        makeVehicle(object::kHover, V(5, 0, 4), false);
        vehicle_.wscSetHoverOnboard(true);
        VehicleObject* ship = riding(object::kDrennel, V(5, 25, 4));
        const FixedVec3 before = ship->moGetPosition();
        frame(world::kPadB | world::kPadUp);
        EXPECT_EQ(current(), r.next);
        EXPECT_EQ(vehicle_.wscIsHoverOnboard(), std::string(r.next) != "liftoff");
        EXPECT_EQ(ship->moGetPosition().z, before.z) << "no steering in that frame";
        resetField();
    }
}

TEST_F(RidingTest, AnotherVehicleParkedWithinTwentyUnitsBlocksTheLanding)
{
    makeVehicle(object::kHover, V(5 + 19.9, 0, 4), false);
    VehicleObject* ship = riding(object::kTessik, V(5, 25, 4));
    frame(world::kPadA);
    EXPECT_EQ(current(), "common wait process");
    EXPECT_TRUE(world::isNearOtherVehicle(ship, &vehicle_));
    vehicle_.wscGetVehicleObject(object::kHover)->moSetPosition(V(5 + 20, 0, 4));
    EXPECT_FALSE(world::isNearOtherVehicle(ship, &vehicle_));
}

TEST_F(RidingTest, TheMoonShipLandsIntoItsTownAtTheFixedPlace)
{
    setLandform(8);
    riding(object::kOmbrask, V(3, 25, 6));
    frame(world::kPadA);
    EXPECT_EQ(current(), "landing_om");
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world mapjump direction", "world mapjump", "world prepare"}));
    EXPECT_STREQ(root_.wscGetMapName(), "t21_00");
    EXPECT_EQ(root_.position.x, 48 * 4096);
    EXPECT_EQ(root_.position.y, 24 * 4096);
    EXPECT_EQ(root_.position.z, -122 * 4096);
}

// The moon ship's landing descends for 30 frames, waits for its sound and leaves the ship's
// place and turn in the vehicle node before the jump to its town runs.
TEST_F(RidingTest, TheMoonShipsLandingKeepsItsPlaceAndTurn)
{
    setLandform(8);
    VehicleObject* ship = riding(object::kOmbrask, V(3, 25, 6));
    ship->rotation[1] = 0x3000;
    frame(world::kPadA);
    ASSERT_EQ(current(), "landing_om");
    const int frames = runUntil("world mapjump direction", 80);
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 34);
    const FixedVec3 stay = vehicle_.wscGetVehiclePosition(object::kOmbrask);
    EXPECT_EQ(stay.x, ship->moGetPosition().x);
    EXPECT_EQ(stay.z, ship->moGetPosition().z);
    EXPECT_LT(stay.y, F(25)) << "it came down";
    EXPECT_EQ(vehicle_.wscGetVehicleRotation(object::kOmbrask)[1], 0x3000);
}

TEST_F(RidingTest, BoardingTheMoonShipJumpsToItsTownAndKeepsTheShipsPlace)
{
    makePlayer(V(2, 0, 2));
    makeVehicle(object::kOmbrask, V(5, 0, 4));
    start("into vehicle");
    for (int i = 0; i < 40 && current() == "into vehicle"; ++i) frame();
    EXPECT_EQ(current(), "world mapjump direction");
    EXPECT_STREQ(root_.wscGetMapName(), "t21_00");
    EXPECT_EQ(root_.position.x, -94310);
    EXPECT_EQ(root_.position.z, 98820);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kOmbrask).x, F(5));
}

TEST_F(RidingTest, OnALoopingFieldTheMoonShipIsKeptAtItsCopyInsideTheField)
{
    // Six chips of 1.0 each way from the corner (-0.5, -0.5): the far corner is (5.5, 5.5)
    // and the extent 6.0 (raw 24576).
    open(1, 0, 0);
    ASSERT_TRUE(CStageMng::instance().isFieldLooping());
    struct Case {
        FixedVec3 ship;
        FixedVec3 kept;
    };
    const Case cases[] = {
        // Past the far corner in x, before the origin in z: both brought back by the extent.
        {{F(6), 0, F(-1)}, {0, 0, F(5)}},
        {{F(-0.75), F(2), F(5.75)}, {F(5.25), F(2), F(-0.25)}},
        // Inside the field: kept where it stands.
        {{F(3), 0, F(4.5)}, {F(3), 0, F(4.5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ship.x);
        makePlayer(V(c.ship.x / 4096.0, 0, c.ship.z / 4096.0 + 2));
        makeVehicle(object::kOmbrask, c.ship);
        start("into vehicle");
        for (int i = 0; i < 40 && current() == "into vehicle"; ++i) frame();
        ASSERT_EQ(current(), "world mapjump direction");
        const FixedVec3& kept = vehicle_.wscGetVehiclePosition(object::kOmbrask);
        EXPECT_EQ(kept.x, c.kept.x);
        EXPECT_EQ(kept.y, c.kept.y);
        EXPECT_EQ(kept.z, c.kept.z);
        scheduler_.wssGetCurrentState()->wsFinalize(&root_);
        resetField();
    }
}

TEST_F(RidingTest, OverAHoleTheAirshipsDiveOnTheSurfaceMapAndRiseElsewhere)
{
    struct Case {
        const char* map;
        bool holes;
        const char* next;
    };
    const Case cases[] = {{"f00", true, "divetohole"}, {"f01", true, "risetohole"}, {"f00", false, "landing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        root_.wscSetMapName(c.map);
        if (c.holes) evt::FlagManager::set(0, 909);
        else evt::FlagManager::clear(0, 909);
        VehicleObject* ship = riding(object::kTessik, V(5, 25, 4));
        ship->groundWords[0] = 1u << 17;
        frame(world::kPadA);
        EXPECT_EQ(current(), c.next);
        resetField();
    }
}

TEST_F(RidingTest, TheWayfowlTakesOffRidesAndRunsOff)
{
    evt::FlagManager::set(0, 907);
    object::PCObject* pc = makePlayer(V(2, 0, 2));
    VehicleObject* bird = makeVehicle(object::kWayfowl, V(5, 0, 4));
    start("into vehicle");
    std::vector<std::string> seen{"into vehicle"};
    // The take-off advances for the wayfowl too.
    ASSERT_GT(runUntil("vehicle move", 200, &seen), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"into vehicle", "takeoff", "vehicle move"}));
    EXPECT_EQ(bird->moGetPosition().y, F(25));
    setLandform(1);
    frame(world::kPadA);
    EXPECT_EQ(current(), "wf esc");
    ASSERT_GT(runUntil("world move", 100), 0);
    for (int i = 0; i < 10; ++i) frame();  // the run-off move outlasts the state
    EXPECT_FALSE(evt::FlagManager::isOn(0, 907));
    EXPECT_TRUE(chartest::fakeModels().isHidden(bird->modelIndex));
    EXPECT_EQ(bird->airborne, 0);
    // The bird ran 150 units along its facing (yaw 0: +z); the player stands where it was.
    EXPECT_EQ(bird->moGetPosition().z, F(4) + 150 * 4096);
    EXPECT_EQ(pc->moGetPosition().x, F(5));
    EXPECT_FALSE(chartest::fakeModels().isHidden(pc->modelIndex));
    EXPECT_TRUE(chartest::fakeModels().isMotionPaused(bird->modelIndex)) << "the bird is put away still";
}

// The wayfowl runs (1002) on the frame it starts to move and idles (1001) once it has stood
// still for two frames.
TEST_F(RidingTest, TheWayfowlRunsWhenItStartsAndIdlesAfterTwoStillFrames)
{
    evt::FlagManager::set(0, 907);
    makePlayer(V(2, 0, 2));
    VehicleObject* bird = makeVehicle(object::kWayfowl, V(5, 0, 4));
    start("into vehicle");
    ASSERT_GT(runUntil("vehicle move", 200), 0);
    for (int i = 0; i < 3; ++i) frame();
    const auto last = [&] { return chartest::fakeModels().getLastStartedMotion(bird->modelIndex); };
    EXPECT_EQ(last(), 1001);
    frame(world::kPadUp);
    EXPECT_EQ(last(), 1002);
    frame(world::kPadUp);
    frame();  // moved last frame: no change yet
    EXPECT_EQ(last(), 1002);
    frame();  // the second still frame
    EXPECT_EQ(last(), 1001);
    // The idle motion plays once: standing on starts nothing more.
    const u32 starts = chartest::fakeModels().getMotionStarts(bird->modelIndex);
    frame();
    frame();
    EXPECT_EQ(chartest::fakeModels().getMotionStarts(bird->modelIndex), starts);
    frame(world::kPadUp);
    EXPECT_EQ(last(), 1002);
    // Moving on starts nothing more either.
    frame(world::kPadUp);
    EXPECT_EQ(chartest::fakeModels().getMotionStarts(bird->modelIndex), starts + 1);
}

// Riding starts the carrying motion 1004 on the first airship with the hovercraft aboard
// (registered or not), else 1001 when the model has it, else no motion.
TEST_F(RidingTest, RidingStartsTheCarryingOrTheIdleMotion)
{
    struct Case {
        s32 type;
        bool carrying, registered;
        s32 motion;
    };
    const Case cases[] = {{object::kDrennel, true, false, 1004},
                          {object::kDrennel, false, true, 1001},
                          {object::kDrennel, false, false, -1},
                          {object::kTessik, false, true, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.carrying << " " << c.registered);
        VehicleObject* v = makeVehicle(c.type, V(5, 25, 4));
        if (c.registered) registerRideMotions(v);
        vehicle_.wscSetHoverOnboard(c.carrying);
        v->airborne = 1;
        start("vehicle move");
        EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(v->modelIndex), c.motion);
        resetField();
        chartest::fakeModels().reset();
    }
}

// Getting off holds the landed vehicle's motion; the black wayfowl instead stands flapping
// (1002). The next take-off lets the idle motion run again.
TEST_F(RidingTest, GettingOffHoldsTheVehiclesMotionUntilTheNextTakeOff)
{
    makePlayer(V(2, 0, 2));
    VehicleObject* hover = makeVehicle(object::kHover, V(5, 0, 4));
    registerRideMotions(hover);
    start("into vehicle");
    ASSERT_GT(runUntil("vehicle move", 200), 0);
    EXPECT_FALSE(paused(hover));
    frame(world::kPadA);
    ASSERT_EQ(current(), "landing");
    ASSERT_GT(runUntil("vehicle getoff", 200), 0);
    EXPECT_FALSE(paused(hover)) << "still running while the party steps out";
    ASSERT_GT(runUntil("world move", 200), 0);
    EXPECT_TRUE(paused(hover));
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(hover->modelIndex), 1001);

    resetSchedule();  // walking ends: the party boards again
    start("into vehicle");
    ASSERT_GT(runUntil("takeoff", 100), 0);
    frame();
    EXPECT_FALSE(paused(hover));
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(hover->modelIndex), 1001);
    resetField();

    evt::FlagManager::set(0, 908);
    makePlayer(V(2, 0, 2));
    VehicleObject* bird = riding(object::kBlackWayfowl, V(5, 20, 4));
    setLandform(1);
    frame(world::kPadA);
    ASSERT_EQ(current(), "landing");
    ASSERT_GT(runUntil("world move", 200), 0);
    EXPECT_FALSE(paused(bird));
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(bird->modelIndex), 1002);
}

// Arriving on a heading leaves the speed grown (0x1000); a frame spent on the heading puts
// it back to 0x800. A new heading shows which one the first step of its turn takes.
TEST_F(RidingTest, TheTurnAfterArrivingStartsFromTheSpeedTheArrivalLeft)
{
    VehicleObject* hover = riding(object::kHover, V(5, 2, 4));
    for (int i = 0; i < 5; ++i) frame(world::kPadUp | world::kPadLeft);
    ASSERT_EQ(yaw(hover), 0xA000);
    EXPECT_EQ(world::wsTurnSpeed(), 0x1000);
    frame(world::kPadUp | world::kPadRight);  // heading 0x6000, straight after arriving
    EXPECT_EQ(yaw(hover), 0x9000);
    EXPECT_EQ(world::wsTurnSpeed(), 0x1800);
    for (int i = 0; i < 4; ++i) frame(world::kPadUp | world::kPadRight);
    ASSERT_EQ(yaw(hover), 0x6000);
    frame();  // a frame on the heading
    EXPECT_EQ(world::wsTurnSpeed(), 0x800);
    frame(world::kPadUp | world::kPadLeft);
    EXPECT_EQ(yaw(hover), 0x6800);
}

TEST_F(RidingTest, TheBlackWayfowlFliesHomeInTwoLegsAndLandsInItsTown)
{
    evt::FlagManager::set(0, 908);
    makePlayer(V(2, 0, 2));
    VehicleObject* bird = makeVehicle(object::kBlackWayfowl, V(5, 0, 4));
    vehicle_.wscSetParkedPosition(V(-40, 0, 30));
    start("into vehicle");
    std::vector<std::string> seen{"into vehicle"};
    ASSERT_GT(runUntil("landing_bw", 400, &seen), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"into vehicle", "takeoff", "homecomming", "landing_bw"}));
    EXPECT_EQ(bird->moGetPosition().x, F(-40));
    EXPECT_EQ(bird->moGetPosition().z, F(30));
    EXPECT_EQ(bird->moGetPosition().y, F(20));
    EXPECT_STREQ(root_.wscGetMapName(), "t22_00");
    EXPECT_EQ(root_.position.x, -116 * 4096);
    EXPECT_EQ(root_.position.z, 195 * 4096);
    EXPECT_FALSE(evt::FlagManager::isOn(0, 908));
    EXPECT_FALSE(vehicle_.wscIsBlackWayfowlPlaced());
}

// After the flight home the black wayfowl's landing comes down over 30 frames, waits only for
// the quiet and the idle music load (no landing music of its own), and leaves the bird's
// landed place in the vehicle node before the jump runs.
TEST_F(RidingTest, TheBlackWayfowlsLandingAtHomeKeepsItsLandedPlace)
{
    evt::FlagManager::set(0, 908);
    makePlayer(V(2, 0, 2));
    VehicleObject* bird = makeVehicle(object::kBlackWayfowl, V(5, 0, 4));
    vehicle_.wscSetParkedPosition(V(-40, 0, 30));
    bird->groundPoint = V(-40, 2, 30);
    start("into vehicle");
    ASSERT_GT(runUntil("landing_bw", 400), 0);
    const int frames = runUntil("world mapjump direction", 80);
    EXPECT_EQ(frames, 33) << "one frame starts the descent, thirty count, one starts the music, one ends";
    EXPECT_EQ(bird->moGetPosition().y, F(2)) << "down on its ground point";
    const FixedVec3 stay = vehicle_.wscGetVehiclePosition(object::kBlackWayfowl);
    EXPECT_EQ(stay.x, F(-40));
    EXPECT_EQ(stay.y, F(2));
    EXPECT_EQ(stay.z, F(30));
}

// On the flight home the navigation map's marker follows the bird every frame.
TEST_F(RidingTest, TheMapMarkerFollowsTheBlackWayfowlHome)
{
    evt::FlagManager::set(0, 908);
    new map2d::NaviMap;
    makePlayer(V(2, 0, 2));
    VehicleObject* bird = makeVehicle(object::kBlackWayfowl, V(5, 0, 4));
    vehicle_.wscSetParkedPosition(V(-40, 0, 30));
    start("into vehicle");
    ASSERT_GT(runUntil("homecomming", 200), 0);
    const auto marker = [] {
        const f32* p = map2d::NaviMap::receivedPlayerPosition();
        return std::pair<f32, f32>(p[0], p[1]);
    };
    int seen = 0;
    for (int f = 0; f < 60 && current() == "homecomming"; ++f) {
        frame();
        // The frame's update moved the bird first; the marker shows where it got to.
        EXPECT_FLOAT_EQ(marker().first, static_cast<f32>(bird->moGetPosition().x) / 4096.0f) << f;
        EXPECT_FLOAT_EQ(marker().second, static_cast<f32>(bird->moGetPosition().z) / 4096.0f) << f;
        ++seen;
    }
    EXPECT_GT(seen, 10);
    EXPECT_LT(marker().first, 0.0f) << "it went with the bird toward its home";
}

TEST_F(RidingTest, EachRideLeavesTheMusicHeapAtTheLevelItFound)
{
    // Every pop of the music heap on the way is matched by a load or a push after it, and
    // every sound bank loaded for a landing or take-off sound is popped again.
    startSoundLayer();
    const s32 se = ds::snd::dssndGetHeapLevelSe();
    {
        SCOPED_TRACE("second airship: take-off, landing, getting off");
        makePlayer(V(2, 0, 2));
        makeVehicle(object::kTessik, V(5, 0, 4));
        setMusicLevel(5);
        start("into vehicle");
        ASSERT_GT(runUntil("vehicle move", 200), 0);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 5);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), se);
        frame(world::kPadA);
        ASSERT_GT(runUntil("world move", 200), 0);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 5);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), se);
        resetField();
    }
    {
        SCOPED_TRACE("wayfowl: run-off");
        makePlayer(V(2, 0, 2));
        riding(object::kWayfowl, V(5, 0, 4));
        setMusicLevel(4);
        frame(world::kPadA);
        ASSERT_EQ(current(), "wf esc");
        frame();
        // The landing sound's bank is loaded for the run-off's sound.
        EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), se + 1);
        ASSERT_GT(runUntil("world move", 100), 0);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 4);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), se);
        resetField();
    }
    {
        SCOPED_TRACE("black wayfowl: the flight home");
        evt::FlagManager::set(0, 908);
        makePlayer(V(2, 0, 2));
        makeVehicle(object::kBlackWayfowl, V(5, 0, 4));
        vehicle_.wscSetParkedPosition(V(-10, 0, 8));
        setMusicLevel(6);
        start("into vehicle");
        ASSERT_GT(runUntil("landing_bw", 300), 0);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), 6);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), se);
    }
}

TEST_F(RidingTest, RidingHandsTheTypesFirstChunkSizeToTheChipStreaming)
{
    struct Case {
        s32 type;
        u32 bytes;
    };
    const Case cases[] = {{object::kHover, 8192},   {object::kDrennel, 14336}, {object::kTessik, 14336},
                          {object::kOmbrask, 8192}, {object::kWayfowl, 8192},  {object::kBlackWayfowl, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CStageMng::s_firstChunkSize = 4096;
        riding(c.type, V(5, 25, 4));
        EXPECT_EQ(CStageMng::s_firstChunkSize, c.bytes);
        resetField();
    }
    CStageMng::s_firstChunkSize = 4096;
}

TEST_F(RidingTest, TheLandingRayGoesThroughTheBuiltChipUnderTheVehicle)
{
    // Chips of 1.0 whose floor is ground (group 1) of area 0, in a grid block 16 units high
    // each way; the walker opens the window on chip (2, 2), so chip (3, 1) is built but is
    // not the current chip, and chip (5, 5) lies outside the window.
    put("STAGEMNG_f01.dat",
        stagetool::WriteFieldArchive(1, 6, 6, staging_fixture::kChip, (1u << 1) | (1u << 11), 0, F(16)));
    open(0, 2, 2);
    streamAll();
    VehicleObject* hover = makeVehicle(object::kHover, V(3.25, 2, 1.25));
    hover->groundPoint = V(9, 9, 9);
    EXPECT_TRUE(world::probeLandingGround(hover, nullptr));
    EXPECT_EQ(hover->touching, 1);
    EXPECT_EQ(hover->areaAttribute, 0);
    EXPECT_EQ(hover->groundWords[0], (1u << 1) | (1u << 11));
    EXPECT_EQ(hover->groundPoint.x, F(3.25));
    EXPECT_EQ(hover->groundPoint.y, 0);
    EXPECT_EQ(hover->groundPoint.z, F(1.25));

    hover->moSetPosition(V(5, 2, 5));
    EXPECT_FALSE(world::probeLandingGround(hover, nullptr));
    EXPECT_EQ(hover->groundPoint.x, F(3.25));
}

TEST_F(RidingTest, XOpensTheFieldMenuFromTheVehicleAndRidingResumesAfter)
{
    struct Case {
        s32 type;
        u32 mode;
    };
    for (const Case& c : {Case{object::kWayfowl, 3}, Case{object::kTessik, 4}}) {
        SCOPED_TRACE(c.type);
        makePlayer(V(1, 0, 1));
        VehicleObject* v = riding(c.type, V(5, 25, 4));
        menu_.directPage = 7;
        frame(world::kPadX);
        EXPECT_EQ(current(), "world menu");
        EXPECT_EQ(scheduled(), (std::vector<std::string>{"world menu after", "vehicle move"}));
        EXPECT_EQ(menu_.mode, c.mode);
        EXPECT_EQ(menu_.directPage, 0u);
        EXPECT_EQ(menu_.getItemPermission(4023), world::WSCMenu::kForbid);
        EXPECT_EQ(menu_.getItemPermission(5023), world::WSCMenu::kForbid);
        // Going to the menu keeps the vehicle entries of the menu switched off.
        EXPECT_TRUE(menu_.isSubMenuDisabled(7));
        EXPECT_TRUE(menu_.isSubMenuDisabled(8));
        EXPECT_EQ(root_.player->moGetPosition().x, v->moGetPosition().x);
        resetField();
        menu_.clearItemPermissions();
    }
}

// The menu from the vehicle puts the map-name banner away and keeps it from showing again.
TEST_F(RidingTest, TheMenuFromTheVehicleHidesAndDisablesTheMapName)
{
    menu::MapNameWindow name;
    event_.windows[world::kEventWindowMapName] = &name;
    makePlayer(V(1, 0, 1));
    riding(object::kTessik, V(5, 25, 4));
    frame();
    EXPECT_EQ(name.enabled, 1);
    frame(world::kPadX);
    ASSERT_EQ(current(), "world menu");
    EXPECT_EQ(name.enabled, 0);
    EXPECT_EQ(name.show(7), 1) << "disabled: nothing shown";
    event_.windows[world::kEventWindowMapName] = nullptr;
}

TEST_F(RidingTest, TheChipChangeCallbackClearsTheRiddenVehiclesGroundWords)
{
    VehicleObject* ship = riding(object::kTessik, V(5, 25, 4));
    ship->groundWords[0] = 0x1234;
    ship->groundWords[1] = 0x5678;
    ASSERT_NE(CStageMng::instance().onCurrentChipChanged, nullptr);
    CStageMng::instance().onCurrentChipChanged(nullptr);
    EXPECT_EQ(ship->groundWords[0], 0u);
    EXPECT_EQ(ship->groundWords[1], 0u);
}

}  // namespace

namespace {

// While riding, the lower-screen panel of the run carries the map's open state and the dive
// marker, and stopping the ride closes it.
TEST_F(RidingTest, TheLowerScreenPanelFollowsTheRide)
{
    menu::LowerScreenPanel panel;
    event_.panel = &panel;
    evt::FlagManager::set(0, 909);
    makePlayer(V(1, 0, 1));
    VehicleObject* ship = riding(object::kTessik, V(5, 25, 4));
    auto hidden = [&] { return (panel.markSprite().flags & sys2d::SPRITE_HIDDEN) != 0; };
    frame();
    EXPECT_TRUE(hidden());
    ship->groundWords[0] = 1u << 17;  // over a hole
    frame();
    ASSERT_FALSE(hidden());
    const FixedVec3 raised{ship->moGetPosition().x, ship->moGetPosition().y + F(16), ship->moGetPosition().z};
    int x = 0, y = 0;
    Emu3dWorldPosToScrPos(&raised, &x, &y);
    EXPECT_EQ(panel.markSprite().position[0], x << 12);
    EXPECT_EQ(panel.markSprite().position[1], y << 12);
    ship->groundWords[0] = 0;
    frame();
    EXPECT_TRUE(hidden());

    frame(world::kPadR);
    EXPECT_TRUE(panel.isMapShown());
    EXPECT_EQ(current(), "vehicle move");
    frame();
    EXPECT_TRUE(panel.isMapShown());
    frame(world::kPadR);
    EXPECT_FALSE(panel.isMapShown());
    frame();
    frame(world::kPadR);
    EXPECT_TRUE(panel.isMapShown());
    frame(world::kPadX);  // the ride stops for the menu
    EXPECT_EQ(current(), "world menu");
    EXPECT_FALSE(panel.isMapShown());
    event_.panel = nullptr;
    evt::FlagManager::clear(0, 909);
}

}  // namespace
