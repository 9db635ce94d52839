// The character viewer drawn offscreen and read back: a sample model on the lattice and the
// four light markers, seen straight down from 10 units above the origin with an orthographic
// projection of 30 pixels per unit (world (x, z) on pixel (240 + 30x, 160 + 30z)). The marker
// positions are worked out here from the lights' angles with doubles, not by the viewer's code.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/vram/ds_vram.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/support/text_pixels.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/staging/staging_writer.h"
#include "tools/sys3d/sys3d_writer.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/chara_viewer/chara_viewer.h"
#include "user/viewer/chara_viewer/chara_viewer_part.h"

namespace {

using Px = std::array<u8, 4>;

constexpr u16 kModelColour = 0x03FF;  // yellow
const Px kBlack{0, 0, 0, 255};
const Px kWhite{255, 255, 255, 255};
const Px kMagenta{255, 0, 255, 255};

Px At(const std::vector<u8>& img, double x, double z)
{
    return GlTestContext::At(img, 480, static_cast<int>(std::lround(240 + 30 * x)), static_cast<int>(std::lround(160 + 30 * z)));
}

// Lines one pixel wide may fall on either side of a pixel boundary: the nearest of the three
// pixels across the line, in the colour's distance.
int LineDistance(const std::vector<u8>& img, double x, double z, bool vertical, const Px& colour)
{
    const int px = static_cast<int>(std::lround(240 + 30 * x)), pz = static_cast<int>(std::lround(160 + 30 * z));
    int best = 255;
    for (int d = -1; d <= 1; ++d) {
        const Px p = vertical ? GlTestContext::At(img, 480, px + d, pz) : GlTestContext::At(img, 480, px, pz + d);
        best = std::min(best, RgbDistance(p, colour));
    }
    return best;
}

class CharaViewerPicture : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        ScratchDataTreeTest::SetUp();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        put("chara_viewer.def", orvtool::ViewerNameList({"square.def"}));
        put("square.def", orvtool::ViewerCharaDefinition({"square.nmdp", "", "square.ncap", ""}));
        // A yellow 2 x 2 quad half a unit above the floor, and two still motions.
        put("square.nmdp", stagetool::FlatQuadModel(kModelColour, 4096, 2048));
        put("square.ncap", stagetool::WriteStillMotions({0, 1}, 8));
    }

    // One frame of the part with the pad word held (pressed on its first frame).
    void frameWith(u16 pad)
    {
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().read();
        part.update();
    }
    void pressR()
    {
        frameWith(ds::kPadR);
        frameWith(0);
    }

    std::vector<u8> picture()
    {
        GlTestContext::Shared().BeginFrame();
        quad_view::LoadFromAbove();
        part.draw();
        return GlTestContext::Shared().Read();
    }

    debug::CharaViewerPart& part = debug::CharaViewerPart::instance();
};

TEST_F(CharaViewerPicture, ModelOnTheLatticeUnderFourLightMarkers)
{
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);

    // Choose the definition on the "Load" page, and colour lights 1-3 red, green and blue.
    dgtest::ScriptPad pad;
    pad.press(debug::IDGPad::kButtonB);
    viewer->definitionPage()->input(0, &pad);
    ASSERT_TRUE(viewer->model().hasModel());
    EXPECT_EQ(viewer->motionPage()->count(), 2u);
    for (u32 light = 1; light <= 3; ++light) {
        kgs::vs::LightColorMenu* page = viewer->colorPage(light);
        pad.release();
        pad.press(debug::IDGPad::kButtonRight);
        for (int i = 0; i < 31; ++i) page->input(static_cast<s32>(light - 1), &pad);
    }

    // Each light in turn: two frames of DOWN (pitch -8192 -> -10240) and eight of B (marker
    // scale 1.0 -> 0.5); then back round to light 0, which stays under pad control.
    for (u32 light = 0; light < 4; ++light) {
        pressR();
        ASSERT_EQ(viewer->mode(), light + 1);
        for (int i = 0; i < 2; ++i) frameWith(ds::kPadDown);
        for (int i = 0; i < 8; ++i) frameWith(ds::kPadB);
        frameWith(0);
    }
    pressR();
    EXPECT_EQ(viewer->mode(), 0u);
    pressR();
    ASSERT_EQ(viewer->mode(), 1u);

    const std::vector<u8> img = picture();

    // Markers: 16 units out scaled by 0.5, pitch 10240 / 65536 of a turn up, yaw a quarter
    // turn apart; their top faces show the lights' colours.
    const double pitch = -10240 * 2 * M_PI / 65536;
    const Px colours[4] = {{182, 182, 182, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    double mx[4], mz[4];
    for (int i = 0; i < 4; ++i) {
        const double yaw = i * M_PI / 2;
        mx[i] = 8.0 * std::cos(pitch) * std::sin(yaw);
        mz[i] = 8.0 * std::cos(pitch) * std::cos(yaw);
        EXPECT_LE(RgbDistance(At(img, mx[i], mz[i]), colours[i]), 8) << "light " << i;
        // A quarter unit (the marker's half-size) and a little more outwards is off the marker.
        const double out = (4.444 + 0.4) / 4.444;
        EXPECT_LE(RgbDistance(At(img, mx[i] * out, mz[i] * out), kBlack), 24) << "light " << i;
    }
    EXPECT_NEAR(mx[1], 4.444, 0.01);
    // The lines from the origin: magenta to the light under control (light 0, along +z),
    // white to the others.
    EXPECT_LE(LineDistance(img, 0, 3.0, true, kMagenta), 8);
    EXPECT_LE(LineDistance(img, 3.0, 0, false, kWhite), 8);
    EXPECT_LE(LineDistance(img, 0, -3.0, true, kWhite), 8);
    EXPECT_LE(LineDistance(img, -3.0, 0, false, kWhite), 8);

    // The model covers [-1, 1] on both axes, lit by the viewer's lights: neither black nor
    // the lattice's grey; just outside it lies the black floor.
    const Px model = At(img, 0.5, 0.5);
    EXPECT_GT(model[0] + model[1], 100) << int(model[0]) << "," << int(model[1]) << "," << int(model[2]);
    EXPECT_LE(RgbDistance(At(img, 1.5, 1.5), kBlack), 2);
    EXPECT_LE(RgbDistance(At(img, -1.5, -2.5), kBlack), 2);

    // Lattice lines every 4 units, in grey (2, 2, 2): across x = 4 and x = -8, along z = -4.
    const Px grey{16, 16, 16, 255};
    EXPECT_LE(LineDistance(img, 4, 2.5, true, grey), 4);
    EXPECT_LE(LineDistance(img, -4, -2.5, true, grey), 4);
    EXPECT_LE(LineDistance(img, 6.5, -4, false, grey), 4);
    EXPECT_LE(RgbDistance(At(img, 6, 2), kBlack), 2);

    part.uninitialize();
}

TEST_F(CharaViewerPicture, PagesChangeBackdropLightsAndMaterialsAtOnce)
{
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    EXPECT_EQ(GxGetBackdropColour(0), 15 | 15 << 5 | 15 << 10);
    // Ambient, diffuse and emission start grey 16, specular black.
    const u16 grey = 16 | 16 << 5 | 16 << 10;
    EXPECT_EQ(std::vector<u16>(viewer->lightParam().material, viewer->lightParam().material + 4),
              (std::vector<u16>{grey, grey, 0, grey}));
    dgtest::ScriptPad pad;
    auto hold = [&](debug::IDGSubMenu* page, s32 line, u32 button, int frames) {
        pad.release();
        pad.press(button);
        for (int i = 0; i < frames; ++i) page->input(line, &pad);
    };
    // Backdrop (15, 15, 15) -> (31, 0, 0): red as soon as the page changes.
    hold(viewer->backdropPage(), 0, debug::IDGPad::kButtonRight, 16);
    hold(viewer->backdropPage(), 1, debug::IDGPad::kButtonLeft, 15);
    hold(viewer->backdropPage(), 2, debug::IDGPad::kButtonLeft, 15);
    EXPECT_EQ(GxGetBackdropColour(0), 0x001F);
    // "Light 2" sets that light's colour; "Specular" (page 6) the third material word.
    hold(viewer->colorPage(2), 1, debug::IDGPad::kButtonRight, 9);
    const ds::sys3d::CLightParam::Light& light2 = viewer->lightParam().lights[2];
    EXPECT_EQ(light2.red, 0);
    EXPECT_EQ(light2.green, 9);
    EXPECT_EQ(light2.blue, 0);
    EXPECT_STREQ(viewer->colorPage(6)->name(), "Specular");
    hold(viewer->colorPage(6), 2, debug::IDGPad::kButtonRight, 3);
    EXPECT_EQ(viewer->lightParam().material[2], 3 << 10);
    EXPECT_EQ(viewer->lightParam().material[0], 16 | 16 << 5 | 16 << 10);

    // R steps the mode through the four lights and back to the camera.
    const char* names[] = {"Light0", "Light1", "Light2", "Light3", "Camera"};
    EXPECT_STREQ(kgs::vs::CharaViewer::ModeName(viewer->mode()), "Camera");
    for (const char* name : names) {
        pressR();
        EXPECT_STREQ(kgs::vs::CharaViewer::ModeName(viewer->mode()), name);
    }
    part.uninitialize();
}

// R's mode step comes before the frame's light steering, so the light R reaches turns in that
// same frame; with the debug menu open neither R nor the arrows act.
TEST_F(CharaViewerPicture, RChoosesTheLightBeforeTheArrowsTurnItAndTheOpenMenuKeepsBoth)
{
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(orvtest::ShowsTextRow(picture(), "Mode [ Camera ]", 22));
    frameWith(static_cast<u16>(ds::kPadR | ds::kPadUp));
    EXPECT_STREQ(kgs::vs::CharaViewer::ModeName(viewer->mode()), "Light0");
    EXPECT_EQ(viewer->light(0).pitch, -8192 + 1024);
    EXPECT_TRUE(orvtest::ShowsTextRow(picture(), "Mode [ Light0 ]", 22));
    frameWith(ds::kPadUp);
    EXPECT_EQ(viewer->light(0).pitch, -8192 + 2 * 1024);
    frameWith(0);

    const bool enabled = dgIsEnabled();
    dgSetEnabled(1);
    debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    if (!menu.isInitialized()) menu.setup("MAIN DEBUG MENU", nullptr, nullptr);
    dgOpen();
    ASSERT_TRUE(dgIsOpen());
    frameWith(static_cast<u16>(ds::kPadR | ds::kPadUp));
    frameWith(ds::kPadUp);
    EXPECT_STREQ(kgs::vs::CharaViewer::ModeName(viewer->mode()), "Light0");
    EXPECT_EQ(viewer->light(0).pitch, -8192 + 2 * 1024);
    dgClose();
    dgSetEnabled(enabled ? 1 : 0);
    frameWith(0);

    // Closed again: R moves on to light 1, whose pitch DOWN lowers while light 0 stays.
    frameWith(static_cast<u16>(ds::kPadR | ds::kPadDown));
    EXPECT_STREQ(kgs::vs::CharaViewer::ModeName(viewer->mode()), "Light1");
    EXPECT_EQ(viewer->light(1).pitch, -8192 - 1024);
    EXPECT_EQ(viewer->light(0).pitch, -8192 + 2 * 1024);
    part.uninitialize();
}

// Loading a character: a definition that fails to parse keeps the shown one; a missing
// resource file, looked for in the order model, texture, joint and material animation, names
// the first one missing and leaves no model.
TEST_F(CharaViewerPicture, AFailedParseKeepsTheModelAndAMissingFileNamesTheFirstAndDropsIt)
{
    put("chara_viewer.def", orvtool::ViewerNameList({"square.def", "broken.def", "gone.def"}));
    const std::string broken = ".def KgsCharaViewer ver1.0\r\n.nmdp square.nmdp\r\n";
    put("broken.def", std::vector<u8>(broken.begin(), broken.end()));
    put("gone.def", orvtool::ViewerCharaDefinition({"missing.nmdp", "missing.ntxp", "", ""}));
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    const auto input = [viewer](u32 button) {
        dgtest::ScriptPad pad;
        pad.press(button);
        viewer->definitionPage()->input(0, &pad);
    };
    input(debug::IDGPad::kButtonB);
    ASSERT_TRUE(viewer->model().hasModel());
    input(debug::IDGPad::kButtonRight);
    input(debug::IDGPad::kButtonB);
    EXPECT_TRUE(viewer->model().hasModel()) << "the square stays";
    EXPECT_EQ(viewer->motionPage()->count(), 2u);
    input(debug::IDGPad::kButtonRight);
    input(debug::IDGPad::kButtonB);
    EXPECT_FALSE(viewer->model().hasModel());
    part.uninitialize();
    const std::string& out = console();
    EXPECT_NE(out.find("キャラ定義ファイルのパージに失敗 [ VIEWER/CHARA/broken.def ].\n"), std::string::npos);
    EXPECT_NE(out.find(".nmdpが見つかりません [ missing.nmdp ].\n"), std::string::npos);
    EXPECT_EQ(out.find(".ntxpが見つかりません"), std::string::npos) << "the load stops at the model";
}

// A definition naming a material animation set: the set is loaded at frame 0 and steps with
// every frame of the viewer; its visibility track shows, hides and shows the quad again.
TEST_F(CharaViewerPicture, TheMaterialAnimationStepsWithEachFrame)
{
    sys3dtool::NampDesc blink;
    blink.files[0] = sys3dtool::WriteAnimFile({gfx3dtool::WriteVisAnim({{true}, {false}, {true}})});
    put("blink.namp", sys3dtool::WriteNamp(blink));
    put("chara_viewer.def", orvtool::ViewerNameList({"blink.def"}));
    put("blink.def", orvtool::ViewerCharaDefinition({"square.nmdp", "", "square.ncap", "blink.namp"}));
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    dgtest::ScriptPad pad;
    pad.press(debug::IDGPad::kButtonB);
    viewer->definitionPage()->input(0, &pad);
    ASSERT_TRUE(viewer->model().hasMaterialAnimation());
    const auto covered = [this] {
        const Px p = At(picture(), 0.5, 0.5);
        return p[0] + p[1] > 100;
    };
    EXPECT_TRUE(covered()) << "frame 0";
    frameWith(0);
    EXPECT_FALSE(covered()) << "frame 1";
    frameWith(0);
    EXPECT_TRUE(covered()) << "frame 2";
    part.uninitialize();
}

}  // namespace
