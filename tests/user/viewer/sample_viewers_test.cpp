// The viewers over the sample tree's viewer files, as a developer reaches them from the
// lobby: the character viewer loads p001 from its definition, plays its motions and drives
// the camera with the sample camera motion; the effect viewer loads a sample package and
// plays an effect from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/viewer/chara_viewer/chara_viewer.h"
#include "user/viewer/chara_viewer/chara_viewer_part.h"
#include "user/viewer/effect_viewer/effect_viewer.h"
#include "user/viewer/effect_viewer/effect_viewer_part.h"

namespace {

using debug::IDGPad;

// Each test fills a scratch tree, brings a shared part instance up with initialize, takes the
// viewer from its director and ends with uninitialize, since that instance outlives the test. Page
// input goes straight to a page through decide, without opening the debug menu, and its results
// can be checked at once. Whatever needs time, such as motion playback, camera movement or the
// package load, advances only through frame.
class SampleViewersTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        StagingTest::SetUp();
        // The sample is written after the base SetUp, and finish comes before the ok check so that
        // its own failures count too. The file cache is released last, so nothing cached before
        // the writing is carried into the test.
        orvtool::SampleTree sample(tree().root());
        orvtool::AddStagingSample(sample);
        orvtool::AddViewersSample(sample);
        sample.finish();
        ASSERT_TRUE(sample.ok()) << sample.error();
        FS_ReleaseFileCache();
        // No later step presents another pad word, so the reads in frame see no buttons and the
        // viewers react only to what decide sends.
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
    }
    // A new pad for each call means exactly one button is down and nothing is held over from the
    // call before. The line is passed directly, so no cursor has to be moved there first.
    static void decide(debug::IDGSubMenu& page, s32 line, u32 button = IDGPad::kButtonB)
    {
        dgtest::ScriptPad pad;
        pad.press(button);
        page.input(line, &pad);
    }
    template <typename Part>
    static void frame(Part& part)
    {
        ds::CPad::instance().read();
        GlTestContext::Shared().BeginFrame();
        part.draw();
        part.update();
    }
};

TEST_F(SampleViewersTest, CharacterViewerLoadsTheSampleCharacterAndCameraMotion)
{
    debug::CharaViewerPart& part = debug::CharaViewerPart::instance();
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    EXPECT_STREQ(viewer->definitionPage()->selectedName(), "p001.def");
    decide(*viewer->definitionPage(), 0);
    ASSERT_TRUE(viewer->model().hasModel());
    ds::sys3d::CMotionSet& motions = viewer->model().motionSet();
    ASSERT_GE(motions.registered(), 4);
    EXPECT_EQ(viewer->motionPage()->count(), static_cast<u32>(motions.registered()));
    // Right moves the selection from index 0 to 1 and the B press plays it. The check compares ids
    // through getIdAt(1), because a list position need not equal a motion id.
    decide(*viewer->motionPage(), 0, IDGPad::kButtonRight);
    decide(*viewer->motionPage(), 0);
    EXPECT_EQ(motions.getCurrentId(), motions.getIdAt(1));
    // The loop line plays the motion again with the page's loop setting: a looping motion
    // never ends, one without a loop does.
    decide(*viewer->motionPage(), 1, IDGPad::kButtonRight);
    ASSERT_TRUE(viewer->motionPage()->loop());
    // Four frames of margin past the last one: with a last frame of 20, 24 frames run. The same
    // count serves both halves, so only the loop setting differs.
    const s32 frames = motions.getLastFrame() + 4;
    for (s32 i = 0; i < frames; ++i) frame(part);
    EXPECT_FALSE(motions.isEnd());
    decide(*viewer->motionPage(), 1, IDGPad::kButtonRight);
    ASSERT_FALSE(viewer->motionPage()->loop());
    for (s32 i = 0; i < frames; ++i) frame(part);
    EXPECT_TRUE(motions.isEnd());
    EXPECT_EQ(motions.getCurrentId(), motions.getIdAt(1));

    kgs::vs::CameraMotionMenu& camera = *viewer->cameraMotionPage();
    EXPECT_STREQ(camera.name(), "CameraMotion");
    EXPECT_EQ(camera.lineCount(), 5);
    decide(camera, 2, IDGPad::kButtonRight);  // loop on
    EXPECT_EQ(dgtest::drawPageLines(camera),
              (std::vector<std::string>{"printLine 0 0 File     [ viewer_slide.dsc ]", "printLine 1 0 MotionNo [ 0 ]",
                                        "printLine 2 0 Loop     [ On ]", "printLine 3 0 Pause / Play",
                                        "printLine 4 0 Destroy  [ --- ]"}));
    decide(camera, 2, IDGPad::kButtonRight);  // and off again: 0-1 wraps
    // The camera file is ready as soon as the press returns, with no frame run in between.
    decide(camera, 0);
    ASSERT_TRUE(camera.isLoaded());
    EXPECT_STREQ(camera.loadedName(), "viewer_slide.dsc");
    EXPECT_EQ(dgtest::drawPageLines(camera)[2], "printLine 2 0 Loop     [ Off ]");
    EXPECT_EQ(dgtest::drawPageLines(camera)[4], "printLine 4 0 Destroy  [ viewer_slide.dsc ]");
    decide(camera, 1);  // plays motion 0
    frame(part);
    // Sampled after one frame of playback, so that the jump from the viewer's own camera to the
    // motion's start does not pass for movement.
    const Fixed32 first = viewer->camera().position.x;
    for (int i = 0; i < 30; ++i) frame(part);
    EXPECT_NE(viewer->camera().position.x, first);
    EXPECT_EQ(viewer->camera().locked, 1u);
    // Pause / Play: a paused motion holds the camera; a second decide lets it run on.
    decide(camera, 3);
    EXPECT_TRUE(camera.handle().isPaused());
    const Fixed32 held = viewer->camera().position.x;
    // Several frames run while paused, since a camera that had merely not been updated yet would
    // also show an unchanged position.
    for (int i = 0; i < 5; ++i) frame(part);
    EXPECT_EQ(viewer->camera().position.x, held);
    decide(camera, 3);
    EXPECT_FALSE(camera.handle().isPaused());
    // Destroy unloads the motion and gives up the camera lock within the press itself; no frame is
    // needed.
    decide(camera, 4);
    EXPECT_FALSE(camera.isLoaded());
    EXPECT_EQ(viewer->camera().locked, 0u);
    EXPECT_EQ(dgtest::drawPageLines(camera)[4], "printLine 4 0 Destroy  [ --- ]");
    part.uninitialize();
}

TEST_F(SampleViewersTest, EffectViewerPlaysASamplePackage)
{
    debug::EffectViewerPart& part = debug::EffectViewerPart::instance();
    part.initialize();
    auto* viewer = static_cast<kgs::vs::EffectViewer*>(part.director());
    kgs::vs::EffectPlayerMenu& page = *viewer->playerPage();
    EXPECT_STREQ(page.selectedName(), "viewer_bursts.efp");
    decide(page, 0);
    // The load advances inside frame, so the loop stops as soon as it is done, and 60 frames bound
    // a load that never finishes.
    for (int i = 0; i < 60 && page.isLoading(); ++i) frame(part);
    ASSERT_FALSE(page.isLoading());
    // Two presses step the category from 0 to 2 while the member stays at 0.
    decide(page, 2, IDGPad::kButtonRight);
    decide(page, 2, IDGPad::kButtonRight);
    decide(page, 2);  // effect 2, the swirl
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);
    // The effect is counted before these frames, which then draw and update it while it is live.
    for (int i = 0; i < 5; ++i) frame(part);
    part.uninitialize();
}

}  // namespace
