// The character viewer drawn offscreen and read back: a sample model on the lattice and the
// four light markers, seen straight down from 10 units above the origin with an orthographic
// projection of 30 pixels per unit (world (x, z) on pixel (240 + 30x, 160 + 30z)). The marker
// positions are worked out here from the lights' angles with doubles, not by the viewer's code.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/vram/ds_vram.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/support/text_pixels.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/viewer/viewer_camera_view.h"
#include "tests/user/viewer/viewer_menu_driver.h"
#include "tools/camera/camera_motion_writer.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/keychannel/keychannel_writer.h"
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

// The viewer's pages as a developer reaches them in the debug menu: "Chara Viewer" in the
// top menu's first slot holds the definition page, "Chara", "Scene" and the lines page;
// "Chara" the motion page; "Scene" the light colours, the backdrop and the camera motion
// pages; "Light" the eight colour pages. Leaving the viewer empties the slot again.
TEST_F(CharaViewerPicture, ItsPagesHangUnderCharaViewerInTheFirstTopSlot)
{
    part.initialize();
    {
        viewertest::MenuDriver menu;
        ASSERT_NE(dgGetTopMenu(0), nullptr);
        EXPECT_STREQ(dgGetTopMenu(0)->name(), "Chara Viewer");
        ASSERT_TRUE(menu.enter("Chara Viewer"));
        EXPECT_EQ(menu.entries(), (std::vector<std::string>{"[Load]", "[Chara]", "[Scene]", "[Lines Setting]"}));
        ASSERT_TRUE(menu.enter("Chara"));
        EXPECT_EQ(menu.entries(), std::vector<std::string>{"[Chara Motion]"});
        menu.tap(debug::IDGPad::kButtonA);
        ASSERT_TRUE(menu.enter("Scene"));
        EXPECT_EQ(menu.entries(), (std::vector<std::string>{"[Light]", "[BG Color]", "[CameraMotion]"}));
        ASSERT_TRUE(menu.enter("Light"));
        EXPECT_EQ(menu.entries(), (std::vector<std::string>{"[Light 0]", "[Light 1]", "[Light 2]", "[Light 3]",
                                                            "[Ambient]", "[Diffuse]", "[Specular]", "[Emission]"}));
        // "Light 0" starts at (22, 22, 22), the others black.
        ASSERT_TRUE(menu.enter("Light 0"));
        EXPECT_EQ(menu.line(0), "Color R [ 22 ]");
        EXPECT_EQ(menu.line(2), "Color B [ 22 ]");
        menu.tap(debug::IDGPad::kButtonA);
        ASSERT_TRUE(menu.enter("Ambient"));
        EXPECT_EQ(menu.line(1), "Color G [  0 ]");
    }
    part.uninitialize();
    EXPECT_EQ(dgGetTopMenu(0), nullptr);
}

// The pad camera of mode 0 starts 523.0 from the origin at angles (3840, 40960, 0). While
// the debug menu is closed the pad turns it 384 a frame and moves it 4.0 a frame; with the
// menu open it is locked and keeps still.
TEST_F(CharaViewerPicture, ThePadCameraMovesOnlyWhileTheMenuIsClosed)
{
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    ds::sys3d::PolarCamera& camera = viewer->camera();
    frameWith(0);
    EXPECT_EQ(camera.distance, 523 * 4096);
    EXPECT_EQ(camera.angleX, 3840);
    EXPECT_EQ(camera.angleY, 40960);
    EXPECT_EQ(camera.angleZ, 0);
    EXPECT_EQ(camera.distanceMin, 4096);
    EXPECT_EQ(camera.distanceMax, 32512 * 4096);
    frameWith(ds::kPadRight);
    EXPECT_EQ(camera.angleY, 40960 + 384);
    frameWith(ds::kPadUp);
    EXPECT_EQ(camera.angleX, 3840 + 384);
    frameWith(static_cast<u16>(ds::kPadY | ds::kPadDown));
    EXPECT_EQ(camera.distance, 527 * 4096);
    // X with UP lifts the target 4.0 along the camera's own up.
    frameWith(static_cast<u16>(ds::kPadX | ds::kPadUp));
    const FixedVec3 t = camera.getTarget();
    EXPECT_NEAR(std::sqrt(double(t.x) * t.x + double(t.y) * t.y + double(t.z) * t.z), 4.0 * 4096, 4.0);
    frameWith(0);

    {
        viewertest::MenuDriver menu;
        for (int i = 0; i < 3; ++i) frameWith(static_cast<u16>(ds::kPadRight | ds::kPadUp));
        EXPECT_EQ(camera.angleY, 40960 + 384);
        EXPECT_EQ(camera.angleX, 3840 + 384);
    }
    frameWith(ds::kPadRight);
    EXPECT_EQ(camera.angleY, 40960 + 2 * 384);
    part.uninitialize();
}

// Camera motions chosen on the "CameraMotion" page: the file index runs one past the last
// name ("---"), the motion number wraps over the set's motions, a motion plays with the
// page's loop setting, and it drives the camera only while the debug menu is closed.
TEST_F(CharaViewerPicture, CameraMotionPagePlaysTheChosenMotionOnceOrLooping)
{
    constexpr s32 kUnit = 4096;
    // Motion 0 slides the camera from x = 0 one unit a frame for 8 frames; motion 1 holds it
    // at x = -20. Both 12 up and 40 in front of the origin.
    const auto motion = [](s32 id, std::vector<u8> x) {
        orvtool::CameraMotionDesc m;
        m.id = id;
        m.frameCount = 8;
        m.channels[0] = orvtool::WriteConstantChannel(0);
        m.channels[1] = orvtool::WriteConstantChannel(0);
        m.channels[2] = orvtool::WriteConstantChannel(0);
        m.channels[3] = orvtool::WriteConstantChannel(kUnit);
        m.channels[4] = std::move(x);
        m.channels[5] = orvtool::WriteConstantChannel(12 * kUnit);
        m.channels[6] = orvtool::WriteConstantChannel(40 * kUnit);
        m.channels[7] = orvtool::WriteConstantChannel(kUnit);
        return m;
    };
    put("camera_motion_viewer.def", orvtool::ViewerNameList({"two.dsc"}));
    put("two.dsc", orvtool::WriteCameraMotionSet({motion(0, orvtool::WriteDeltaChannel(2, {{8, kUnit}})),
                                                  motion(1, orvtool::WriteConstantChannel(-20 * kUnit))}));
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    ds::sys3d::PolarCamera& camera = viewer->camera();
    frameWith(0);

    auto menu = std::make_unique<viewertest::MenuDriver>();
    ASSERT_TRUE(menu->enterPath({"Chara Viewer", "Scene", "CameraMotion"}));
    EXPECT_EQ(menu->line(0), "File     [ two.dsc ]");
    menu->tap(debug::IDGPad::kButtonRight);
    EXPECT_EQ(menu->line(0), "File     [ --- ]");
    menu->tap(debug::IDGPad::kButtonRight);
    menu->tap(debug::IDGPad::kButtonB);
    EXPECT_EQ(menu->line(4), "Destroy  [ two.dsc ]");
    menu->toLine(1);
    menu->tap(debug::IDGPad::kButtonLeft);
    EXPECT_EQ(menu->line(1), "MotionNo [ 1 ]");
    menu->tap(debug::IDGPad::kButtonB);
    // The menu is open: the motion waits and the camera stays where the pad left it.
    const FixedVec3 before = camera.position;
    for (int i = 0; i < 3; ++i) frameWith(0);
    EXPECT_EQ(camera.position.x, before.x);
    EXPECT_EQ(camera.position.z, before.z);
    dgClose();
    frameWith(0);
    EXPECT_EQ(camera.position.x, -20 * kUnit);
    EXPECT_EQ(camera.position.y, 12 * kUnit);
    EXPECT_EQ(camera.position.z, 40 * kUnit);
    EXPECT_EQ(camera.locked, 1u);

    // Motion 0 with the loop off ends and holds its last place.
    dgOpen();
    menu->tap(debug::IDGPad::kButtonRight);
    EXPECT_EQ(menu->line(1), "MotionNo [ 0 ]");
    EXPECT_EQ(menu->line(2), "Loop     [ Off ]");
    menu->tap(debug::IDGPad::kButtonB);
    dgClose();
    std::vector<s32> once;
    for (int i = 0; i < 12; ++i) {
        frameWith(0);
        once.push_back(camera.position.x / kUnit);
    }
    // And with the loop on it starts again.
    dgOpen();
    menu->toLine(2);
    menu->tap(debug::IDGPad::kButtonRight);
    EXPECT_EQ(menu->line(2), "Loop     [ On ]");
    menu->toLine(1);
    menu->tap(debug::IDGPad::kButtonB);
    dgClose();
    std::vector<s32> looping;
    for (int i = 0; i < 12; ++i) {
        frameWith(0);
        looping.push_back(camera.position.x / kUnit);
    }
    menu.reset();
    // The slide reaches x = 8 and holds there; looping, it starts again from the beginning.
    EXPECT_EQ(once, (std::vector<s32>{2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(looping, (std::vector<s32>{2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5}));
    part.uninitialize();
}

// The floor's lines and the lines page. At about 4 pixels a unit the lattice (grey) reaches
// 32 units (8 cells of 4.0) from the origin, seen from above; seen from the front, the X axis
// runs in red from the lattice's corner (-32, 0, -32) for 16.0 along +X. The lines page turns
// each off from the next picture on, without telling the viewer anything.
TEST_F(CharaViewerPicture, TheLinesPageTurnsTheLatticeAndTheAxesOff)
{
    part.initialize();
    // From 10 units in front of the origin; 240 pixels over about 60 units across, 160 over
    // 40 up, and 64 units deep each way.
    constexpr double kScale = 102.0 / 4096.0 * 160.0;
    const auto wide = [this](const FixedVec3& eye, const FixedVec3& up) {
        GlTestContext::Shared().BeginFrame();
        quad_view::LoadProjection();
        FixedMatrix44 p{};
        p.m[0][0] = 68;
        p.m[1][1] = 102;
        p.m[2][2] = -64;
        p.m[3][3] = 4096;
        Emu3dGlobalSetProjectionMtx(&p);
        const FixedVec3 target{0, 0, 0};
        Emu3dGlobalLookAt(&eye, &up, &target);
        part.draw();
        return GlTestContext::Shared().Read();
    };
    const auto front = [&] { return wide({0, 0, 10 * 4096}, {0, 4096, 0}); };
    // Grey pixels of the lattice line z = -4 seen from above, between x0 and x1.
    const auto greyAlong = [&](double x0, double x1) {
        const std::vector<u8> img = wide({0, 10 * 4096, 0}, {0, 0, -4096});
        int n = 0;
        for (int py = static_cast<int>(160 - kScale * 4.6); py <= static_cast<int>(160 - kScale * 3.4); ++py) {
            for (int px = static_cast<int>(240 + kScale * x0); px <= static_cast<int>(240 + kScale * x1); ++px) {
                if (RgbDistance(GlTestContext::At(img, 480, px, py), Px{16, 16, 16, 255}) <= 6) ++n;
            }
        }
        return n;
    };
    // Red pixels on the floor's row (y = 0) between x0 and x1.
    const auto redAlong = [](const std::vector<u8>& img, double x0, double x1) {
        int n = 0;
        for (int py = 158; py <= 162; ++py) {
            for (int px = static_cast<int>(240 + kScale * x0); px <= static_cast<int>(240 + kScale * x1); ++px) {
                if (RgbDistance(GlTestContext::At(img, 480, px, py), Px{255, 0, 0, 255}) <= 40) ++n;
            }
        }
        return n;
    };
    const Px grey{16, 16, 16, 255};
    EXPECT_LE(LineDistance(picture(), 4, 2.5, true, grey), 4);
    EXPECT_GE(greyAlong(20, 30), 20);
    EXPECT_EQ(greyAlong(34, 44), 0);

    auto driver = std::make_unique<viewertest::MenuDriver>();
    viewertest::MenuDriver& menu = *driver;
    ASSERT_TRUE(menu.enter("Chara Viewer"));
    ASSERT_TRUE(menu.enter("Lines Setting"));
    menu.toLine(1);
    menu.tap(debug::IDGPad::kButtonRight);
    EXPECT_EQ(menu.line(1), "Show Lattice [ off ]");
    EXPECT_GE(LineDistance(picture(), 4, 2.5, true, grey), 12);
    std::vector<u8> img = front();
    EXPECT_GE(redAlong(img, -31, -17), 20);
    EXPECT_EQ(redAlong(img, -15, 31), 0);
    EXPECT_EQ(redAlong(img, -40, -33), 0);
    menu.toLine(0);
    menu.tap(debug::IDGPad::kButtonRight);
    EXPECT_EQ(menu.line(0), "Show Axis    [ off ]");
    img = front();
    EXPECT_EQ(redAlong(img, -40, 31), 0);
    driver.reset();
    part.uninitialize();
}

// Part 41 fades both screens in over 30 frames, from wherever the last part left them.
TEST_F(CharaViewerPicture, BothScreensFadeInOverThirtyFrames)
{
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = 16;
    part.initialize();
    for (int frame = 1; frame < 30; ++frame) {
        dgs::FadeRecord(0).step();
        dgs::FadeRecord(1).step();
        ASSERT_NE(dgs::FadeRecord(0).current, 0) << frame;
        ASSERT_NE(dgs::FadeRecord(1).current, 0) << frame;
    }
    dgs::FadeRecord(0).step();
    dgs::FadeRecord(1).step();
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
    EXPECT_TRUE(dgs::FadeRecord(1).isFadedIn());
    part.uninitialize();
}

// Y held makes the definition list step ten names at a time.
TEST_F(CharaViewerPicture, YHeldStepsTheDefinitionListByTen)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("c" + std::to_string(i) + ".def");
    put("chara_viewer.def", orvtool::ViewerNameList(names));
    part.initialize();
    {
        viewertest::MenuDriver menu;
        ASSERT_TRUE(menu.enterPath({"Chara Viewer", "Load"}));
        EXPECT_EQ(menu.line(0), "File [ c0.def ]");
        menu.frame({debug::IDGPad::kButtonY, debug::IDGPad::kButtonRight});
        EXPECT_EQ(menu.line(0), "File [ c10.def ]");
        menu.tap(debug::IDGPad::kButtonRight);
        EXPECT_EQ(menu.line(0), "File [ c11.def ]");
    }
    part.uninitialize();
}

// A name in the list whose definition file is missing loads nothing and says nothing: the
// character shown stays.
TEST_F(CharaViewerPicture, AListedDefinitionThatIsMissingChangesNothing)
{
    put("chara_viewer.def", orvtool::ViewerNameList({"square.def", "absent.def"}));
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    {
        viewertest::MenuDriver menu;
        ASSERT_TRUE(menu.enterPath({"Chara Viewer", "Load"}));
        menu.tap(debug::IDGPad::kButtonB);
        ASSERT_TRUE(viewer->model().hasModel());
        menu.tap(debug::IDGPad::kButtonRight);
        EXPECT_EQ(menu.line(0), "File [ absent.def ]");
        menu.tap(debug::IDGPad::kButtonB);
    }
    EXPECT_TRUE(viewer->model().hasModel());
    EXPECT_EQ(viewer->motionPage()->count(), 2u);
    EXPECT_EQ(console().find("キャラ定義ファイルのパージに失敗"), std::string::npos);
    part.uninitialize();
}

// Choosing a motion on the motion page also puts the material animation back to frame 0.
TEST_F(CharaViewerPicture, ChoosingAMotionRestartsTheMaterialAnimation)
{
    sys3dtool::NampDesc blink;
    blink.files[0] = sys3dtool::WriteAnimFile({gfx3dtool::WriteVisAnim({{true}, {false}, {false}})});
    put("blink.namp", sys3dtool::WriteNamp(blink));
    put("chara_viewer.def", orvtool::ViewerNameList({"blink.def"}));
    put("blink.def", orvtool::ViewerCharaDefinition({"square.nmdp", "", "square.ncap", "blink.namp"}));
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    ASSERT_NE(viewer, nullptr);
    const auto covered = [this] {
        const Px p = At(picture(), 0.5, 0.5);
        return p[0] + p[1] > 100;
    };
    auto driver = std::make_unique<viewertest::MenuDriver>();
    viewertest::MenuDriver& menu = *driver;
    ASSERT_TRUE(menu.enterPath({"Chara Viewer", "Load"}));
    menu.tap(debug::IDGPad::kButtonB);
    ASSERT_TRUE(viewer->model().hasMaterialAnimation());
    frameWith(0);
    EXPECT_FALSE(covered()) << "frame 1";
    menu.tap(debug::IDGPad::kButtonA);
    ASSERT_TRUE(menu.enterPath({"Chara", "Chara Motion"}));
    menu.tap(debug::IDGPad::kButtonB);
    EXPECT_TRUE(covered()) << "back at frame 0";
    driver.reset();
    part.uninitialize();
}

// Through the viewer's own camera (mode 0, 523.0 from the origin at angles (3840, 40960, 0),
// the camera's default perspective), positions worked out with doubles: the lattice reaches
// 32.0 each way in lines 4.0 apart, and the X, Y and Z axes run 16.0 from its corner
// (-32, 0, -32) in red, green and blue. The lines page hides each on its own.
TEST_F(CharaViewerPicture, TheFloorShowsThroughTheViewersOwnCamera)
{
    part.initialize();
    const viewertest::CameraView view;
    const auto own = [this] {
        GlTestContext::Shared().BeginFrame();
        viewertest::ResetFrame3d();
        frameWith(0);
        part.draw();
        return GlTestContext::Shared().Read();
    };
    const Px grey{16, 16, 16, 255};
    const auto lattice = [&](const std::vector<u8>& img) {
        int shown = 0;
        const viewertest::V3 on[] = {{-8, 0, -22}, {20, 0, 28},  {-20, 0, 6}, {-26, 0, 20},
                                     {32, 0, 5},   {-11, 0, 32}, {24, 0, 24}};
        for (const viewertest::V3& p : on) shown += viewertest::NearestTo(img, view, p, grey) <= 6 ? 1 : 0;
        return shown;
    };
    const auto axes = [&](const std::vector<u8>& img) {
        return std::array<bool, 3>{viewertest::NearestTo(img, view, {-24, 0, -32}, Px{255, 0, 0, 255}) <= 40,
                                   viewertest::NearestTo(img, view, {-32, 8, -32}, Px{0, 255, 0, 255}) <= 40,
                                   viewertest::NearestTo(img, view, {-32, 0, -24}, Px{0, 0, 255, 255}) <= 40};
    };
    std::vector<u8> img = own();
    EXPECT_EQ(lattice(img), 7);
    EXPECT_EQ(axes(img), (std::array<bool, 3>{true, true, true}));
    // Between the lines and past the lattice's edge: the black backdrop; past the X and Z axes' ends:
    // no axis colour.
    for (const viewertest::V3& p : {viewertest::V3{-14, 0, 18}, viewertest::V3{-22, 0, -26}, viewertest::V3{36, 0, 0},
                                    viewertest::V3{-34, 0, 6}, viewertest::V3{-38, 0, -30}}) {
        EXPECT_GE(viewertest::NearestTo(img, view, p, grey), 12) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_GE(viewertest::NearestTo(img, view, {-13, 0, -32}, Px{255, 0, 0, 255}), 100);
    EXPECT_GE(viewertest::NearestTo(img, view, {-32, 0, -13}, Px{0, 0, 255, 255}), 100);

    {
        viewertest::MenuDriver menu;
        ASSERT_TRUE(menu.enterPath({"Chara Viewer", "Lines Setting"}));
        menu.toLine(1);
        menu.tap(debug::IDGPad::kButtonRight);
        EXPECT_EQ(menu.line(1), "Show Lattice [ off ]");
        img = own();
        EXPECT_EQ(lattice(img), 0);
        EXPECT_EQ(axes(img), (std::array<bool, 3>{true, true, true}));
        menu.toLine(0);
        menu.tap(debug::IDGPad::kButtonRight);
        menu.toLine(1);
        menu.tap(debug::IDGPad::kButtonRight);
        EXPECT_EQ(menu.line(0), "Show Axis    [ off ]");
        EXPECT_EQ(menu.line(1), "Show Lattice [ on  ]");
        img = own();
        EXPECT_EQ(lattice(img), 7);
        EXPECT_EQ(axes(img), (std::array<bool, 3>{false, false, false}));
    }
    part.uninitialize();
}

}  // namespace
