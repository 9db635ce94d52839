// The effect viewer run as part 40 over a scratch tree: the frame-rate switch, the player
// page's numbers, and a package load that goes on over several frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "tests/user/viewer/viewer_camera_view.h"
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
    // One frame of the part as the game's frame runs it, with the 3D state on; the picture.
    std::vector<u8> picture(u16 padWord = 0)
    {
        frame::OS_SetPresentedPadWord(padWord);
        ds::CPad::instance().read();
        GlTestContext::Shared().BeginFrame();
        viewertest::ResetFrame3d();
        part.draw();
        part.update();
        return GlTestContext::Shared().Read();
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

// Pictures through the viewer's own camera (523.0 from the origin at angles (3840, 40960, 0)),
// with the positions worked out from those numbers with doubles.
using Px = std::array<u8, 4>;
using viewertest::CameraView;
using viewertest::V3;

const Px kRed{255, 0, 0, 255};
const Px kGreen{0, 255, 0, 255};
const Px kBlue{0, 0, 255, 255};
const Px kLattice{16, 16, 16, 255};
const Px kQuadGrey{123, 123, 123, 255};

// The floor seen through the viewer's camera: the lattice reaches 32.0 (8 cells of 4.0) each way,
// the X, Y and Z axes run 16.0 from its corner (-32, 0, -32) in red, green and blue, all on the
// grey background quad. The lines page turns the lattice and the axes off, each on its own.
TEST_F(EffectViewerPartTest, TheFloorShowsThroughTheViewersCameraAndTheLinesPageHidesIt)
{
    const CameraView view;
    const auto lattice = [&](const std::vector<u8>& img) {
        int shown = 0;
        // Points on lines across the whole lattice, and on its outer edge.
        const V3 on[] = {{0, 0, -14}, {8, 0, 10}, {-20, 0, 6}, {-26, 0, 12}, {32, 0, 5}, {-11, 0, 32}, {24, 0, 24}};
        for (const V3& p : on) shown += viewertest::NearestTo(img, view, p, kLattice) <= 8 ? 1 : 0;
        return shown;
    };
    const auto axes = [&](const std::vector<u8>& img) {
        return std::array<bool, 3>{viewertest::NearestTo(img, view, {-24, 0, -32}, kRed) <= 40,
                                   viewertest::NearestTo(img, view, {-32, 8, -32}, kGreen) <= 40,
                                   viewertest::NearestTo(img, view, {-32, 0, -24}, kBlue) <= 40};
    };
    std::vector<u8> img = picture();
    EXPECT_EQ(lattice(img), 7);
    EXPECT_EQ(axes(img), (std::array<bool, 3>{true, true, true}));
    // Between the lines, past the lattice's edge and past the axes' ends: only the quad.
    for (const V3& p : {V3{2, 0, 2}, V3{-14, 0, 18}, V3{36, 0, 0}, V3{-34, 0, 6}, V3{-38, 0, -30}}) {
        EXPECT_LE(viewertest::NearestTo(img, view, p, kQuadGrey), 6) << p.x << "," << p.y << "," << p.z;
        EXPECT_GE(viewertest::NearestTo(img, view, p, kLattice), 40) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_GE(viewertest::NearestTo(img, view, {-13, 0, -32}, kRed), 100);
    EXPECT_GE(viewertest::NearestTo(img, view, {-32, 0, -13}, kBlue), 100);

    viewertest::MenuDriver menu;
    ASSERT_TRUE(menu.enterPath({"Effect Viewer", "Lines Setting"}));
    menu.toLine(1);
    menu.tap(IDGPad::kButtonRight);
    EXPECT_EQ(menu.line(1), "Show Lattice [ off ]");
    img = picture();
    EXPECT_EQ(lattice(img), 0);
    EXPECT_EQ(axes(img), (std::array<bool, 3>{true, true, true}));
    menu.toLine(0);
    menu.tap(IDGPad::kButtonRight);
    EXPECT_EQ(menu.line(0), "Show Axis    [ off ]");
    img = picture();
    EXPECT_EQ(lattice(img), 0);
    EXPECT_EQ(axes(img), (std::array<bool, 3>{false, false, false}));
    menu.toLine(1);
    menu.tap(IDGPad::kButtonLeft);
    img = picture();
    EXPECT_EQ(lattice(img), 7);
    EXPECT_EQ(axes(img), (std::array<bool, 3>{false, false, false}));
}

// The background quad lies flat on the floor, 640.0 from the origin each way: from the start
// it fills the whole picture; with the camera tilted down to 384 (nine frames of DOWN at 384 a
// frame) the quad's far corner (-640, 0, -640) shows as the tip of the floor, on the picture's
// centre column, with the empty backdrop above it.
TEST_F(EffectViewerPartTest, TheBackgroundQuadReachesSixHundredFortyEachWay)
{
    // A colour of its own: (31, 15, 15).
    dgtest::ScriptPad pad;
    pad.press(IDGPad::kButtonRight);
    for (int i = 0; i < 16; ++i) viewer->backdropPage()->input(0, &pad);
    const Px quad{255, 123, 123, 255};
    const auto isQuad = [&](const std::vector<u8>& img, int x, int y) {
        return RgbDistance(GlTestContext::At(img, 480, x, y), quad) <= 8;
    };
    std::vector<u8> img = picture();
    for (const auto& corner : {std::array<int, 2>{1, 1}, {478, 1}, {1, 318}, {478, 318}, {240, 1}}) {
        EXPECT_TRUE(isQuad(img, corner[0], corner[1])) << corner[0] << "," << corner[1];
    }

    for (int i = 0; i < 9; ++i) img = picture(ds::kPadDown);
    ASSERT_EQ(viewer->camera().angleX, 384);
    const CameraView view(384, 40960);
    const viewertest::Pixel tip = view.Project({-640, 0, -640});
    ASSERT_GT(tip.y, 20);
    ASSERT_LT(tip.y, 150);
    // The quad's topmost row anywhere in the picture is centred on its far corner (the
    // edges leave the corner at a shallow slope, so that row spans some pixels).
    int top = -1, topLeft = -1, topRight = -1;
    for (int y = 0; y < 320 && top < 0; ++y) {
        for (int x = 0; x < 480; ++x) {
            if (!isQuad(img, x, y)) continue;
            top = y;
            if (topLeft < 0) topLeft = x;
            topRight = x;
        }
    }
    EXPECT_NEAR(top, tip.y, 2.0);
    EXPECT_NEAR((topLeft + topRight) / 2.0, tip.x, 3.0);
    // The two far edges fall away from the tip on either side.
    const double side = view.Project({-640, 0, -600}).y;
    const int sideX = static_cast<int>(std::lround(view.Project({-640, 0, -600}).x));
    EXPECT_FALSE(isQuad(img, sideX, static_cast<int>(side) - 3));
    EXPECT_TRUE(isQuad(img, sideX, static_cast<int>(side) + 3));
}

// A played effect stands at the origin, which the viewer's camera shows in the picture's
// centre: the red particle of effect 1, variant 0 (2.0 across, facing the camera) is centred
// on the origin's column, and its lower half is hidden by the floor quad, so that its lowest
// red row is the origin's row and it shows half as tall as it is wide.
TEST_F(EffectViewerPartTest, APlayedEffectStandsAtTheOrigin)
{
    kgs::vs::EffectPlayerMenu* page = viewer->playerPage();
    pageInput(0, IDGPad::kButtonB);
    for (int frame = 0; frame < 60 && page->isLoading(); ++frame) frameWith(0);
    ASSERT_FALSE(page->isLoading());
    pageInput(2, IDGPad::kButtonRight);
    pageInput(2, IDGPad::kButtonB);
    ASSERT_EQ(viewer->server().getObjectCount(), 1u);
    picture();
    const std::vector<u8> img = picture();
    const viewertest::Pixel origin = CameraView().Project({0, 0, 0});
    int left = 480, right = -1, top = 320, lowest = -1;
    // Within 40 pixels of the centre (the red X axis lies far off).
    for (int y = 120; y < 200; ++y) {
        for (int x = 200; x < 280; ++x) {
            if (RgbDistance(GlTestContext::At(img, 480, x, y), kRed) <= 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                lowest = std::max(lowest, y);
            }
        }
    }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, origin.x, 1.5);
    EXPECT_NEAR(lowest, origin.y, 1.5);
    // Only its upper half shows: half as tall as it is wide.
    EXPECT_NEAR(lowest - top + 1, (right - left + 1) / 2.0, 1.5);
}

}  // namespace
