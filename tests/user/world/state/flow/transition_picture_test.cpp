// The map jump's mosaic drawn offscreen: a picture on the main screen's BG3, read back while
// the window closes in; inside the window the picture shows, outside it nothing. The window's
// edges at the ninth closing frame (8 × 8 units in from the sides, 6 × 8 from the top and the
// bottom of the 256 × 192 screen) are worked out here from those steps.
#include <gtest/gtest.h>

#include <array>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/navimap/navimap_writer.h"
#include "user/world/state/user/flow/encount_states.h"
#include "user/world/state/user/flow/map_jump_states.h"

namespace {

constexpr std::array<u8, 4> kPicture{40, 160, 220, 255};
constexpr std::array<u8, 4> kBlack{0, 0, 0, 255};

class TransitionPictureTest : public flowtest::FlowTestT<orvtest::ScratchDataTreeTest> {
protected:
    void SetUp() override
    {
        FlowTestT::SetUp();
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Emu2dReleaseAllBgScreens();
    }
    void TearDown() override
    {
        Emu2dReleaseAllBgScreens();
        FlowTestT::TearDown();
    }
    std::vector<u8> draw()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        for (s32 p = 3; p >= 0; --p) Emu2dDrawBgLayers(static_cast<u32>(p));
        return gl.Read();
    }
};

TEST_F(TransitionPictureTest, TheMosaicWindowClosesInOnThePicture)
{
    // The picture covers x 112..368 and y 66..258 of the 480 × 320 frame.
    const orvtool::NaviPicture picture = orvtool::MakeNaviPicture(kPicture[0], kPicture[1], kPicture[2]);
    put("pic.NSCR", picture.screen);
    put("pic.NCGR", picture.character);
    sys2d::BgScreen bg;
    bg.loadFiles("pic.NSCR", "pic.NCGR", nullptr);
    bg.setupDefault(3, false);
    const std::vector<u8> before = draw();
    EXPECT_LE(RgbDistance(GlTestContext::At(before, 480, 116, 150), kPicture), 3);

    auto* direction = static_cast<world::WSMapJumpDirection*>(state("world mapjump direction"));
    direction->wsClearFlags();
    direction->wsInitialize(&root_);
    int frames = 0;
    while (!(direction->mosaic().phase() == 1 && direction->mosaic().frame() == 9) && frames < 40) {
        direction->wsProcess(&root_);
        ++frames;
    }
    ASSERT_EQ(frames, 5 + 9);
    // Window (64, 48)..(191, 144) of the 256 × 192 screen: x 120..358, y 80..240 of the frame.
    const std::vector<u8> img = draw();
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {{116, 150, false}, {125, 150, true},  {353, 150, true}, {363, 150, false},
                            {200, 75, false},  {200, 85, true},   {200, 235, true}, {200, 245, false},
                            {240, 160, true},  {130, 250, false}};
    for (const Probe& p : probes)
        EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, p.x, p.y), p.inside ? kPicture : kBlack), 3)
            << p.x << "," << p.y;

    // At the end the window is gone and the main screen is dark.
    while (!direction->wsIsFinished() && frames < 40) {
        direction->wsProcess(&root_);
        ++frames;
    }
    EXPECT_EQ(frames, 5 + 16);
    EXPECT_EQ(GX_GetMainBrightness(), -16);
    direction->wsFinalize(&root_);
    bg.release();
}

// The encounter's blur-rotate: once it turns, only BG3 is shown, blended with coefficient
// 6/16 over the layer behind it (here nothing: black), so the field fades under the
// whitening screen.
TEST_F(TransitionPictureTest, TheBlurRotateShowsOnlyTheBlendedBackground)
{
    constexpr std::array<u8, 4> kOther{220, 200, 30, 255};
    const orvtool::NaviPicture back = orvtool::MakeNaviPicture(kPicture[0], kPicture[1], kPicture[2]);
    const orvtool::NaviPicture front = orvtool::MakeNaviPicture(kOther[0], kOther[1], kOther[2]);
    put("back.NSCR", back.screen);
    put("back.NCGR", back.character);
    put("front.NSCR", front.screen);
    put("front.NCGR", front.character);
    sys2d::BgScreen bg3, bg0;
    bg3.loadFiles("back.NSCR", "back.NCGR", nullptr);
    bg3.setupDefault(3, false);
    bg0.loadFiles("front.NSCR", "front.NCGR", nullptr);
    bg0.setupDefault(0, false);
    const std::vector<u8> before = draw();
    EXPECT_LE(RgbDistance(GlTestContext::At(before, 480, 240, 160), kOther), 3);

    auto* opening = static_cast<world::WSEncountDirection2*>(state("world encount2"));
    opening->wsClearFlags();
    opening->wsInitialize(&root_);
    for (int i = 0; i < 5 + 10; ++i) opening->wsProcess(&root_);
    ASSERT_EQ(opening->blur().phase(), 1u);
    const std::vector<u8> img = draw();
    const std::array<u8, 4> blended{static_cast<u8>(kPicture[0] * 6 / 16), static_cast<u8>(kPicture[1] * 6 / 16),
                                     static_cast<u8>(kPicture[2] * 6 / 16), 255};
    for (const auto& p : {std::array<int, 2>{240, 160}, std::array<int, 2>{130, 80}, std::array<int, 2>{350, 240}})
    {
        const auto got = GlTestContext::At(img, 480, p[0], p[1]);
        EXPECT_LE(RgbDistance(got, blended), 5) << p[0] << "," << p[1] << " got " << int(got[0]) << " " << int(got[1])
                                                << " " << int(got[2]);
    }
    EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, 60, 160), kBlack), 3);  // beside the picture
    opening->wsFinalize(&root_);
    bg3.release();
    bg0.release();
}

}  // namespace
