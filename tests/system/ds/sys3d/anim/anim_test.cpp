// Animations, NAMP animation sets and NCAP motion sets: frame stepping, speed, looping and
// holding, kinds, registration, cross-fades, and the blended pose drawn offscreen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"
#include "tests/support/quad_view.h"

namespace {

using namespace ds::sys3d;

// Checks animation playback at three levels: a single CAnimation, a CAnimSet with one animation
// per kind, and a CMotionSet that picks joint motions by id and fades between them. The fixture
// loads a quad model and attaches it to a render object, whose joint, visibility and material
// lists then show what is registered. Raw frames, speeds and blend weights are fixed point with
// 4096 as 1.0. Fatal errors are checked with EXPECT_EXIT, which runs its statement in a child
// process, so objects in the test itself keep their state and can be used afterwards.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = fixture_sys3d::QuadSet();
        // The load's console output is captured and dropped. The capture has to end here, because
        // gtest allows one stdout capture at a time and some tests start their own.
        testing::internal::CaptureStdout();
        set.load(file.data(), file.size(), "quad.nmdp");
        testing::internal::GetCapturedStdout();
        obj.setModel(set.getModelResource());
    }
    // The anmObj list lengths of the render object.
    static int Count(const AnmObj* a)
    {
        int n = 0;
        for (; a; a = a->next) ++n;
        return n;
    }

    // Destruction runs in reverse order: the render object goes first, then the model set, then
    // the bytes the set was loaded from. Keep this order so that nothing outlives its data.
    std::vector<u8> file;
    CModelSet set;
    CRenderObject obj;
};

// A 10-frame motion ends on frame 9. Twenty updates at speed 1.0 would overrun it, which shows the
// hold; with looping on, the next update gives 0 instead of 10.
TEST_F(AnimTest, FramesStepWithSpeedAndHoldOrLoop)
{
    std::vector<u8> f = sys3dtool::WriteAnimFile({fixture_sys3d::MoveX(10, 0)});
    CAnimation a;
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(a.speed, 4096);
    a.initialize(ByteSpan(f.data(), f.size()), set.getModelResource(), 0, {});
    EXPECT_TRUE(a.isAllocated());
    EXPECT_EQ(a.flags, 3u);
    EXPECT_EQ(a.getLastFrame(), 9);
    for (int i = 0; i < 20; ++i) a.update();
    EXPECT_TRUE(a.isEnd());  // held on the last frame
    EXPECT_EQ(a.getFrame(), a.getLastFrame());
    a.setLoop(true);
    EXPECT_FALSE(a.isEnd());
    a.update();
    EXPECT_EQ(a.anmObj->frame, 0);  // wrapped
    a.setPause(true);
    a.update();
    EXPECT_EQ(a.anmObj->frame, 0);
    a.setPause(false);

    // Half speed: step 10 is the frame 5.0 and reads back as 10.
    a.speed = 2048;
    // setFrame, getFrame and getLastFrame count update steps, so their values depend on the speed.
    // Step 10 at 2048 is stored as 10 * 2048 = 20480, the raw frame 5.0, and the last frame 9
    // reads back as 9 * 4096 / 2048 = 18.
    a.setFrame(10);
    EXPECT_EQ(a.anmObj->frame, 5 * 4096);
    EXPECT_EQ(a.getFrame(), 10);
    EXPECT_EQ(a.getLastFrame(), 18);

    a.cleanup();
    EXPECT_FALSE(a.isAllocated());
    EXPECT_EQ(a.index, -1);
}

TEST_F(AnimTest, AddRemoveAndChange)
{
    std::vector<u8> f = sys3dtool::WriteAnimFile({fixture_sys3d::MoveX(10, 0), fixture_sys3d::MoveX(4, 0)});
    CAnimation a;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(a.change(1, 0, 4096));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Non Initialized CAnimation.\n");
    a.initialize(ByteSpan(f.data(), f.size()), set.getModelResource(), 0, {});
    a.addTo(&obj);
    a.addTo(&obj);  // once
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);
    // The arguments are the index, the raw frame (2.0) and the weight (1024 is a quarter). The
    // animation is registered at this point, so the joint list must keep exactly one entry, and
    // that entry must be the anmObj in use after the change.
    EXPECT_TRUE(a.change(1, 2 * 4096, 1024));
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);
    EXPECT_EQ(obj.renderObj.obj.jntAnm, a.anmObj);
    EXPECT_EQ(a.anmObj->frame, 2 * 4096);
    EXPECT_EQ(a.anmObj->ratio, 1024);
    EXPECT_EQ(a.getLastFrame(), 3);
    a.removeFrom(&obj);
    EXPECT_EQ(obj.renderObj.obj.jntAnm, nullptr);
    // An index past the file's animations gives an animation that plays nothing.
    a.initialize(ByteSpan(f.data(), f.size()), set.getModelResource(), 9, {});
    EXPECT_EQ(a.resource.size, 0u);
    a.update();
    a.cleanup();
}

// A kind is not a position in the file: kind 0 comes from entry 1 and kind 2 from entry 0, which
// the first letter of each resource confirms. Kind 4 addresses all kinds in the frame calls, but
// change accepts a single kind and exits on 4.
TEST_F(AnimTest, AnimSetKinds)
{
    std::vector<u8> namp = fixture_sys3d::JointNamp();
    CAnimSet s;
    s.load(namp.data(), namp.size(), set.getModelResource(), set.getModel().texture);
    EXPECT_EQ(s.flags(), 1u);
    EXPECT_EQ(namp[20] & 1, 1);
    EXPECT_TRUE(s.isLoaded(0));
    EXPECT_TRUE(s.isLoaded(1));
    EXPECT_TRUE(s.isLoaded(2));
    EXPECT_FALSE(s.isLoaded(3));
    EXPECT_EQ(s.animation(0).resource.data[0], 'J');
    EXPECT_EQ(s.animation(2).resource.data[0], 'V');
    EXPECT_EQ(s.animation(1).resource.data[0], 'M');
    EXPECT_TRUE(static_cast<bool>(s.animation(1).texture));  // only kind 1 takes the texture
    EXPECT_FALSE(static_cast<bool>(s.animation(0).texture));
    s.addTo(&obj);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);
    EXPECT_EQ(Count(obj.renderObj.obj.visAnm), 1);
    EXPECT_EQ(Count(obj.renderObj.obj.matAnm), 1);

    s.setFrame(3, 4);
    EXPECT_EQ(s.getFrame(0), 3);
    EXPECT_EQ(s.getFrame(2), 3);
    EXPECT_EQ(s.getFrame(3), 0);  // not loaded
    // Pausing kind 0 alone separates the two results below: the 12-frame joint animation stays on
    // 3 because it is paused, the material animation because 3 is its last frame.
    s.setPause(true, 0);
    s.update();
    EXPECT_EQ(s.getFrame(0), 3);
    EXPECT_EQ(s.getFrame(1), 3);  // four frames: held on its last
    // This call takes a raw frame, so 7 * 4096 reads back as 7. It does not clamp: the material
    // animation reports 7 although it has four frames.
    s.setFrameAll(7 * 4096, 4);
    EXPECT_EQ(s.animation(0).anmObj->ratio, 4096);
    EXPECT_EQ(s.getFrame(1), 7);

    EXPECT_FALSE(s.change(1, 3, 0));  // kind 3 not loaded
    EXPECT_TRUE(s.change(1, 0, 0));
    EXPECT_EQ(s.animation(0).getLastFrame(), 4);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);
    EXPECT_EXIT(s.change(0, 4, 0), ::testing::ExitedWithCode(1), "Specify Invalid Type\\.");
    // No removeFrom is needed first, as cleanup also takes the animations off the render object.
    s.cleanup();
    EXPECT_EQ(obj.renderObj.obj.jntAnm, nullptr);
    EXPECT_FALSE(s.isLoaded(0));
}

// Motions go into slots in the order they are added: ids 7, 8 and 9 take slots 0 to 2 and id 20
// takes slot 3. getIdAt takes a slot and gives -1 for one that is free or past the end, while play
// searches by id and exits when the id is missing.
TEST_F(AnimTest, MotionRegistry)
{
    std::vector<u8> a = fixture_sys3d::Ncap({7, 8, 9});
    std::vector<u8> b = fixture_sys3d::Ncap({20});
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.setRenderObject(&obj);
    EXPECT_EQ(m.getCurrentId(), -1);
    EXPECT_TRUE(m.isEnd());
    m.add(a.data(), a.size());
    m.add(b.data(), b.size());
    EXPECT_EQ(m.registered(), 4);
    EXPECT_EQ(m.getIdAt(1), 8);
    EXPECT_EQ(m.getIdAt(3), 20);
    EXPECT_EQ(m.getIdAt(4), -1);
    EXPECT_TRUE(m.contains(a.data()));
    EXPECT_EQ(a[20] & 1, 1);

    // The same bytes serve a second motion set.
    CMotionSet other;
    other.initialize(set.getModelResource());
    other.add(a.data(), a.size());
    EXPECT_EQ(other.getIdAt(2), 9);

    m.remove(a.data());
    EXPECT_FALSE(m.contains(a.data()));
    // The value is one past the highest used slot, not a count of motions, so freeing slots 0 to 2
    // leaves it at 4. Loops over the slots must expect free ones below it.
    EXPECT_EQ(m.registered(), 4);  // slot 3 still holds a motion
    EXPECT_EQ(m.getIdAt(0), -1);
    // A removed motion's id is not found any more.
    EXPECT_EXIT(m.play(7, false, 0), ::testing::ExitedWithCode(1), "MotionIndex\\[ 7 \\] is not found!!");
    m.play(20, false, 0);
    EXPECT_EQ(m.getCurrentId(), 20);
    // New motions fill the freed slots first.
    std::vector<u8> c = fixture_sys3d::Ncap({30, 31});
    m.add(c.data(), c.size());
    EXPECT_EQ(m.getIdAt(0), 30);
    EXPECT_EQ(m.getIdAt(1), 31);
    // Motion 20 is playing when its file is removed, so the set has to drop it as the current
    // motion and unlink it from the render object.
    m.remove(b.data());
    EXPECT_EQ(m.current(), -1);
    EXPECT_EQ(obj.renderObj.obj.jntAnm, nullptr);
    m.clear();
    EXPECT_EQ(m.registered(), 0);
    testing::internal::CaptureStdout();
    m.remove(c.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Registered Motions not exist!!");
}

// A set holds 64 motions. A file that only partly fits is fatal (40 + 40 = 80), whereas adding to
// a set that is already full prints a message and leaves the file unregistered. The fatal add
// happens in the child process, so this set still holds 40 and the next 24 fill it exactly.
TEST_F(AnimTest, MotionLimits)
{
    std::vector<s32> ids(40);
    for (int i = 0; i < 40; ++i) ids[i] = i;
    std::vector<u8> forty = fixture_sys3d::Ncap(ids);
    std::vector<s32> more(24);
    for (int i = 0; i < 24; ++i) more[i] = 100 + i;
    std::vector<u8> twentyFour = fixture_sys3d::Ncap(more);
    std::vector<u8> one = fixture_sys3d::Ncap({500});
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.add(forty.data(), forty.size());
    EXPECT_EXIT(m.add(forty.data(), forty.size()), ::testing::ExitedWithCode(1), "Registered Motion MAX!!");
    m.add(twentyFour.data(), twentyFour.size());
    EXPECT_EQ(m.registered(), 64);
    testing::internal::CaptureStdout();
    m.add(one.data(), one.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Registered Motions MAX!!");
    EXPECT_FALSE(m.contains(one.data()));
}

// previous() and current() are slot numbers, not ids: id 1 sits in slot 0 and id 2 in slot 1. Both
// motions stay in the joint list while the fade lasts.
TEST_F(AnimTest, CrossFadeWeights)
{
    std::vector<u8> f = fixture_sys3d::Ncap({1, 2});
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.setRenderObject(&obj);
    m.add(f.data(), f.size());
    m.play(1, true, 0);
    EXPECT_EQ(m.ratio(), 4096);
    m.update();
    m.play(2, false, 8);
    EXPECT_EQ(m.previous(), 0);
    EXPECT_EQ(m.current(), 1);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 2);
    // Each update moves 4096 / 8 = 512 of weight to the new motion, and the two weights add up to
    // 4096: 512 and 3584 after the first update, 2048 each after the fourth. The eighth update
    // releases the old motion, so its weight is not read then.
    for (u32 k = 1; k <= 8; ++k) {
        m.update();
        if (k < 8) {
            EXPECT_EQ(m.ratio(), static_cast<Fixed32>(k * 4096 / 8)) << k;
            EXPECT_EQ(m.slot(0).anim.anmObj->ratio, 4096 - static_cast<Fixed32>(k * 4096 / 8)) << k;
        }
    }
    EXPECT_EQ(m.previous(), -1);
    EXPECT_EQ(m.ratio(), 4096);
    EXPECT_EQ(m.slot(1).anim.anmObj->ratio, 4096);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);
    // The same id again restarts without a cross-fade.
    m.update();
    EXPECT_GT(m.getFrame(), 0);
    m.play(2, false, 8);
    EXPECT_EQ(m.previous(), -1);
    EXPECT_EQ(m.getFrame(), 0);
    EXPECT_EQ(m.ratio(), 4096);
    EXPECT_EQ(Count(obj.renderObj.obj.jntAnm), 1);

    // Speed reaches every motion; frame and end act on the current one.
    m.setSpeed(2048);
    EXPECT_EQ(m.slot(0).anim.speed, 2048);
    // At half speed, step 18 is the raw frame 9.0, the last of the 10-frame motion.
    m.setFrame(18);
    EXPECT_EQ(m.getFrame(), 18);
    EXPECT_EQ(m.getLastFrame(), 18);
    EXPECT_TRUE(m.isEnd());
}

// Whether a blended play cross-fades depends only on the id against the current id (0 after
// initialize), not on whether a motion is current.
TEST_F(AnimTest, FirstBlendedPlayCrossFadesUnlessItsIdIsTheCurrentId)
{
    // Id 0 matches the initial id and starts at full weight, even though getCurrentId() gives -1
    // before any play. Id 5 differs, so it starts a fade at weight 0, and without a previous
    // motion no update raises it. A play with 0 blend frames gives full weight at once.
    std::vector<u8> f = fixture_sys3d::Ncap({0, 5});
    struct Case {
        s32 id;
        Fixed32 ratio;  // weight given at play and kept by the updates (no previous motion)
    } cases[] = {{0, 4096}, {5, 0}};
    for (const Case& c : cases) {
        CMotionSet m;
        m.initialize(set.getModelResource());
        m.setRenderObject(&obj);
        m.add(f.data(), f.size());
        m.play(c.id, true, 8);
        EXPECT_EQ(m.previous(), -1) << c.id;
        EXPECT_EQ(m.ratio(), c.ratio) << c.id;
        m.update();
        EXPECT_EQ(m.slot(c.id == 0 ? 0 : 1).anim.anmObj->ratio, c.ratio) << c.id;
        m.clear();
    }
    // After the current motion was removed its id still restarts without a cross-fade.
    std::vector<u8> g = fixture_sys3d::Ncap({9});
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.setRenderObject(&obj);
    m.add(g.data(), g.size());
    m.play(9, true, 0);
    // Removal clears the current slot but not the remembered id, so the blended play of 9 below
    // still counts as a restart and gets full weight.
    m.remove(g.data());
    m.add(g.data(), g.size());
    m.play(9, true, 8);
    EXPECT_EQ(m.ratio(), 4096);
    m.clear();
}

// The blended pose drawn: the quad follows the weighted node translation.
class AnimDrawTest : public AnimTest {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, and gtest then skips the test body, so nothing
        // is drawn without a working context.
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
        quad_view::Load();
        AnimTest::SetUp();
    }
    // The x (in units) of the centre of the lit pixels on the row through y = 0.
    static float CentreX(const std::vector<u8>& img)
    {
        // Only the outermost lit pixels count and gaps between them are ignored, so anything else
        // lit on this row would shift the result.
        int lo = -1, hi = -1;
        for (int x = 0; x < 480; ++x) {
            const auto p = GlTestContext::At(img, 480, x, 160);
            if (p[0] | p[1] | p[2]) {
                if (lo < 0) lo = x;
                hi = x;
            }
        }
        // The view is 30 pixels per unit with x = 0 at column 240, so a quad centred on column 360
        // gives (360 - 240) / 30 = 4. An unlit row gives -100, far from any expected position, so
        // a blank image fails the test.
        return lo < 0 ? -100.0f : ((lo + hi) / 2.0f - 240.0f) / 30.0f;
    }
};

TEST_F(AnimDrawTest, MotionMovesTheModelAndCrossFadesBetweenPoses)
{
    std::vector<u8> f = fixture_sys3d::Ncap({1, 2}, {4 * 4096, -4 * 4096});
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.setRenderObject(&obj);
    m.add(f.data(), f.size());
    m.play(1, true, 0);
    // No update has run yet: play alone must put the pose in effect.
    obj.draw();
    EXPECT_NEAR(CentreX(GlTestContext::Shared().Read()), 4.0f, 0.1f);

    // Over two blend frames the first update gives each motion weight 2048, so the node lands at 4
    // * 0.5 - 4 * 0.5 = 0. The second leaves only the new motion, at -4.
    m.play(2, true, 2);
    m.update();  // halfway: equal weights
    GlTestContext::Shared().BeginFrame();
    obj.draw();
    EXPECT_NEAR(CentreX(GlTestContext::Shared().Read()), 0.0f, 0.1f);

    m.update();
    GlTestContext::Shared().BeginFrame();
    obj.draw();
    EXPECT_NEAR(CentreX(GlTestContext::Shared().Read()), -4.0f, 0.1f);
}

TEST(AnimDeathTest, BadSetFilesStop)
{
    std::vector<u8> namp = fixture_sys3d::JointNamp();
    std::vector<u8> ncap = fixture_sys3d::Ncap({1});
    struct Case {
        std::vector<u8>* file;
        std::size_t at;
        u32 value;
        const char* message;
    } cases[] = {
        {&namp, 0, 0x504D414E ^ 1, "Invalidate AnimationCode NAMP!!"},
        {&namp, 4, 0x2000, "Invalidate AnimationSet Version!!"},
        {&ncap, 0, 0, "Invalidate AnimationCode NAMP!!"},
        {&ncap, 4, 0x2000, "Invalidate MotionSet Version!!"},
        {&ncap, 28, 0x7FFFFFF0, "motion table outside the file in bad.ncap"},
        {&ncap, 32, 0x7FFFFFF0, "motion table outside the file in bad.ncap"},
    };
    for (const Case& c : cases) {
        std::vector<u8> f = *c.file;
        // One word is overwritten in a fresh copy, so each case breaks a single header field and
        // reaches one check. Flipping the lowest bit of the first word turns the leading N of NAMP
        // into O.
        std::memcpy(f.data() + c.at, &c.value, 4);
        if (c.file == &namp) {
            EXPECT_EXIT(
                {
                    CAnimSet s;
                    s.load(f.data(), f.size(), {}, {});
                },
                ::testing::ExitedWithCode(1), c.message);
        } else {
            EXPECT_EXIT(
                {
                    CMotionSet m;
                    m.add(f.data(), f.size(), "bad.ncap");
                },
                ::testing::ExitedWithCode(1), c.message);
        }
    }
}

}  // namespace
