// Vehicle rides on the sample data tree, stepped frame by frame through the platform's game
// frame under an offscreen GL context. The field f01 is entered with the vehicles parked
// apart (as a saved game places them): the party walks up to the hovercraft, boards it with
// the decide button, takes off, steers, lands and walks again; then the field is entered
// riding the wayfowl, which runs off after the party gets down; last the second airship takes
// off and its landing is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/vehicle/riding_states.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using part::WorldPart;

constexpr Fixed32 kOne = 4096;
using ds::kPadA;
using ds::kPadLeft;
using ds::kPadUp;
constexpr u16 kPadDecide = ds::kPadB;
constexpr s32 kFieldMap = 1;  // staying map of "f01"

// Where the vehicles stand on f01 (x and z from -20 to 28): each at least 20 units from
// where the others land, so none blocks another's landing.
struct Parked {
    s32 type;
    FixedVec3 at;
};
constexpr Parked kParked[] = {
    {object::kHover, {24 * kOne, 0, 24 * kOne}},
    {object::kDrennel, {24 * kOne, 0, -16 * kOne}},
    {object::kTessik, {-16 * kOne, 0, -16 * kOne}},
    {object::kOmbrask, {-16 * kOne, 0, 24 * kOne}},
    {object::kWayfowl, {0, 0, 0}},
};

class VehicleRunTest : public orvtest::FieldRunTest {
protected:
    using FieldRunTest::runUntilState;
    // Steps until the state is current (at most limit frames), noting the states passed.
    static bool runUntilState(const std::string& name, int limit, std::vector<std::string>* seen)
    {
        return runUntil(
            [&] {
                const std::string c = currentState();
                if (seen->empty() || seen->back() != c) seen->push_back(c);
                return c == name;
            },
            limit);
    }
    // Enters f01 from the logo part with the player at `player`, riding `ridden` (-1 on foot),
    // every vehicle parked on f01 at its place.
    static void enterField(const FixedVec3& player, s32 ridden)
    {
        sendFieldStart({.map = "f01", .position = player, .direction = {0, 0, 0}, .vehicle = ridden});
        for (const Parked& p : kParked) {
            gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehiclePosition, static_cast<uintptr_t>(p.type),
                              reinterpret_cast<uintptr_t>(&p.at));
            gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleMap, static_cast<uintptr_t>(p.type), kFieldMap);
        }
        ASSERT_TRUE(enterFieldFromLogo());
    }
    static void leaveField() { ASSERT_TRUE(leaveFieldForLogo()); }
    static world::WSCVehicle* vehicleNode()
    {
        return static_cast<world::WSCVehicle*>(WorldPart::instance().root().wscFindNode("vehicle"));
    }
    static object::VehicleObject* vehicle(s32 type)
    {
        world::WSCVehicle* node = vehicleNode();
        return node ? static_cast<object::VehicleObject*>(node->wscGetVehicleObject(type)) : nullptr;
    }
    static object::PCObject* player()
    {
        return static_cast<object::PCObject*>(
            object::asMapObjectOf(WorldPart::instance().root().player, object::PCObject::classTypeId(), true));
    }

};

TEST_F(VehicleRunTest, TheHovercraftRideAndTheWayfowlsRunOffOnTheSampleField)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    for (s32 flag : {900, 904, 907}) evt::FlagManager::set(0, flag);

    // On foot, four units from the hovercraft.
    const FixedVec3 start{20 * kOne, 0, 24 * kOne};
    enterField(start, -1);
    ASSERT_TRUE(runUntilState("world move", 60)) << currentState();
    object::VehicleObject* hover = vehicle(object::kHover);
    object::VehicleObject* ship = vehicle(object::kTessik);
    object::PCObject* pc = player();
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(pc, nullptr);
    // The vehicles stand where they were parked, with their models from the sample tree.
    EXPECT_EQ(hover->moGetPosition().x, 24 * kOne);
    EXPECT_EQ(ship->moGetPosition().z, -16 * kOne);
    ASSERT_GE(ship->modelIndex, 0);
    EXPECT_STREQ(CCharacterMng::instance().getName(ship->modelIndex), "p20_00");
    EXPECT_TRUE(CCharacterMng::instance().isMotionRegistered(ship->modelIndex, 1001));
    ASSERT_GE(hover->modelIndex, 0);
    EXPECT_STREQ(CCharacterMng::instance().getName(hover->modelIndex), "p18_00");

    // Within its reach the hovercraft becomes the vehicle to board; the decide button boards.
    step();
    ASSERT_EQ(vehicleNode()->wscGetRidingVehicle(), hover);
    std::vector<std::string> seen;
    step(kPadDecide);
    ASSERT_TRUE(runUntilState("vehicle move", 200, &seen)) << currentState();
    EXPECT_EQ(seen, (std::vector<std::string>{"into vehicle", "takeoff", "vehicle move"}));
    EXPECT_EQ(hover->airborne, 1);
    EXPECT_TRUE(vehicleNode()->wscIsRiding());
    step();
    // The ground under it holds it at its riding height.
    EXPECT_EQ(hover->moGetPosition().y, 2 * kOne);

    // Up and left: it turns onto 0xA000 and drives that way.
    for (int i = 0; i < 6; ++i) step(kPadUp | kPadLeft);
    EXPECT_EQ(world::wsTargetHeading(), 0xA000);
    EXPECT_EQ(hover->rotation[1] & 0xFFFF, 0xA000);
    EXPECT_LT(hover->moGetPosition().x, 24 * kOne);
    EXPECT_LT(hover->moGetPosition().z, 24 * kOne);

    // The landing ray finds the floor: landing, getting off, walking.
    step(kPadA);
    seen.clear();
    ASSERT_TRUE(runUntilState("world move", 200, &seen)) << currentState();
    EXPECT_EQ(seen, (std::vector<std::string>{"landing", "vehicle getoff", "world move"}));
    const FixedVec3 parked = hover->moGetPosition();
    EXPECT_EQ(parked.y, 0);
    EXPECT_EQ(hover->airborne, 0);
    EXPECT_FALSE(vehicleNode()->wscIsRiding());
    EXPECT_EQ(vehicleNode()->wscGetVehiclePosition(object::kHover).x, parked.x);
    EXPECT_EQ(vehicleNode()->wscGetVehiclePosition(object::kHover).z, parked.z);
    EXPECT_EQ(pc->moGetPosition().x, parked.x);
    EXPECT_EQ(pc->moGetPosition().y, 0);
    EXPECT_EQ(pc->moGetPosition().z, parked.z);
    EXPECT_EQ(pc->rotation[1] & 0xFFFF, 0xA000);
    EXPECT_FALSE(CCharacterMng::instance().isHidden(pc->modelIndex));
    leaveField();

    // Riding the wayfowl in; the action lets the party down and the bird runs off.
    const FixedVec3 wayfowlAt = kParked[4].at;
    enterField(wayfowlAt, object::kWayfowl);
    ASSERT_TRUE(runUntilState("vehicle move", 60)) << currentState();
    object::VehicleObject* bird = vehicle(object::kWayfowl);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(vehicleNode()->wscGetRidingVehicle(), bird);
    step();
    step(kPadA);
    seen.clear();
    ASSERT_TRUE(runUntilState("world move", 100, &seen)) << currentState();
    EXPECT_EQ(seen, (std::vector<std::string>{"wf esc", "world move"}));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 907));
    EXPECT_EQ(bird->airborne, 0);
    EXPECT_TRUE(CCharacterMng::instance().isHidden(bird->modelIndex));
    pc = player();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->moGetPosition().x, wayfowlAt.x);
    EXPECT_EQ(pc->moGetPosition().z, wayfowlAt.z);
    EXPECT_FALSE(CCharacterMng::instance().isHidden(pc->modelIndex));
    leaveField();

    // The second airship: once airborne the ground below holds it at 100.0, where its landing
    // ray (64.0 from 7.0 above) reaches no floor, so the action is refused with a pause.
    enterField({-12 * kOne, 0, -16 * kOne}, -1);
    ASSERT_TRUE(runUntilState("world move", 60)) << currentState();
    ship = vehicle(object::kTessik);
    ASSERT_NE(ship, nullptr);
    step();
    ASSERT_EQ(vehicleNode()->wscGetRidingVehicle(), ship);
    step(kPadDecide);
    ASSERT_TRUE(runUntilState("vehicle move", 200)) << currentState();
    step();
    EXPECT_EQ(ship->airborne, 1);
    EXPECT_EQ(ship->moGetPosition().y, 100 * kOne);
    step(kPadA);
    step();
    EXPECT_EQ(currentState(), "common wait process");
    ASSERT_TRUE(runUntilState("vehicle move", 40)) << currentState();
    EXPECT_EQ(ship->airborne, 1);
    leaveField();

    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
