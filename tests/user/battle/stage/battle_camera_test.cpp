// The battle camera's movements: the opening pan, the party view and camera move with their
// easing, the shake around the saved place, the held and free modes.
#include <gtest/gtest.h>

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/random.h"
#include "user/battle/stage/battle_camera.h"

namespace {

using btl::BattleCamera;
using btl::CameraView;

void ExpectView(const CameraView& got, const CameraView& want)
{
    EXPECT_EQ(got.position.x, want.position.x);
    EXPECT_EQ(got.position.y, want.position.y);
    EXPECT_EQ(got.position.z, want.position.z);
    EXPECT_EQ(got.target.x, want.target.x);
    EXPECT_EQ(got.target.y, want.target.y);
    EXPECT_EQ(got.target.z, want.target.z);
}

TEST(BattleCameraTest, StandardViewsAndOpeningStartInFixedPoint)
{
    // 45.0, 240.0 / 36.0, 117.6 / 45.0, 240.0; targets −5.0, −20.0 / −10.0, −44.0 / −3.0, −40.0.
    ExpectView(BattleCamera::kStandard[0], {{0, 184320, 983040}, {0, -20480, -81920}});
    ExpectView(BattleCamera::kStandard[1], {{0, 147456, 481689}, {0, -40960, -180224}});
    ExpectView(BattleCamera::kStandard[2], {{0, 184320, 983040}, {0, -12288, -163840}});
    ExpectView(BattleCamera::kOpeningStart, {{0, 176128, 679936}, {0, 0, -139264}});
}

TEST(BattleCameraTest, OpeningPanReachesTheStandardViewOnTheSixthFrame)
{
    for (s32 index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        BattleCamera cam;
        cam.reset();
        cam.setStandardIndex(index);
        cam.startOpeningPan();
        const CameraView start = BattleCamera::kOpeningStart;
        const CameraView& goal = BattleCamera::kStandard[index];
        for (s32 frame = 1; frame <= 5; ++frame) {
            cam.update();
            // Each of the five steps moves by a fifth of the way, truncated.
            const CameraView v = cam.view();
            EXPECT_EQ(v.position.y, start.position.y + frame * ((goal.position.y - start.position.y) / 5));
            EXPECT_EQ(v.position.z, start.position.z + frame * ((goal.position.z - start.position.z) / 5));
            EXPECT_EQ(v.target.y, start.target.y + frame * ((goal.target.y - start.target.y) / 5));
            EXPECT_EQ(v.target.z, start.target.z + frame * ((goal.target.z - start.target.z) / 5));
            EXPECT_FALSE(cam.panFinished());
            EXPECT_EQ(cam.mode(), BattleCamera::kOpeningPan);
        }
        cam.update();
        ExpectView(cam.view(), goal);
        EXPECT_TRUE(cam.panFinished());
        EXPECT_EQ(cam.mode(), BattleCamera::kFree);
        cam.update();  // free: stays
        ExpectView(cam.view(), goal);
    }
    // Index 1: 36.0 - 43.0 = -28672, a fifth truncated is -5734; after five steps -28670.
    BattleCamera cam;
    cam.reset();
    cam.setStandardIndex(1);
    cam.startOpeningPan();
    for (int i = 0; i < 5; ++i) cam.update();
    EXPECT_EQ(cam.view().position.y, 176128 - 5 * 5734);
    EXPECT_EQ(cam.view().target.z, -139264 + 5 * ((-180224 + 139264) / 5));
}

TEST(BattleCameraTest, EasingCurvesAtTheirPoints)
{
    struct Case {
        Fixed32 a, b, t, out, in;
    } cases[] = {
        {1000, 5000, 0, 1000, 1000},
        {1000, 5000, 4096, 5000, 5000},
        // t = 0.5: an eighth turn, sine and cosine 2896 of 4096.
        {0, 40960, 2048, (40960LL * 2896) >> 12, 40960 + ((-40960LL * 2896) >> 12)},
        {-4096, 8192, 1024, -4096 + static_cast<Fixed32>((12288LL * AngleSin(4096)) >> 12),
         8192 + static_cast<Fixed32>((-12288LL * AngleCos(4096)) >> 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(btl::EaseOut(c.a, c.b, c.t), c.out);
        EXPECT_EQ(btl::EaseIn(c.a, c.b, c.t), c.in);
    }
    EXPECT_EQ(AngleSin(8192), 2896);
    // 64-bit products: a long way does not overflow.
    EXPECT_EQ(btl::EaseOut(-0x20000000, 0x20000000, 4096), 0x20000000);
}

TEST(BattleCameraTest, PartyViewEasesOutOverFiftyFiveFrames)
{
    const CameraView from{{4096, 8192, 409600}, {0, -4096, 0}};
    const CameraView to{{-40960, 81920, 204800}, {8192, 0, -40960}};
    BattleCamera cam;
    cam.reset();
    cam.startPartyView(from, to);
    ExpectView(cam.view(), from);
    EXPECT_EQ(cam.mode(), BattleCamera::kPartyView);
    for (u32 frame = 1; frame < 55; ++frame) {
        cam.update();
        const Fixed32 t = static_cast<Fixed32>(frame * 4096 / 55);
        ASSERT_EQ(cam.view().position.x, btl::EaseOut(4096, -40960, t)) << frame;
        ASSERT_EQ(cam.view().target.z, btl::EaseOut(0, -40960, t)) << frame;
        ASSERT_FALSE(cam.partyViewFinished());
    }
    // Frame 27: t = 27 × 4096 / 55 = 2010.
    cam.update();
    ExpectView(cam.view(), to);
    EXPECT_TRUE(cam.partyViewFinished());
    EXPECT_EQ(cam.mode(), BattleCamera::kFree);

    BattleCamera again;
    again.reset();
    again.startPartyView(from, to);
    for (int i = 0; i < 27; ++i) again.update();
    EXPECT_EQ(again.view().position.y, 8192 + static_cast<Fixed32>((73728LL * AngleSin(2010 * 4)) >> 12));
}

TEST(BattleCameraTest, CameraMoveEasesInToTheStandardView)
{
    const CameraView from{{40960, 81920, 819200}, {4096, 4096, 4096}};
    BattleCamera cam;
    cam.reset();
    cam.setStandardIndex(2);
    cam.startCameraMove(from, 10);
    ExpectView(cam.view(), from);
    const CameraView& goal = BattleCamera::kStandard[2];
    for (u32 frame = 1; frame < 10; ++frame) {
        cam.update();
        const Fixed32 t = static_cast<Fixed32>(frame * 4096 / 10);
        ASSERT_EQ(cam.view().position.z, btl::EaseIn(from.position.z, goal.position.z, t)) << frame;
        ASSERT_EQ(cam.view().target.y, btl::EaseIn(from.target.y, goal.target.y, t)) << frame;
    }
    EXPECT_FALSE(cam.moveFinished());
    cam.update();
    ExpectView(cam.view(), goal);
    EXPECT_TRUE(cam.moveFinished());
    EXPECT_EQ(cam.mode(), BattleCamera::kFree);

    // Duration 1: the standard view on the first step.
    cam.startCameraMove(from, 1);
    cam.update();
    ExpectView(cam.view(), goal);
    EXPECT_TRUE(cam.moveFinished());
}

TEST(BattleCameraTest, AShakeMovesAroundTheSavedPlaceAndRestoresItExactly)
{
    BattleCamera cam;
    cam.reset();
    cam.setStandardIndex(0);
    cam.toStandardCamera();
    const CameraView saved = cam.view();
    cam.startShake(4, 8192, 4096);
    bool moved = false;
    for (int frame = 1; frame <= 3; ++frame) {
        cam.update();
        const CameraView v = cam.view();
        const Fixed32 dx = v.position.x - saved.position.x;
        const Fixed32 dy = v.position.y - saved.position.y;
        const Fixed32 dz = v.position.z - saved.position.z;
        EXPECT_GE(dx, -4096);
        EXPECT_LT(dx, 4096);
        EXPECT_GE(dy, -4096);
        EXPECT_LT(dy, 4096);
        EXPECT_GE(dz, -2048);
        EXPECT_LT(dz, 2048);
        // Position and target take the same offset.
        EXPECT_EQ(v.target.x - saved.target.x, dx);
        EXPECT_EQ(v.target.z - saved.target.z, dz);
        moved = moved || dx != 0 || dy != 0 || dz != 0;
    }
    EXPECT_TRUE(moved);
    cam.update();  // the fourth frame ends the shake
    ExpectView(cam.view(), saved);
    EXPECT_EQ(cam.shakeFrames(), 0);
    cam.update();
    ExpectView(cam.view(), saved);
    EXPECT_EQ(cam.shakeFrames(), -1);
}

// The offsets of one shake frame from three raw draws r: floor(r x amplitude / 32768) less
// half the amplitude, x and y from the first amplitude, z from the second, drawn in that order.
TEST(BattleCameraTest, ShakeOffsetsComeFromThreeDrawsInTheOrderXYZ)
{
    const Fixed32 ampXY = 8192, ampZ = 2048;
    RandomSeed(77);
    const s32 rx = RandomDraw15(), ry = RandomDraw15(), rz = RandomDraw15();
    const s32 dx = rx * ampXY / 32768 - ampXY / 2;
    const s32 dy = ry * ampXY / 32768 - ampXY / 2;
    const s32 dz = rz * ampZ / 32768 - ampZ / 2;
    ASSERT_TRUE(dx != dy && dy != dz && dx != dz);

    BattleCamera cam;
    cam.reset();
    const CameraView saved = cam.view();
    cam.startShake(3, ampXY, ampZ);
    RandomSeed(77);
    cam.update();
    ExpectView(cam.view(), {{saved.position.x + dx, saved.position.y + dy, saved.position.z + dz},
                            {saved.target.x + dx, saved.target.y + dy, saved.target.z + dz}});
    // An odd amplitude: its half is truncated, so the offsets lie in -2..2 for 5.
    const CameraView shaken = cam.view();
    cam.startShake(2, 5, 5);
    RandomSeed(77);
    const s32 r5 = RandomDraw15();
    RandomSeed(77);
    cam.update();
    EXPECT_EQ(cam.view().position.x - shaken.position.x, r5 * 5 / 32768 - 2);
}

// Every moving mode takes its own step first and the shake after it, so a shake started in
// the middle of a movement puts the camera back on the shake's saved place, not on the path.
TEST(BattleCameraTest, TheShakeFollowsTheStepOfEveryMovingMode)
{
    const CameraView from{{40960, 81920, 819200}, {4096, 4096, 4096}};
    const CameraView to{{-40960, 8192, 20480}, {0, -8192, 0}};
    for (u32 mode : {BattleCamera::kOpeningPan, BattleCamera::kPartyView, BattleCamera::kCameraMove}) {
        SCOPED_TRACE(mode);
        BattleCamera cam;
        cam.reset();
        cam.setStandardIndex(1);
        if (mode == BattleCamera::kOpeningPan) cam.startOpeningPan();
        if (mode == BattleCamera::kPartyView) cam.startPartyView(from, to);
        if (mode == BattleCamera::kCameraMove) cam.startCameraMove(from, 20);
        cam.update();
        const CameraView placed = cam.view();
        cam.startShake(1, 40960, 40960);  // one frame: it only restores the saved place
        cam.update();                      // the movement steps on, then the shake restores
        ExpectView(cam.view(), placed);
        EXPECT_EQ(cam.shakeFrames(), 0);
        EXPECT_EQ(cam.mode(), mode);
    }
}

// The battle's projection: field of view sine 641 / cosine 4046, near 10.0, far 2000.0; the
// camera is loaded into the 3D state in every mode but the held one.
TEST(BattleCameraTest, ResetSetsTheBattleProjectionAndUpdatesApplyTheCamera)
{
    BattleCamera cam;
    cam.reset();
    const ds::sys3d::CCamera& c = cam.camera();
    EXPECT_EQ(c.fovySin, 641);
    EXPECT_EQ(c.fovyCos, 4046);
    EXPECT_EQ(c.near, 10 * 4096);
    EXPECT_EQ(c.far, 2000 * 4096);
    EXPECT_EQ(cam.mode(), BattleCamera::kFree);
    EXPECT_EQ(cam.shakeFrames(), -1);

    // Applying the camera turns its direction toward the target: straight down -z here.
    cam.setView({{0, 0, 40960}, {0, 0, 0}});
    cam.setMode(BattleCamera::kHeld);
    cam.update();
    const FixedVec3 before = c.direction;
    EXPECT_FALSE(before.x == 0 && before.y == 0 && before.z == -4096);
    cam.setMode(BattleCamera::kFree);
    cam.update();
    EXPECT_EQ(c.direction.x, 0);
    EXPECT_EQ(c.direction.y, 0);
    EXPECT_EQ(c.direction.z, -4096);
}

TEST(BattleCameraTest, HeldModeFreezesTheCameraShakeIncluded)
{
    BattleCamera cam;
    cam.reset();
    cam.startShake(10, 40960, 40960);
    const CameraView saved = cam.view();
    cam.setMode(BattleCamera::kHeld);
    for (int i = 0; i < 5; ++i) cam.update();
    ExpectView(cam.view(), saved);
    EXPECT_EQ(cam.shakeFrames(), 10);
}

TEST(BattleCameraDeathTest, StandardCameraOutsideTheFreeModeAndABadIndexStop)
{
    BattleCamera cam;
    cam.reset();
    cam.startOpeningPan();
    EXPECT_DEATH(cam.toStandardCamera(), "camera is not free\\.");
    EXPECT_DEATH(cam.setStandardIndex(3), "index over\\.");
    EXPECT_DEATH(cam.setStandardIndex(-1), "index over\\.");
}

}  // namespace
