// The effect viewer run as part 40 over a scratch tree: the frame-rate switch, the player
// page's numbers, and a package load that goes on over several frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/support/text_pixels.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/viewer/viewer_menu_driver.h"
#include "tools/efp/efp_writer.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/effect_viewer/effect_viewer.h"
#include "user/viewer/effect_viewer/effect_viewer_part.h"
#include "user/viewer/effect_viewer/frame_rate.h"

namespace {

using debug::IDGPad;

TEST(ViewerFrameRate, StepsThroughFifteenThirtySixty)
{
    const u32 cases[][2] = {{30, 60}, {60, 15}, {15, 30}, {20, 30}, {0, 30}, {1, 30}, {59, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(kgs::vs::NextViewerFrameRate(c[0]), c[1]) << c[0];
    }
}

class EffectViewerPartTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        ScratchDataTreeTest::SetUp();
        ds::g_FileDivideLoader.destroy();
        efptool::ParticleParams p;
        p.flags = 1;
        p.duration = 4;
        p.life = 4;
        put("effect_viewer.def", orvtool::ViewerNameList({"first.efp", "second.efp"}));
        put("first.efp", efptool::WritePackage({eldtest::ParticleRecord(7, p, eldtest::SolidAnim(31, 0, 0, 31))}));
        put("second.efp", efptool::WritePackage({eldtest::ParticleRecord(8, p, eldtest::SolidAnim(0, 31, 0, 31))}));
        // Effect 1: variant 0 record 7, variant 1 record 8.
        put("effect.efi", efptool::WriteIdTable({{}, {7, 8}}));
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        ds::CSystem::instance().setFrameRate(30);
        part.initialize();
        viewer = static_cast<kgs::vs::EffectViewer*>(part.director());
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override
    {
        part.uninitialize();
        ds::g_FileDivideLoader.destroy();
        ds::CSystem::instance().setFrameRate(30);
        ScratchDataTreeTest::TearDown();
    }

    void frameWith(u16 padWord)
    {
        frame::OS_SetPresentedPadWord(padWord);
        ds::CPad::instance().read();
        GlTestContext::Shared().BeginFrame();
        part.draw();
        part.update();
    }
    void press(u16 padWord)
    {
        frameWith(padWord);
        frameWith(0);
    }
    void pageInput(s32 line, u32 button, bool fast = false)
    {
        dgtest::ScriptPad pad;
        pad.press(button);
        if (fast) pad.press(IDGPad::kButtonY);
        viewer->playerPage()->input(line, &pad);
    }

    debug::EffectViewerPart& part = debug::EffectViewerPart::instance();
    kgs::vs::EffectViewer* viewer = nullptr;
};

TEST_F(EffectViewerPartTest, RWithTheMenuClosedCyclesTheFrameRate)
{
    const u32 expected[] = {60, 15, 30, 60};
    for (u32 rate : expected) {
        press(ds::kPadR);
        EXPECT_EQ(ds::CSystem::instance().getFrameRate(), rate);
    }
    frameWith(0);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 60u);
}

TEST_F(EffectViewerPartTest, CategoryAndMemberWrapAndYStepsByTen)
{
    kgs::vs::EffectPlayerMenu* page = viewer->playerPage();
    EXPECT_STREQ(page->name(), "Effect Player");
    pageInput(2, IDGPad::kButtonLeft);
    EXPECT_EQ(page->category(), 1023u);
    pageInput(2, IDGPad::kButtonRight);
    EXPECT_EQ(page->category(), 0u);
    pageInput(2, IDGPad::kButtonRight, true);
    EXPECT_EQ(page->category(), 10u);
    pageInput(3, IDGPad::kButtonLeft);
    EXPECT_EQ(page->member(), 255u);
    pageInput(3, IDGPad::kButtonRight, true);
    EXPECT_EQ(page->member(), 9u);
    EXPECT_EQ(dgtest::drawPageLines(*page),
              (std::vector<std::string>{"printLine 0 0 EFP NAME [ first.efp ]", "printLine 1 0 ALL DELETE",
                                        "printLine 2 0 CATEGORY   [ 10 ]", "printLine 3 0 MEMBER     [ 9 ]"}));
    // The package index runs one past the last name, which names none.
    pageInput(0, IDGPad::kButtonLeft);
    EXPECT_EQ(page->selectedName(), nullptr);
    EXPECT_EQ(dgtest::drawPageLines(*page)[0], "printLine 0 0 EFP NAME [ NONE ]");
    pageInput(0, IDGPad::kButtonB);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(EffectViewerPartTest, APackageLoadsOverFramesAndANewLoadClearsTheLiveEffects)
{
    kgs::vs::EffectPlayerMenu* page = viewer->playerPage();
    pageInput(0, IDGPad::kButtonB);
    ASSERT_TRUE(page->isLoading());
    for (int frame = 0; frame < 60 && page->isLoading(); ++frame) frameWith(0);
    ASSERT_FALSE(page->isLoading());
    EXPECT_GE(page->loadPasses(), 1u);
    EXPECT_NE(console().find("Load Time [ " + std::to_string(page->loadPasses()) + " ]."), std::string::npos);

    // Effect 1, variant 0, plays from the page and again with A.
    pageInput(2, IDGPad::kButtonRight);
    pageInput(2, IDGPad::kButtonB);
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);
    press(ds::kPadA);
    EXPECT_EQ(viewer->server().getObjectCount(), 2u);
    // A variant the loaded package does not hold plays nothing.
    pageInput(3, IDGPad::kButtonRight);
    pageInput(3, IDGPad::kButtonB);
    EXPECT_EQ(viewer->server().getObjectCount(), 2u);

    pageInput(0, IDGPad::kButtonRight);
    pageInput(0, IDGPad::kButtonB);
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(viewer->server().getObjectCount(), 0u);
    for (int frame = 0; frame < 60 && page->isLoading(); ++frame) frameWith(0);
    ASSERT_FALSE(page->isLoading());
    pageInput(3, IDGPad::kButtonB);
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);

    pageInput(1, IDGPad::kButtonB);
    EXPECT_EQ(viewer->server().getObjectCount(), 0u);
    // ALL DELETE ends the effects but keeps the package: the next play plays.
    pageInput(3, IDGPad::kButtonB);
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);
}

// With the debug menu open the pad is the menu's: A plays nothing, R keeps the frame rate and
// the camera takes no pad; closed again, all three act.
TEST_F(EffectViewerPartTest, AAndROnlyActWithTheMenuClosed)
{
    kgs::vs::EffectPlayerMenu* page = viewer->playerPage();
    pageInput(0, IDGPad::kButtonB);
    for (int frame = 0; frame < 60 && page->isLoading(); ++frame) frameWith(0);
    ASSERT_FALSE(page->isLoading());
    pageInput(2, IDGPad::kButtonRight);  // effect 1, variant 0
    const bool enabled = dgIsEnabled();
    dgSetEnabled(1);
    debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    if (!menu.isInitialized()) menu.setup("MAIN DEBUG MENU", nullptr, nullptr);
    dgOpen();
    ASSERT_TRUE(dgIsOpen());
    press(ds::kPadA);
    press(ds::kPadR);
    EXPECT_EQ(viewer->server().getObjectCount(), 0u);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);
    EXPECT_EQ(viewer->camera().controlEnabled, 0u);  // the camera leaves the pad to the menu
    dgClose();
    frameWith(0);
    EXPECT_EQ(viewer->camera().controlEnabled, 1u);
    press(ds::kPadA);
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);
    press(ds::kPadR);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 60u);
    dgSetEnabled(enabled ? 1 : 0);
}

// The backdrop page recolours the background quad as soon as a value changes; the quad
// stays opaque (alpha 31).
TEST_F(EffectViewerPartTest, TheBackdropPageRecoloursTheBackgroundQuadAtOnce)
{
    const ds::sys3d::DebugBox& quad = viewer->background();
    auto expectColour = [&](int red, int green, int blue) {
        EXPECT_EQ(quad.red, red);
        EXPECT_EQ(quad.green, green);
        EXPECT_EQ(quad.blue, blue);
        EXPECT_EQ(quad.alpha, 31);
    };
    expectColour(15, 15, 15);
    dgtest::ScriptPad pad;
    auto hold = [&](s32 line, u32 button, int frames) {
        pad.release();
        pad.press(button);
        for (int i = 0; i < frames; ++i) viewer->backdropPage()->input(line, &pad);
    };
    hold(0, IDGPad::kButtonRight, 16);
    expectColour(31, 15, 15);
    hold(1, IDGPad::kButtonLeft, 15);
    expectColour(31, 0, 15);
    hold(2, IDGPad::kButtonLeft, 3);
    expectColour(31, 0, 12);
}

// The frame-rate row is printed after the frame's R step, so the frame of R shows the new rate.
TEST_F(EffectViewerPartTest, FrameRateRowShowsTheRateTheFramesRChose)
{
    frameWith(0);
    std::vector<u8> shown = GlTestContext::Shared().Read();
    EXPECT_TRUE(orvtest::ShowsTextRow(shown, "FPS [ 30 ]", 21));
    frameWith(ds::kPadR);
    shown = GlTestContext::Shared().Read();
    EXPECT_TRUE(orvtest::ShowsTextRow(shown, "FPS [ 60 ]", 21));
    EXPECT_FALSE(orvtest::ShowsTextRow(shown, "FPS [ 30 ]", 21));
    frameWith(0);
}

// The viewer's pages as a developer reaches them in the debug menu: "Effect Viewer" in the
// top menu's second slot holds "Effect", "Scene" and the lines page, in that order; the
// player page hangs under "Effect" and the backdrop page under "Scene". Leaving the viewer
// empties the slot again.
TEST_F(EffectViewerPartTest, ItsPagesHangUnderEffectViewerInTheSecondTopSlot)
{
    {
        viewertest::MenuDriver menu;
        ASSERT_NE(dgGetTopMenu(1), nullptr);
        EXPECT_STREQ(dgGetTopMenu(1)->name(), "Effect Viewer");
        ASSERT_TRUE(menu.enter("Effect Viewer"));
        EXPECT_EQ(menu.entries(), (std::vector<std::string>{"[Effect]", "[Scene]", "[Lines Setting]"}));
        ASSERT_TRUE(menu.enter("Effect"));
        EXPECT_EQ(menu.entries(), std::vector<std::string>{"[Effect Player]"});
        menu.tap(IDGPad::kButtonA);
        ASSERT_TRUE(menu.enter("Scene"));
        EXPECT_EQ(menu.entries(), std::vector<std::string>{"[BG Color]"});
    }
    part.uninitialize();
    EXPECT_EQ(dgGetTopMenu(1), nullptr);
    part.initialize();
    viewer = static_cast<kgs::vs::EffectViewer*>(part.director());
}

// A package load unregisters the package loaded before it: once the second package is in,
// the effect that only the first one held plays nothing, while the second one's plays.
TEST_F(EffectViewerPartTest, ANewPackageTakesTheOldOnesPlace)
{
    kgs::vs::EffectPlayerMenu* page = viewer->playerPage();
    const auto load = [&] {
        for (int frame = 0; frame < 60 && page->isLoading(); ++frame) frameWith(0);
        ASSERT_FALSE(page->isLoading());
    };
    viewertest::MenuDriver menu;
    ASSERT_TRUE(menu.enterPath({"Effect Viewer", "Effect", "Effect Player"}));
    EXPECT_EQ(menu.line(0), "EFP NAME [ first.efp ]");
    menu.tap(IDGPad::kButtonB);
    load();
    menu.tap(IDGPad::kButtonRight);
    EXPECT_EQ(menu.line(0), "EFP NAME [ second.efp ]");
    menu.tap(IDGPad::kButtonB);
    load();
    menu.toLine(2);
    menu.tap(IDGPad::kButtonRight);  // effect 1
    EXPECT_EQ(menu.line(2), "CATEGORY   [ 1 ]");
    menu.tap(IDGPad::kButtonB);  // variant 0: the first package's record
    EXPECT_EQ(viewer->server().getObjectCount(), 0u);
    menu.toLine(3);
    menu.tap(IDGPad::kButtonRight);
    menu.tap(IDGPad::kButtonB);  // variant 1: the second package's record
    EXPECT_EQ(viewer->server().getObjectCount(), 1u);
}

// Row 22 shows the ticks of the effect update and of the scene draw, five places each (the
// stop watches of this platform read 0).
TEST_F(EffectViewerPartTest, TicksRowShowsBothCountsInFivePlaces)
{
    frameWith(0);
    const std::vector<u8> shown = GlTestContext::Shared().Read();
    EXPECT_TRUE(orvtest::ShowsTextRow(shown, "EDL [     0 ] SCN [     0 ]", 22));
    EXPECT_FALSE(orvtest::ShowsTextRow(shown, "EDL [    0 ] SCN [    0 ]", 22));
}

}  // namespace
