// The riding chain on a small field: boarding, take-off, steering, landing and getting off,
// the landing refusals, holes, the moon ship, and both riding birds' exits.
#include <gtest/gtest.h>

#include "tests/user/world/state/vehicle/vehicle_fixture.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "user/event/flag_manager.h"
#include "user/menu/lower_panel/lower_screen_panel.h"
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
        scheduler_.wssClear();
        scheduler_.wssRegisterCommonStates();
        for (u32 i = 0; i < world::kFieldStateCount; ++i)
            scheduler_.wssRegisterState(world::wsFieldState(i).name, states_[i]);
        scheduler_.wssSetContext(&root_);
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        vehicle_.wscResetVehicles();
        vehicle_.wscSetRiding(false);
        vehicle_.wscSetHoverOnboard(false);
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
        scheduler_.wssClear();
        scheduler_.wssRegisterCommonStates();
        for (u32 i = 0; i < world::kFieldStateCount; ++i)
            scheduler_.wssRegisterState(world::wsFieldState(i).name, states_[i]);
        scheduler_.wssSetContext(&root_);
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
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
        scheduler_.wssClear();
        scheduler_.wssRegisterCommonStates();
        for (u32 i = 0; i < world::kFieldStateCount; ++i)
            scheduler_.wssRegisterState(world::wsFieldState(i).name, states_[i]);
        scheduler_.wssSetContext(&root_);
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        menu_.clearItemPermissions();
    }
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
