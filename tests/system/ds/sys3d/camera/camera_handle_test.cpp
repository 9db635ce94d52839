// The camera-motion player: delays, passes and loops, pausing, cross-fades, the base matrix,
// the field of view, and its fatal checks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/nitro/math/angle.h"
#include "system/ds/math/ds_math_rotation.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera_handle.h"
#include "tests/system/ds/sys3d/camera/motion_fixture.h"

namespace {

using ds::sys3d::CameraMotionSet;
using ds::sys3d::CCamera;
using ds::sys3d::CCameraHandle;
using motion_fixture::SlideMotion;
using motion_fixture::StillMotion;

// Plays camera motions through a CCameraHandle and checks both its counters and the camera it
// writes to. Tests build motion sets in memory, put them into one of four slots, start a motion by
// slot and id with play, and step it with advance, which also updates the camera. Note that
// isActive() is true while the handle is stopped or its motion has ended, and false while one
// plays. Positions and vectors are fixed point with 4096 as 1.0.
class CameraHandleTest : public ::testing::Test {
protected:
    void load(const std::vector<orvtool::CameraMotionDesc>& motions, u32 slot = 0)
    {
        // The bytes are kept in a member, one buffer per slot, so they last as long as the handle
        // that plays from them.
        bytes_[slot] = orvtool::WriteCameraMotionSet(motions);
        handle.setMotionSet(slot, CameraMotionSet::validate(bytes_[slot].data(), bytes_[slot].size()));
    }
    void SetUp() override
    {
        camera.locked = 1;
        handle.setCamera(&camera);
    }

    std::vector<u8> bytes_[4];
    CCamera camera;
    CCameraHandle handle;
};

TEST_F(CameraHandleTest, ConstructionLeavesItStopped)
{
    CCameraHandle h;
    EXPECT_TRUE(h.isActive());
    EXPECT_EQ(h.state, CCameraHandle::kStopped);
    EXPECT_EQ(h.setSlot, -1);
    EXPECT_EQ(h.startRotation.w, 4096);
    EXPECT_EQ(h.baseMatrix.m[1][1], 4096);
    EXPECT_EQ(h.useBaseMatrix, 0);
}

// Without rotation the camera looks along negative z, and the target is one unit (4096) ahead of
// the position.
TEST_F(CameraHandleTest, PlayPlacesTheCameraAtTheChannelValues)
{
    load({StillMotion(1, 0x1000, 0x2000, -0x3000, 10)});
    handle.play(0, 1, false, 0);
    EXPECT_FALSE(handle.isActive());
    EXPECT_EQ(handle.motionId, 1);
    EXPECT_EQ(handle.setSlot, 0);
    handle.advance(1);
    EXPECT_EQ(camera.position.x, 0x1000);
    EXPECT_EQ(camera.position.y, 0x2000);
    EXPECT_EQ(camera.position.z, -0x3000);
    EXPECT_EQ(camera.getTarget().z, -0x3000 - 4096);
    EXPECT_EQ(camera.getUp().y, 4096);
    // The field of view is left alone unless asked for.
    EXPECT_EQ(camera.fovySin, 214);
}

// play already binds frame 1, so the camera shows the first value, 0x100, during the delay. The
// delay counts calls, not the frames passed in: advance(3) adds 1, and four more calls complete
// the delay of 5.
TEST_F(CameraHandleTest, StartDelayOnlyCountsFrames)
{
    orvtool::CameraMotionDesc m = SlideMotion(1, 30, 0x100);
    m.startDelay = 5;
    load({m});
    handle.play(0, 1, false, 0);
    EXPECT_EQ(handle.delay, 5u);
    handle.advance(3);
    EXPECT_EQ(handle.frame, 1u);
    EXPECT_EQ(handle.delayFrame, 1u);
    EXPECT_EQ(camera.position.x, 0x100);  // the frame bound at play
    for (int i = 0; i < 4; ++i) handle.advance(1);
    EXPECT_EQ(handle.delayFrame, 5u);
    EXPECT_EQ(handle.frame, 1u);
    handle.advance(1);  // delay waited out: frames advance
    EXPECT_EQ(handle.frame, 2u);
    EXPECT_EQ(camera.position.x, 0x200);
}

TEST_F(CameraHandleTest, LoopingMotionEndsAfterItsLoopCountAndHoldsTheLastValues)
{
    orvtool::CameraMotionDesc m = SlideMotion(1, 30, 0x10);
    m.loopCount = 2;
    load({m});
    handle.play(0, 1, true, 0);
    u32 calls = 0;
    // The limit on calls turns a motion that never ends into a failed check instead of a hang.
    while (!handle.isActive() && calls < 1000) {
        handle.advance(1);
        ++calls;
    }
    // Pass 1 runs frames 1-29 after the frame bound at play, pass 2 frames 0-29; the call that
    // finds the second pass finished ends the motion.
    EXPECT_EQ(calls, 29u + 30u + 1u);
    EXPECT_EQ(handle.loopCount, 2u);
    EXPECT_TRUE(handle.state & CCameraHandle::kEnded);
    EXPECT_EQ(camera.position.x, 30 * 0x10);
    // Advancing an ended motion changes nothing, so the camera keeps the last value.
    handle.advance(5);
    EXPECT_EQ(camera.position.x, 30 * 0x10);
}

TEST_F(CameraHandleTest, LoopRestartResetsChannelsAndUsesTheLoopDelay)
{
    orvtool::CameraMotionDesc m = SlideMotion(1, 4, 0x10);
    m.loopDelay = 2;
    load({m});
    handle.play(0, 1, true, 0);
    handle.advance(3);  // frames 2, 3, 4
    EXPECT_EQ(camera.position.x, 4 * 0x10);
    // The channels must go back to 0 before stepping, or the slide would continue from 0x40. The
    // first frame of this call gives 0x10 and the second 0x20, as the new delay does not hold
    // frames within the restarting call. One later call then waits, and the next moves to 0x30.
    handle.advance(2);  // restart (value 0, then one frame), and the remaining frame at once
    EXPECT_EQ(handle.frame, 2u);
    EXPECT_EQ(handle.delay, 2u);
    EXPECT_EQ(handle.loopCount, 1u);
    EXPECT_EQ(camera.position.x, 0x20);
    handle.advance(1);  // waiting out the loop delay
    EXPECT_EQ(camera.position.x, 0x20);
    handle.advance(1);
    EXPECT_EQ(camera.position.x, 0x30);
}

TEST_F(CameraHandleTest, NonLoopingMotionEndsAfterOnePass)
{
    load({SlideMotion(1, 5, 0x10)});
    handle.play(0, 1, false, 0);
    // The request is far longer than the five frames. Playback stops at the end of the pass and
    // the surplus is dropped.
    handle.advance(100);
    EXPECT_TRUE(handle.isActive());
    EXPECT_EQ(handle.loopCount, 1u);
    EXPECT_EQ(camera.position.x, 5 * 0x10);
}

TEST_F(CameraHandleTest, PauseFreezesFramesButStillWritesTheCamera)
{
    load({SlideMotion(1, 30, 0x10)});
    handle.play(0, 1, false, 0);
    handle.advance(1);
    handle.pause();
    EXPECT_TRUE(handle.isPaused());
    // Moving the camera by hand shows that a paused advance still writes the pose: x returns to
    // 0x20 while the frame stays at 2.
    camera.setPositionXYZ(0, 0, 0);
    handle.advance(5);
    EXPECT_EQ(handle.frame, 2u);
    EXPECT_EQ(camera.position.x, 0x20);
    handle.resume();
    handle.advance(1);
    EXPECT_EQ(camera.position.x, 0x30);
    // A play while paused stays paused.
    handle.pause();
    handle.play(0, 1, false, 0);
    EXPECT_TRUE(handle.isPaused());
}

// The ten requested blend frames are ignored because no motion is playing to fade from, so the
// camera is at the new position after one step.
TEST_F(CameraHandleTest, PlayWhileStoppedDoesNotFade)
{
    load({StillMotion(1, 0, 0, 0, 30), StillMotion(2, 40960, 0, 0, 30)});
    handle.play(0, 2, false, 10);
    EXPECT_EQ(handle.blendFrames, 0);
    handle.advance(1);
    EXPECT_EQ(camera.position.x, 40960);
}

TEST_F(CameraHandleTest, PlayWhilePlayingCrossFadesOverTheBlendFrames)
{
    load({StillMotion(1, 0, 0, 0, 60, 0), StillMotion(2, 40960, -8192, 0, 60, 0x2000)});
    // The field of view is written to the camera only with this set; the last StillMotion argument
    // is its angle.
    handle.applyFovy = 1;
    handle.play(0, 1, false, 0);
    handle.advance(1);
    handle.play(0, 2, false, 10);
    EXPECT_EQ(handle.blendFrames, 10);
    handle.applyToCamera();
    EXPECT_EQ(camera.position.x, 0);  // r = 0
    for (s32 f = 1; f <= 12; ++f) {
        handle.advance(1);
        // The weight is f / 10 in fixed point, truncated, and stays at 4096 from frame 10 on. At f
        // = 5 it is 2048, giving x = 20480, y = -4096 and an angle of 0x1000. Adding 2048 before
        // the shift rounds each product to the nearest value.
        const s64 r = f >= 10 ? 4096 : (static_cast<s64>(f) << 12) / 10;
        SCOPED_TRACE(f);
        EXPECT_EQ(camera.position.x, (40960 * r + 2048) >> 12);
        EXPECT_EQ(camera.position.y, (-8192 * r + 2048) >> 12);
        const u16 angle = static_cast<u16>((0x2000 * r + 2048) >> 12);
        EXPECT_EQ(camera.fovySin, AngleSin(angle));
        EXPECT_EQ(camera.fovyCos, AngleCos(angle));
    }
}

TEST_F(CameraHandleTest, BaseMatrixPlacesThePathInTheWorld)
{
    load({StillMotion(1, 0x1000, 0, 0, 30)});
    FixedMatrix43 base;
    ds::math::mtxRotY(&base, 0x4000);
    // Row 3 of the matrix is the translation, applied after the rotation. It moves the position
    // and the target but must not affect the up vector, which is a direction.
    base.m[3][0] = 0x10000;
    base.m[3][1] = 0x2000;
    base.m[3][2] = 0;
    handle.setBaseMatrix(&base);
    handle.play(0, 1, false, 0);
    handle.advance(1);
    // (1, 0, 0) turned a quarter about Y is (0, 0, -1), then moved by the base translation.
    EXPECT_EQ(camera.position.x, 0x10000);
    EXPECT_EQ(camera.position.y, 0x2000);
    EXPECT_EQ(camera.position.z, -0x1000);
    // Looking along (0, 0, -1) turned: (-1, 0, 0).
    EXPECT_EQ(camera.getTarget().x, 0x10000 - 4096);
    EXPECT_EQ(camera.getTarget().z, -0x1000);
    EXPECT_EQ(camera.getUp().y, 4096);
}

TEST_F(CameraHandleTest, MotionRotationTurnsTheView)
{
    orvtool::CameraMotionDesc m = StillMotion(1, 0, 0, 0, 30);
    m.channels[1] = orvtool::WriteConstantChannel(2896);  // half turn's sine: a quarter about Y
    // Channels 1 and 3 carry the y and w parts of the rotation quaternion, matching the one built
    // below.
    m.channels[3] = orvtool::WriteConstantChannel(2896);
    load({m});
    handle.play(0, 1, false, 0);
    handle.advance(1);
    FixedMatrix43 r;
    ds::Quaternion(0, 2896, 0, 2896).toMatrix(&r);
    // The position is zero, so the target is the view direction itself: (0, 0, -1) times the
    // matrix, which is row 2 negated.
    EXPECT_EQ(camera.getTarget().x, -r.m[2][0]);
    EXPECT_EQ(camera.getTarget().z, -r.m[2][2]);
    // 2896 is a rounded 4096 * 0.7071, so the turned vector is not exactly one unit long and needs
    // a small tolerance.
    EXPECT_NEAR(camera.getTarget().x, 4096 * (r.m[2][0] > 0 ? -1 : 1), 8);
}

TEST_F(CameraHandleTest, UnknownMotionOrEmptySlotPlaysNothing)
{
    load({StillMotion(1, 0x1000, 0, 0, 30)});
    camera.setPositionXYZ(5, 6, 7);
    handle.play(0, 99, false, 0);
    EXPECT_TRUE(handle.isActive());
    handle.play(2, 1, false, 0);
    EXPECT_TRUE(handle.isActive());
    // With nothing played, advance must leave the camera alone, so the position set by hand
    // survives.
    handle.advance(1);
    EXPECT_EQ(camera.position.x, 5);
}

TEST_F(CameraHandleTest, ReplacingOrClearingThePlayingSlotStops)
{
    load({StillMotion(1, 0x1000, 0, 0, 30)});
    load({StillMotion(1, 0x1000, 0, 0, 30)}, 1);
    handle.play(1, 1, false, 0);
    // Changing a slot that is not playing must not disturb the motion in slot 1; changing slot 1
    // itself stops it.
    handle.setMotionSet(0, CameraMotionSet());
    EXPECT_FALSE(handle.isActive());
    handle.setMotionSet(1, CameraMotionSet());
    EXPECT_TRUE(handle.isActive());
    EXPECT_EQ(handle.frame, 1u);
    load({StillMotion(1, 0x1000, 0, 0, 30)}, 3);
    handle.play(3, 1, false, 0);
    handle.clearMotionSets();
    EXPECT_TRUE(handle.isActive());
    EXPECT_TRUE(handle.motionSets[3].isNull());
}

TEST_F(CameraHandleTest, DelayCounterSaturates)
{
    load({StillMotion(1, 0, 0, 0, 30)});
    handle.play(0, 1, false, 0);
    // One more count would wrap to 0, and a motion with a delay would then start waiting again.
    handle.delayFrame = 0xFFFFFFFF;
    handle.advance(1);
    EXPECT_EQ(handle.delayFrame, 0xFFFFFFFFu);
}

TEST(CameraHandleDeathTest, FatalChecks)
{
    CCameraHandle h;
    EXPECT_EXIT(h.setCamera(nullptr), testing::ExitedWithCode(1), "Camera Is NULL\\.");
    // Slots run from 0 to 3, so 4 is the first invalid one. The handle has no camera here, so the
    // slot check has to come before any use of it.
    EXPECT_EXIT(h.setMotionSet(4, CameraMotionSet()), testing::ExitedWithCode(1),
                "Failed assertion stnum < MAX_ANIMATIONS");
    EXPECT_EXIT(h.play(4, 0, false, 0), testing::ExitedWithCode(1), "Failed assertion stnum < MAX_ANIMATIONS");
}

}  // namespace
