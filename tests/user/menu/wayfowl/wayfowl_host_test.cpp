// The wayfowl host started on the menu archives: the sprites it hands to the layout and the
// widget manager, the bridge run to the page, and the end that lets everything go.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/menu/window_fixture.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/matrix.h"
#include "tools/msd/msd_writer.h"
#include "tools/xbn/xbn_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"
#include "user/menu/wayfowl_menu_host.h"

namespace {

class Page : public menu::WayfowlMenuSubState {
public:
    int attached = 0, entered = 0, ticks = 0, updates = 0;
    void attach() override { ++attached; }
    void enter() override { ++entered; }
    void tick() override { ++ticks; }
    void update() override { ++updates; }
};

class HostTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The character manager's shadow models.
        orvtool::SampleTree sample(tree_->root());
        orvtool::AddStagingSample(sample);
        sample.finish();
        ASSERT_TRUE(sample.ok()) << sample.error();
        FS_ReleaseFileCache();
        tree_->put("MENU.dat", menutool::WriteMenuArchive());
        tree_->put("morvo_menu.msd", msdtool::WriteMsd({{1, {u"Menu"}}}));
        menuOpenResources(menuGetResources());
    }
    void TearDown() override
    {
        menuReleaseResources(menuGetResources());
        WindowTest::TearDown();
    }
};

TEST_F(HostTest, StartRunsTheBridgeToThePageAndEndLetsGo)
{
    menu::WayfowlMenuHost host;
    Page page;
    host.start(&page);
    EXPECT_EQ(page.attached, 1);
    EXPECT_EQ(page.entered, 1);
    EXPECT_EQ(host.current, &host.bridge);
    ASSERT_NE(host.wallpaper, nullptr);
    EXPECT_TRUE(host.wallpaper->isHidden());
    EXPECT_TRUE(host.spriteA.isLoaded());
    EXPECT_TRUE(host.spriteC.isLoaded()) << "the host sprite of ./MENU.dat";
    EXPECT_TRUE(host.spriteF.isLoaded());
    int frames = 0;
    for (; frames < 40 && host.current != &page; ++frames) {
        DGSFadeUpdate();
        host.frameStep();
    }
    EXPECT_EQ(host.current, &page);
    // Nothing was dark: the fade is started, seen done the next frame, five frames of rest,
    // and one that finds no performance; the page ticks on every one.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(page.ticks, frames);
    EXPECT_EQ(page.updates, 0);
    const s16 x = host.wallpaper->x;
    host.frameStep();
    EXPECT_EQ(page.updates, 1);
    EXPECT_EQ(host.wallpaper->x, static_cast<s16>((x + host.wallpaper->dx) & 127));
    host.setWallpaperVisible(true);
    EXPECT_FALSE(host.wallpaper->isHidden());
    host.end();
    EXPECT_EQ(host.wallpaper, nullptr);
    EXPECT_EQ(host.current, nullptr);
    EXPECT_LT(sys2d::Manager::instance().indexOfSprite(&host.spriteA), 0);
}

TEST_F(HostTest, APerformanceSlidesTheFramePictureInAndLeavesItAsAFreeLayer)
{
    const xbntool::Element unit = xbntool::Element::Node("unit", {
        xbntool::Element::Str("name", "title"),
        xbntool::Element::Node("performance", {xbntool::Element::Node("moving", {
            xbntool::Element::Str("name", "logo"),
            xbntool::Element::Node("from", {xbntool::Element::Int("x", 0), xbntool::Element::Int("y", -48)}),
            xbntool::Element::Node("to", {xbntool::Element::Int("x", 0), xbntool::Element::Int("y", 0)}),
            xbntool::Element::Int("steps", 8)})}),
    });
    const std::vector<u8> image = xbntool::WriteXbn(xbntool::Element::Node("layout", {unit}));
    layout::Layout& l = layout::Layout::instance();
    ASSERT_TRUE(l.loadDocumentImage(image.data(), static_cast<u32>(image.size())));
    menu::WayfowlMenuHost host;
    Page page;
    host.start(&page);
    ASSERT_TRUE(l.open("title", nullptr));  // as the page's attach would
    for (int i = 0; i < 8; ++i) host.frameStep();  // fade started, seen done, five of rest, move started
    ASSERT_EQ(host.bridge.state, menu::WMSBridge::kPerform);
    EXPECT_EQ(host.bridge.movingY, -48);
    ASSERT_EQ(host.bridge.frameSlot, menu::kFrameLayerSlot);
    const Emu2dBgLayer* shown = Emu2dGetBgLayer(menu::kFrameLayerSlot);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->bg, 5u) << "the lower screen's BG1";
    EXPECT_EQ(shown->quadCount, 1u);
    for (int i = 0; i < 8; ++i) host.frameStep();
    EXPECT_EQ(host.bridge.movingY, 0);
    host.frameStep();
    EXPECT_EQ(host.current, &page);
    ASSERT_GE(host.bridge.parkedSlot, 8);
    EXPECT_EQ(Emu2dGetBgLayer(host.bridge.parkedSlot)->bg, menu::kFrameParkOwner);
    EXPECT_EQ(Emu2dGetBgLayer(menu::kFrameLayerSlot)->quads, nullptr) << "the picture's own layer is let go";
    l.close();
    l.unloadAllDocuments();
    host.end();
    Emu2dReleaseAllBgScreens();
}

TEST_F(HostTest, CameraViewsKeepTheirEyeThroughEveryApply)
{
    struct View {
        u8 view;
        FixedVec3 eye;
    };
    constexpr s32 kFx = 4096;
    const View views[] = {{0, {0, 5 * kFx, 21 * kFx}}, {1, {3 * kFx, 4 * kFx, 22 * kFx}}};
    menu::WayfowlMenuHost host;
    for (const View& v : views) {
        host.setCameraView(v.view);
        // The pages apply the camera every frame; the view's eye must survive that.
        host.camera.apply();
        host.camera.apply();
        EXPECT_EQ(host.camera.position.x, v.eye.x) << int(v.view);
        EXPECT_EQ(host.camera.position.y, v.eye.y) << int(v.view);
        EXPECT_EQ(host.camera.position.z, v.eye.z) << int(v.view);
        // The look-at puts that eye at the origin of the camera's space.
        FixedVec3 seen{};
        Matrix43MultVec(&v.eye, Emu3dGlobalGetCameraMtx(), &seen);
        EXPECT_NEAR(seen.x, 0, 8) << int(v.view);
        EXPECT_NEAR(seen.y, 0, 8) << int(v.view);
        EXPECT_NEAR(seen.z, 0, 8) << int(v.view);
    }
    // A page moving the eye after the view keeps its own eye too.
    host.camera.setPositionXYZ(0, 60 * kFx, 196 * kFx);
    host.camera.apply();
    EXPECT_EQ(host.camera.position.z, 196 * kFx);
}

}  // namespace
