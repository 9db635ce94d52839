// Vehicle transits: the hovercraft lifted and set down at the airship's joint, the hole
// passages with their map jumps and arrivals, and the moon ship's descent.
#include <gtest/gtest.h>

#include "platform/nitro/math/matrix.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/world/state/vehicle/vehicle_fixture.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/vehicle/transit_states.h"

namespace {

using namespace vehicletest;
using object::VehicleObject;

// Runs the hole, lift and moon states and checks what each leaves in the ship, the world context
// and the vehicle records. Dives, rises and lifts start by name and step whole field frames until
// another state is current, while arrivals are driven alone, outside that frame loop. Models are a
// recording double, so the lift tests place the joint and end each motion themselves before the
// state can go on.
class TransitTest : public VehicleStateTest {
protected:
    // Compares exact fixed-point values with no tolerance, one axis at a time so that a failure
    // names the axis.
    void expectAt(const VehicleObject* v, const FixedVec3& p)
    {
        EXPECT_EQ(v->moGetPosition().x, p.x);
        EXPECT_EQ(v->moGetPosition().y, p.y);
        EXPECT_EQ(v->moGetPosition().z, p.z);
    }
    chartest::FakeModels& models() { return chartest::fakeModels(); }
};

TEST_F(TransitTest, ADiveFliesToTheHoleTurnsSinksFifteenUnitsAndJumpsUnderground)
{
    VehicleObject* ship = makeVehicle(object::kTessik, V(-150, 25, 1000));
    start("divetohole");
    ASSERT_EQ(current(), "divetohole");
    EXPECT_TRUE(evt::FlagManager::isOn(0, 444));
    for (int i = 0; i < 15; ++i) frame();
    expectAt(ship, world::kSurfaceHolePoint);
    // The turn to 0xC000 takes 15 frames, then the sink 60 at 0.25 a frame.
    for (int i = 0; i < 17; ++i) frame();
    // The mask makes equal angles compare equal: a turn down to -0x4000 also reads as 0xC000.
    EXPECT_EQ(ship->rotation[1] & 0xFFFF, 0xC000);
    // runUntil gives -1 when the state never comes, which the lower bound catches too. The bound
    // lies under 60 because the 17 frames above may already include the first steps of the sink.
    const int took = runUntil("world mapjump", 90);
    ASSERT_GT(took, 55);
    // One unit is 4096, so a step of 0.25 is 1024 and 60 of them make 61440, which is 15 * 4096.
    EXPECT_EQ(ship->moGetPosition().y, world::kSurfaceHolePoint.y - 15 * 4096);
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world prepare"}));
    // The jump writes its target twice: into the world context for the next map, and into the
    // vehicle's own record, checked further down. Both must agree on place and facing.
    EXPECT_STREQ(root_.wscGetMapName(), "f01");
    EXPECT_EQ(root_.position.x, world::kUndergroundStay.x);
    EXPECT_EQ(root_.position.y, 0);
    EXPECT_EQ(root_.position.z, world::kUndergroundStay.z);
    EXPECT_EQ(root_.direction[1], 0xC000);
    EXPECT_EQ(vehicle_.wscGetHoleTransition(), 0);
    EXPECT_EQ(vehicle_.wscGetVehicleType(), object::kTessik);
    EXPECT_EQ(vehicle_.wscVehicleStayingMap(object::kTessik), 1);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kTessik).x, world::kUndergroundStay.x);
    EXPECT_EQ(vehicle_.wscGetVehicleRotation(object::kTessik)[1], 0xC000);
}

TEST_F(TransitTest, ARiseLeadsToTheSurfaceAndItsArrivalRisesIntoView)
{
    makeVehicle(object::kDrennel, V(500, 25, -600));
    start("risetohole");
    ASSERT_GT(runUntil("world mapjump", 200), 0);
    EXPECT_STREQ(root_.wscGetMapName(), "f00");
    EXPECT_EQ(root_.position.y, world::kSurfaceArrivalStart.y);
    // A rise leaves 2 here where a dive leaves 0, and the staying map is 0 for f00 against 1 for
    // f01.
    EXPECT_EQ(vehicle_.wscGetHoleTransition(), 2);
    EXPECT_EQ(vehicle_.wscVehicleStayingMap(object::kDrennel), 0);

    // The scheduler is emptied and set up again so that nothing queued by the jump runs into the
    // arrivals. After the clear, the states and the context are supplied anew.
    scheduler_.wssClear();
    scheduler_.wssRegisterCommonStates();
    for (u32 i = 0; i < world::kFieldStateCount; ++i) scheduler_.wssRegisterState(world::wsFieldState(i).name, states_[i]);
    scheduler_.wssSetContext(&root_);
    VehicleObject* ship = static_cast<VehicleObject*>(vehicle_.wscGetRidingVehicle());
    u32 result = 0;
    // Faded in over 60 frames; the rise arrival does not wait for its move.
    EXPECT_EQ(runAlone(state("risefromhole"), 100, &result), 60);
    EXPECT_EQ(ship->rotation[1], 0xC000);
    EXPECT_EQ(ship->moGetPosition().x, world::kSurfaceArrivalStart.x);
    // Only a lower bound holds here: the state ends with the fade, while the ship may still be on
    // its way up.
    EXPECT_GT(ship->moGetPosition().y, world::kSurfaceArrivalStart.y);
    // The dive arrival also waits for its 60-frame sink.
    EXPECT_EQ(runAlone(state("divefromhole"), 100, &result), 60);
    EXPECT_EQ(ship->moGetPosition().y, world::kUndergroundArrivalStart.y - 15 * 4096);
}

TEST_F(TransitTest, BothMoonArrivalsDescendSixtyUnits)
{
    for (const char* name : {"fromearthtomoon", "frommoontoearth"}) {
        SCOPED_TRACE(name);
        // Each pass starts from fresh objects, so the second state can't pass on what the first
        // one left.
        object::deleteAllMapObjects();
        makePlayer(V(0, 0, 0));
        VehicleObject* ship = makeVehicle(object::kOmbrask, V(10, 0, 20), false);
        world::WorldState* s = state(name);
        // Without the scheduler the test keeps the order itself: flags cleared, initialize, a fade
        // update before each process as in a field frame, and finalize once the state is finished.
        s->wsClearFlags();
        s->wsInitialize(&root_);
        EXPECT_EQ(root_.camera.position.y, 110 * 4096);
        // With the ship at z = 20 this is 20 + 135 - 80 = 75 units.
        EXPECT_EQ(root_.camera.getTarget().z, F(20) + 135 * 4096 - 80 * 4096);
        DGSFadeUpdate();
        s->wsProcess(&root_);
        // The first process call puts the ship 60 units above its resting height of 0. The 30
        // frames of descent then average 2 units each.
        EXPECT_EQ(ship->moGetPosition().y, 60 * 4096);
        EXPECT_EQ(root_.camera.enabled, 0);
        int frames = 0;
        // The limit ends the loop for a state that never finishes, and the frame count below then
        // fails.
        while (!s->wsIsFinished() && frames < 100) {
            DGSFadeUpdate();
            s->wsProcess(&root_);
            ++frames;
        }
        s->wsFinalize(&root_);
        EXPECT_EQ(ship->moGetPosition().y, 0);
        EXPECT_EQ(ship->moGetPosition().x, F(10));
        EXPECT_EQ(root_.camera.enabled, 1);
        EXPECT_EQ(frames, 32);  // start of the descent, 30 frames of it, the finish
    }
}

TEST_F(TransitTest, LiftOffLeavesTheHovercraftWhereTheCarryingJointWas)
{
    // The hovercraft starts at (5, 0, 4), away from the joint, so its later place shows that the
    // joint's matrix was used.
    VehicleObject* hover = makeVehicle(object::kHover, V(5, 0, 4), false);
    VehicleObject* ship = makeVehicle(object::kDrennel, V(5, 25, 4));
    vehicle_.wscSetHoverOnboard(true);
    FixedMatrix43 joint;
    Matrix43Identity(&joint);
    // Row 3 of the matrix holds the translation.
    joint.m[3][0] = F(6.5);
    joint.m[3][1] = F(3.25);
    joint.m[3][2] = F(-2);
    models().setJointForTest(ship->modelIndex, joint);
    start("liftoff");
    ASSERT_EQ(current(), "liftoff");
    frame();
    EXPECT_EQ(models().getLastStartedMotion(ship->modelIndex), 1005);
    frame();
    frame();
    // The state waits for this mark before it sets the hovercraft down and starts the next motion.
    models().setMotionEndForTest(ship->modelIndex, true);
    frame();
    expectAt(hover, V(6.5, 3.25, -2));
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kHover).x, F(6.5));
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kHover).y, F(3.25));
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(object::kHover).z, F(-2));
    EXPECT_EQ(models().getLastStartedMotion(ship->modelIndex), 1006);
    models().setMotionEndForTest(ship->modelIndex, true);
    ASSERT_GT(runUntil("vehicle move", 5), 0);
    EXPECT_FALSE(vehicle_.wscIsHoverOnboard());
}

TEST_F(TransitTest, LiftUpHooksTheHovercraftUnderTheAirship)
{
    VehicleObject* hover = makeVehicle(object::kHover, V(5, 0, 4), false);
    // The airship starts 3 units off in x. It must come over the hovercraft at x = 5 and keep its
    // height of 25.
    VehicleObject* ship = makeVehicle(object::kDrennel, V(8, 25, 4));
    FixedMatrix43 joint;
    Matrix43Identity(&joint);
    joint.m[3][1] = F(20);
    models().setJointForTest(ship->modelIndex, joint);
    // The carrying sounds' bank is kept above a level of the effect heap of its own.
    startSoundLayer();
    ds::snd::dssndPopHeapSeTo(1);
    // Two pushes over level 1 give level 3, so the carrying sounds show as level 4 and then 5.
    ds::snd::dssndSeHeap().pushState();
    ds::snd::dssndSeHeap().pushState();
    start("liftup");
    EXPECT_TRUE(vehicle_.wscIsHoverOnboard());
    EXPECT_TRUE(evt::FlagManager::isOn(0, 200));
    EXPECT_FALSE(hover->isActive());
    for (int i = 0; i < 17; ++i) frame();
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), 4);
    expectAt(ship, V(5, 25, 4));
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(models().getLastStartedMotion(ship->modelIndex), 1002);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), 5);
    models().setMotionEndForTest(ship->modelIndex, true);
    frame();
    EXPECT_EQ(models().getLastStartedMotion(ship->modelIndex), 1003);
    frame();
    // The hovercraft's model hangs at the joint at the hovercraft's scale.
    FixedVec3 scale{};
    object::getVehicleScale(object::kHover, &scale);
    // The joint has no rotation or scale of its own, so the first diagonal entry is the
    // hovercraft's scale alone.
    EXPECT_EQ(models().getMatrix(hover->modelIndex).m[0][0], scale.x);
    EXPECT_EQ(models().getMatrix(hover->modelIndex).m[3][1], F(20));
    models().setMotionEndForTest(ship->modelIndex, true);
    ASSERT_GT(runUntil("vehicle move", 5), 0);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), 4);  // one level popped as it ends
}

}  // namespace
