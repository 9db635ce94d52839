// Field cameras: the world camera's follow, seam jump and distance clamp; the event camera's
// updaters and vibration; the camera tasks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "user/world/misc/camera_tasks.h"
#include "user/world/misc/event_camera.h"
#include "user/world/misc/world_camera.h"
#include "user/world/object/character_object.h"

namespace {

constexpr Fixed32 F(double v) { return static_cast<Fixed32>(v * 4096.0); }
FixedVec3 V(double x, double y, double z) { return FixedVec3{F(x), F(y), F(z)}; }

struct Point : world::WorldCameraUpdateHandler {
    FixedVec3 p{};
    const FixedVec3* wcuGetPosition() override { return &p; }
};

struct Thing : object::MapObject {
    Thing() : MapObject("thing", 1) {}
};

TEST(WorldCamera, FollowCoversAThirdAndSnapsWithinHalfAUnit)
{
    world::WorldCamera cam;
    cam.setCameraOffset({0, 0, 0});
    cam.setTargetOffset(V(0, -1, -2));
    Point h;
    cam.setHandler(&h);
    EXPECT_EQ(cam.position.x, 0);
    h.p.x = F(3);
    cam.updatePosition();
    EXPECT_EQ(cam.position.x, 4096);  // 1.0 of 3.0
    cam.updatePosition();
    EXPECT_EQ(cam.position.x, 4096 + 2730);  // 0.667 of the remaining 2.0
    EXPECT_EQ(cam.target.x, cam.position.x);
    EXPECT_EQ(cam.target.z, F(-2));
    // Within 0.5 of the point: exactly on it; just beyond, a third.
    world::WorldCamera near;
    near.setCameraOffset({0, 0, 0});
    Point at;
    near.setHandler(&at);
    at.p = {2048, 0, 0};
    near.updatePosition();
    EXPECT_EQ(near.position.x, 2048);
    at.p = {2048 + 2049, 0, 0};
    near.updatePosition();
    EXPECT_EQ(near.position.x, 2048 + FixedDiv(2049, F(3)));
    EXPECT_DEATH(cam.setHandler(nullptr), "Pointer must not be NULL \\(handler\\)");
}

// A snap puts the camera on its handler's point at once, however far; none: it stays.
TEST(WorldCamera, ASnapPlacesTheCameraOnItsHandlerAtOnce)
{
    world::WorldCamera cam;
    cam.setCameraOffset(V(0, 90, 85));
    cam.setTargetOffset(V(0, -73, -80));
    cam.position = V(1, 2, 3);
    cam.snapToHandler();  // no handler yet
    EXPECT_EQ(cam.position.x, F(1));
    EXPECT_EQ(cam.position.z, F(3));
    Point h;
    cam.setHandler(&h);
    h.p = V(40, 0, -25);
    cam.snapToHandler();
    EXPECT_EQ((std::vector<s32>{cam.position.x, cam.position.y, cam.position.z}),
              (std::vector<s32>{F(40), F(90), F(-25 + 85)}));
    EXPECT_EQ((std::vector<s32>{cam.target.x, cam.target.y, cam.target.z}),
              (std::vector<s32>{F(40), F(90 - 73), F(-25 + 85 - 80)}));
}

TEST(WorldCamera, SeamJumpTakesTheWrapStepInOneFrame)
{
    world::WorldCamera cam;
    cam.setCameraOffset({0, 0, 0});
    cam.setWrapMin(V(-100, 0, -50));
    cam.setWrapMax(V(100, 0, 50));
    cam.setWrapStep(V(400, 0, 300));
    cam.setWrapEnabled(1);
    Point h;
    h.p = V(390, 7, 10);
    cam.setHandler(&h);
    // Across the right edge to x −5: delta −395 becomes +5 (covered a third), and z across
    // the far edge the other way: delta +290 − 10... becomes −10.
    h.p = V(-5, 7, 300);
    cam.updatePosition();
    EXPECT_EQ(cam.position.x, F(-5) - F(5) + FixedDiv(F(5), F(3)));
    EXPECT_EQ(cam.position.z, F(300) - F(-10) + FixedDiv(F(-10), F(3)));
    EXPECT_EQ(cam.position.y, F(7));
    // Without the correction the camera sweeps the field.
    world::WorldCamera plain;
    plain.setCameraOffset({0, 0, 0});
    Point g;
    g.p = V(390, 0, 0);
    plain.setHandler(&g);
    g.p = V(-5, 0, 0);
    plain.updatePosition();
    EXPECT_EQ(plain.position.x, F(390) + FixedDiv(F(-395), F(3)));
}

TEST(WorldCamera, DistanceClampAndReset)
{
    world::WorldCamera cam;
    EXPECT_EQ(cam.getDistance(), F(50));
    EXPECT_EQ(cam.getCameraOffset()->y, F(90));
    EXPECT_EQ(cam.getCameraOffset()->z, F(85));
    EXPECT_EQ(cam.getTargetOffset()->y, F(-73));
    EXPECT_EQ(cam.getTargetOffset()->z, F(-80));
    struct Case {
        double in, out;
    };
    for (const Case c : {Case{6.0, 1.0}, Case{0.1, 0.2}, Case{3.0, 3.0}, Case{5.0, 5.0}}) {
        cam.setDistance(F(c.in));
        EXPECT_EQ(cam.getDistance(), c.out == 0.2 ? 819 : F(c.out)) << c.in;
    }
    cam.setCameraOffset(V(1, 2, 3));
    cam.reset();
    EXPECT_EQ(cam.getCameraOffset()->x, 0);
    EXPECT_EQ(cam.getDistance(), 0);
    EXPECT_EQ(cam.getHandler(), nullptr);
    cam.debugControl();
    EXPECT_EQ(cam.getDistance(), 819);
}

class EventCameraTest : public testing::Test {
protected:
    void TearDown() override { world::EventCamera::stopAllUpdaters(); }
    world::EventCamera cam;
};

TEST_F(EventCameraTest, LinearMoveOfFourFramesLandsOnUpdateFive)
{
    cam.startPositionMove(V(0, 0, 0), V(10, 0, 0), 4);
    cam.startTargetMove(V(0, 0, 0), {0, 0, 7}, 2);
    const Fixed32 xs[] = {F(2.5), F(5), F(7.5), F(10), F(10)};
    for (int i = 0; i < 5; ++i) {
        cam.debugControl();
        EXPECT_EQ(cam.position.x, xs[i]) << i;
    }
    EXPECT_EQ(cam.target.z, 7);  // 3 a frame twice, then the destination
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
    // 0 frames: at once, nothing linked.
    cam.startPositionMove(V(0, 0, 0), V(1, 2, 3), 0);
    EXPECT_EQ(cam.position.z, F(3));
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
}

TEST_F(EventCameraTest, FollowGoesOverThenKeepsFollowing)
{
    Thing thing;
    thing.moSetPosition(V(10, 0, 0));
    cam.startFollow(&thing, 0, V(0, 5, 0), V(0, -1, 0));
    EXPECT_EQ(cam.position.x, F(10));
    EXPECT_EQ(cam.position.y, F(5));
    EXPECT_EQ(cam.target.y, F(4));
    thing.moSetPosition(V(12, 0, 0));
    cam.debugControl();
    EXPECT_EQ(cam.position.x, F(12));
    // Over 2 frames from where the camera is.
    cam.startFollow(nullptr, 2, V(0, 0, 0), V(0, 0, 0));
    thing.moSetPosition(V(20, 0, 0));
    cam.debugControl();
    EXPECT_EQ(cam.position.x, F(12));  // half of (12,0,0) − (12,5,0): y only
    EXPECT_EQ(cam.position.y, F(2.5));
    cam.debugControl();
    EXPECT_EQ(cam.position.y, 0);
    cam.debugControl();  // frames left 0: the final point
    EXPECT_EQ(cam.position.x, F(12));
    cam.debugControl();  // following
    EXPECT_EQ(cam.position.x, F(20));
    cam.stopFollow();
    EXPECT_EQ(world::CameraUpdater::dgsllHead(), nullptr);
    world::EventCamera other;
    EXPECT_DEATH(other.startFollow(nullptr, 1, V(0, 0, 0), V(0, 0, 0)), "Pointer must not be NULL \\(p_\\)");
}

TEST_F(EventCameraTest, AnUpdaterThatEndsDoesNotStopTheOnesBehindIt)
{
    // The target move (linked last, so first in the list) ends on its first update.
    cam.startPositionMove(V(0, 0, 0), V(4, 0, 0), 4);
    cam.startTargetMove(V(0, 0, 0), V(0, 0, 0), 0);
    cam.startTargetMove(V(0, 0, 0), {0, 0, 0}, 1);
    cam.debugControl();
    cam.debugControl();  // the target move ends here
    EXPECT_EQ(cam.position.x, F(2));
}

TEST_F(EventCameraTest, RandomShakeOfDurationThreeActsOnFourFramesOnEvenCounters)
{
    world::CCameraVibration& v = cam.vibration;
    ASSERT_TRUE(v.start(1, 3, 1000, 1, 1, 1, 0));
    FixedVec3 before = cam.position;
    const bool moves[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        v.apply(&cam, true);
        EXPECT_EQ(v.mode(), 1) << i;
        const bool moved = cam.position.y != before.y;
        EXPECT_EQ(moved, moves[i]) << i;
        EXPECT_EQ(cam.target.y, cam.position.y);
        before = cam.position;
    }
    v.apply(&cam, true);
    EXPECT_EQ(v.mode(), -1);
    EXPECT_EQ(cam.position.y, before.y);
}

TEST_F(EventCameraTest, HeldShakeNeverEndsUntilReset)
{
    world::CCameraVibration& v = cam.vibration;
    v.setHold(true);
    ASSERT_TRUE(v.start(1, 2, 10, 1, 1, 1, 0));
    for (int i = 0; i < 10; ++i) v.apply(&cam, true);
    EXPECT_EQ(v.mode(), 1);
    EXPECT_EQ(v.counter(), 2);
    cam.resetEvent();
    EXPECT_EQ(v.mode(), -1);
    ASSERT_TRUE(v.start(1, 0, 10, 1, 1, 1, 0));
    v.apply(&cam, true);
    v.apply(&cam, true);
    EXPECT_EQ(v.mode(), -1);  // hold was cleared by the reset
}

TEST_F(EventCameraTest, AlternatingShakeFadesAndFlipsAndRefusesNoPeriod)
{
    world::CCameraVibration& v = cam.vibration;
    EXPECT_FALSE(v.start(2, 3, 5, 8, 8, 8, 0));  // 3 / 5 = 0: no flip period
    EXPECT_FALSE(v.start(2, 0, 0, 8, 8, 8, 0));
    EXPECT_EQ(v.mode(), -1);
    ASSERT_TRUE(v.start(2, 4, 2, 400, 0, 0, 1));  // flip every 2
    // counter 3: divisor 4/3 = 1, offset 400, 3 % 2 ≠ 0 → +; counter 2: divisor 2 → 200,
    // flips → −; counter 1: divisor 4 → 100, −; counter 0: divisor 4 → 100, flips → +.
    const s32 xs[] = {400, 200, 100, 200};
    for (int i = 0; i < 4; ++i) {
        v.apply(&cam, true);
        EXPECT_EQ(cam.position.x, xs[i]) << i;
    }
}

// In game steps that are not drawn, an alternating shake that lands the camera where the last
// such step left it is taken back out of the position (the target keeps it) and given back at
// the next step; on the last frame (counter 0) it stays in.
TEST_F(EventCameraTest, AnUndrawnStepLandingOnTheLastPositionKeepsTheShakeOutOfThePosition)
{
    world::CCameraVibration& v = cam.vibration;
    ASSERT_TRUE(v.start(2, 4, 2, 400, 0, 0, 0));  // flip every 2
    cam.position = {400, 0, 0};
    cam.target = {1000, 0, 0};
    // Counter 3: offset 400 down to (0, 0, 0), the last undrawn position: taken out again.
    v.apply(&cam, false);
    EXPECT_EQ(cam.position.x, 400);
    EXPECT_EQ(cam.target.x, 600);
    // Counter 2: the 400 given back, offset 200 the other way: 400 - 400 + 200.
    v.apply(&cam, false);
    EXPECT_EQ(cam.position.x, 200);
    EXPECT_EQ(cam.target.x, 800);
    // Counter 1: offset 100 upwards; moved to 100 first, the camera lands on 200, where the
    // step before left it: taken out again.
    cam.position = {100, 0, 0};
    v.apply(&cam, false);
    EXPECT_EQ(cam.position.x, 100);
    EXPECT_EQ(cam.target.x, 900);

    // Duration 1: counter 0 at once; offset 400 upwards lands on (0, 0, 0) but stays.
    ASSERT_TRUE(v.start(2, 1, 1, 400, 0, 0, 0));
    cam.position = {-400, 0, 0};
    v.apply(&cam, false);
    EXPECT_EQ(cam.position.x, 0);
}

TEST(CameraTasks, PolarPanGoesTheNumericWay)
{
    ds::CHeap::initialize(0x10000);
    world::wtPool().setup();
    object::createStrategyPool();
    {
        ds::sys3d::CCamera cam;
        object::NPCObject target("n001", 1);
        target.moSetPosition(V(100, 0, 0));
        auto* pan = new world::WTCameraPolarPan(&cam, &target, V(0, 2, 0), F(10), 0xF000, 0, 0x1000, 0, 2);
        EXPECT_STREQ(pan->wtGetName(), "noname task");
        EXPECT_EQ(pan->wtInitializeTask(nullptr), 1u);
        pan->wtUpdateTask();
        // Yaw 0xF000 − 0x7000 = 0x8000: the eye on the far side (through 0 it would be at +z).
        EXPECT_NEAR(cam.position.x, F(100), 4);
        EXPECT_NEAR(cam.position.y, F(2), 4);
        EXPECT_NEAR(cam.position.z, F(-10), 4);
        EXPECT_NEAR(cam.target.x, F(100), 8);
        EXPECT_NEAR(cam.target.z, 0, 8);
        EXPECT_NEAR(cam.up.y, 4096, 2);
        pan->wtUpdateTask();
        // Yaw 0x1000: (0, 0, 10) turned by 22.5 degrees.
        const double s = 10.0 * std::sin(M_PI / 8), c = 10.0 * std::cos(M_PI / 8);
        EXPECT_NEAR(std::abs(cam.position.x - F(100)), F(s), 8);
        EXPECT_NEAR(cam.position.z, F(c), 8);
        EXPECT_FALSE(pan->wtIsFinished());
        pan->wtUpdateTask();
        EXPECT_TRUE(pan->wtIsFinished());
        world::finalizeAllWorldTasks();
        EXPECT_DEATH(world::WTCameraPolarPan(&cam, nullptr, V(0, 0, 0), 0, 0, 0, 0, 0, 1), "Failed assertion target");
    }
    object::releaseStrategyPool();
    world::wtPool().release();
}

TEST(CameraTasks, OffsetMovesStepAndRefuseZeroFrames)
{
    ds::CHeap::initialize(0x10000);
    world::wtPool().setup();
    world::WorldCamera wc;
    auto* move = new world::WTWCameraLinearMoveByFrame(&wc, V(0, 0, 0), {0, 9, 0}, 4, "cam move", 0);
    auto* trg = new world::WTrgOffsetLiearMoveByFrame(&wc, {0, 0, 0}, {-10, 0, 0}, 3, "trg move", 0);
    for (world::WorldTask* task : {static_cast<world::WorldTask*>(move), static_cast<world::WorldTask*>(trg)})
        EXPECT_EQ(task->wtInitializeTask(nullptr), 1u) << task->wtGetName();
    const s32 ys[] = {2, 4, 6, 9};
    const s32 xs[] = {-3, -6, -10, -10};
    for (int i = 0; i < 4; ++i) {
        world::updateAllWorldTasks();
        EXPECT_EQ(wc.getCameraOffset()->y, ys[i]) << i;
        EXPECT_EQ(wc.getTargetOffset()->x, xs[i]) << i;
    }
    (void)move;
    (void)trg;
    EXPECT_EQ(world::countWorldTasks(), 0u);
    EXPECT_DEATH(new world::WTWCameraLinearMoveByFrame(&wc, V(0, 0, 0), V(1, 0, 0), 0, "zero", 0), "at least 1 frame");
    EXPECT_DEATH(new world::WTrgOffsetLiearMoveByFrame(nullptr, V(0, 0, 0), V(1, 0, 0), 1, "null", 0), "wc_");
    world::wtPool().release();
}

}  // namespace
