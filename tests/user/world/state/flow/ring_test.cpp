// The ring burst of the treasure-box battle: its phases frame by frame, the field-of-view
// swing, and "world encount1" running it to the end.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "tests/user/egs/staging_fixture.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/world/state/user/flow/encount_ring.h"
#include "user/world/state/user/flow/encount_states.h"

namespace {

using world::Encount;

class RingTest : public flowtest::FlowTestT<staging_fixture::StagingTest> {
protected:
    void putRing() { put("ring.ntxp", stagetool::SolidTextureSet(0x7FFF)); }
};

TEST_F(RingTest, PhasesFollowTheirFrameCountsAndTheWhiteFade)
{
    putRing();
    ds::sys3d::CCamera camera;
    camera.setFovy(0x424, 0xF74);
    Encount ring;
    ring.initialize();
    EXPECT_EQ(ring.phase, 0);
    EXPECT_EQ(ring.flags, 1u);
    ring.start(2, &camera, 200, 40);
    EXPECT_EQ(ring.centreX, 72);
    EXPECT_EQ(ring.centreY, -56);
    EXPECT_EQ(ring.angle, ring.startAngle);
    const s32 start = ring.angle;

    std::vector<int> framesInPhase(6, 0);
    int frames = 0;
    while (ring.phase != Encount::kPhaseFinished && frames < 200) {
        const s32 before = ring.phase;
        DGSFadeUpdate();
        ring.update();
        ++framesInPhase[before];
        ++frames;
        if (before == 2 && ring.phase == 2 && ring.counter == 5) { EXPECT_EQ(ring.speed, -174 - 8); }
    }
    EXPECT_EQ(framesInPhase[1], 2);
    EXPECT_EQ(framesInPhase[2], 12);
    EXPECT_EQ(framesInPhase[3], 15);
    EXPECT_EQ(framesInPhase[4], 15);  // the main screen's white fade
    EXPECT_EQ(dgs::FadeRecord(0).current, 16);
    EXPECT_EQ(dgs::FadeRecord(1).current, 0);  // the sub screen is left alone
    EXPECT_EQ(ring.flags, 1u | 4u | 64u);
    EXPECT_LT(ring.angle, start);
    EXPECT_GE(ring.angle, 50);
    Fixed32 s = 0, c = 0;
    camera.getFovy(&s, &c);
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 4095);
    EXPECT_EQ(ring.ringsToDraw(), 16u);
    // Nothing runs any more.
    const s32 counter = ring.counter;
    ring.update();
    EXPECT_EQ(ring.counter, counter);
}

TEST_F(RingTest, TheReboundIsAQuarterOfTheSpeedReversed)
{
    putRing();
    ds::sys3d::CCamera camera;
    camera.setFovy(0x424, 0xF74);
    Encount ring;
    ring.initialize();
    ring.start(2, &camera, 128, 96);
    while (ring.phase < 3) ring.update();
    // Speed before the switch: -174 - 8 * 7 (frames 5 to 11) = -230; reversed to a quarter
    // (57, truncated), then the acceleration of the same frame added.
    EXPECT_EQ(ring.speed, 57 - 8);
}

TEST_F(RingTest, AMissingRingTextureIsFatal)
{
    Encount ring;
    EXPECT_DEATH(ring.initialize(), "not found ring.ntxp");
}

// "world encount1": the sub screen goes black, the ring runs and the state finishes once the
// main screen is white.
TEST_F(RingTest, TheTreasureOpeningRunsTheRingToItsEnd)
{
    putRing();
    root_.camera.setFovy(0x424, 0xF74);
    const int frames = runAlone(state("world encount1"), 200);
    EXPECT_EQ(frames, 15 + 1 + 1 + 2 + 12 + 15 + 15);
    EXPECT_EQ(root_.camera.enabled, 0);
    EXPECT_EQ(dgs::FadeRecord(0).current, 16);
    EXPECT_EQ(dgs::FadeRecord(1).current, -16);
}

// "world encount3" white-out.
TEST_F(RingTest, TheWhiteOutEndsWhenBothScreensAreOut)
{
    EXPECT_EQ(runAlone(state("world encount3"), 100), 15);
    EXPECT_EQ(dgs::FadeRecord(0).current, 16);
}

// "world encount2": the blur-rotate runs its 5 ramp and 33 turning frames and leaves both
// screens white and the background turned back, with or without battle music.
TEST_F(RingTest, TheBlurRotateOpeningRunsItsThirtyEightFrames)
{
    for (const u8 battleMusic : {0, 1}) {
        GxResetAllState();
        sound_.battleMusic = battleMusic;
        auto* opening = static_cast<world::WSEncountDirection2*>(state("world encount2"));
        EXPECT_EQ(runAlone(opening, 100), 38) << int(battleMusic);
        EXPECT_EQ(root_.camera.enabled, 0);
        EXPECT_EQ(GX_GetMainBrightness(), 16);
        EXPECT_EQ(GX_GetSubBrightness(), 16);
        EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG3);
        const FixedMatrix22& m = GxGetMainBgAffine();
        EXPECT_EQ(m.a, 4096);
        EXPECT_EQ(m.b, 0);
        // The transition took no buffers.
        for (u32 i = 0; i < ScreenPerformance::kBufferCount; ++i) EXPECT_EQ(opening->blur().buffer(i), nullptr);
    }
}

}  // namespace
