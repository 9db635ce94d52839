/*
 * Renders background layers through OpenGL and compares the 480 x 320 frame read back with
 * reference quads or single pixels. Load builds a cell bank, binds it to a layer record and gives
 * it the block image; Draw then renders one priority pass and returns the pixels. Quad positions
 * are in source pixels, halved and placed around the layer's centre. Layer records are global, so
 * the fixture releases them before and after each test.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/draw_stats.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "tests/platform/nitro/gfx2d/render_fixture.h"
#include "tests/support/gl_test_context.h"

namespace {

using fixture::Expected;
using fixture::OverBlack;
using fixture::RefQuad;
using fixture::Rgba;

using fixture::RgbDistance;

class BgRenderTest : public fixture::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // looked for before GL is used further.
        if (HasFatalFailure()) return;
        minChecked_ = 100;  // the layer tests draw large quads
        Emu2dReleaseAllBgScreens();
        png_ = fixture::BlockImagePng();
        ASSERT_FALSE(png_.empty());
    }
    void TearDown() override { Emu2dReleaseAllBgScreens(); }

    // Binds a screen of the given quads over the block image to record `slot`, BG `bg`.
    void Load(int slot, u32 bg, const std::vector<Quad2d>& quads, s32 cx = 240, s32 cy = 160)
    {
        const auto block = gfx2dtool::WriteCellBank({quads});
        ASSERT_TRUE(Emu2dParseCellBank(ByteSpan(block.data(), block.size()), &bank_));
        // A successful load returns the record's own number. A failed ASSERT here leaves Load but
        // not the calling test.
        ASSERT_EQ(Emu2dLoadBgScreenEx(slot, &bank_, bg, cx, cy), slot);
        Emu2dLoadBgCharacter(slot, ByteSpan(png_.data(), png_.size()));
        ASSERT_NE(Emu2dGetBgLayer(slot)->textureSlot, 0u);
    }

    // Renders a fresh frame with the layers of one priority and returns its pixels.
    std::vector<u8> Draw(u32 priority)
    {
        gl_.BeginFrame();
        Emu2dDrawBgLayers(priority);
        return gl_.Read();
    }

    std::vector<u8> png_;
    CellBank bank_;
};

// The whole image as one quad: x, y, width and height in source pixels (drawn at half size).
const Quad2d kWhole{-128, -96, 128, 96, 0, 0, 0};

TEST_F(BgRenderTest, LayerMatchesReference)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Load(0, 0, {kWhole});
    // From centre (240, 160): x = 240 - 128 / 2 = 176, y = 160 - 96 / 2 = 112, size 64 x 48,
    // showing all 128 x 96 texels.
    ExpectPicture(Draw(0), {{176, 112, 64, 48, 0, 0, 128, 96}});
    EXPECT_EQ(Emu2dGetBgLayer(0)->quadCount, 1u);
}

TEST_F(BgRenderTest, PriorityAndVisiblePlaneSelectThePass)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG1);
    Main2dSetBg1Priority(2);
    Load(0, 1, {kWhole});
    // The layer has priority 2, so the pass for priority 0 leaves the frame black.
    ExpectPicture(Draw(0), {});
    ExpectPicture(Draw(2), {{176, 112, 64, 48, 0, 0, 128, 96}});
    // The priority still matches below, but a hidden plane draws nothing.
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    ExpectPicture(Draw(2), {});
}

TEST_F(BgRenderTest, DrawStatsCountOneBindAndOneDrawPerLayer)
{
    GX_SetMainVisiblePlanes(static_cast<PlaneMask>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1));
    // Three quads in one layer must still cost a single draw call.
    Load(0, 0, {kWhole, kWhole, kWhole});
    Load(1, 1, {kWhole});
    Draw(0);  // the textures are made on their first bind
    gl_.BeginFrame();
    // The test takes differences, so whatever was counted earlier does not matter.
    const DrawStats before = ReadDrawStats();
    Emu2dDrawBgLayers(0);
    OS_FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    const DrawStats after = ReadDrawStats();
    // Two layers give two binds. The filled rectangle adds a draw call but no bind, hence three
    // draws.
    EXPECT_EQ(after.textureBinds - before.textureBinds, 2u);
    EXPECT_EQ(after.drawCalls - before.drawCalls, 3u);
}

TEST_F(BgRenderTest, SubEngineLayerFollowsSubSettings)
{
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG3);
    Sub2dSetBg3Priority(1);
    Sub2dSetBg3Offset(10, -20);
    // BG 7 is BG3 of the sub engine, so it follows the Sub2d settings. The offset is subtracted: x
    // = 176 - 10 = 166, y = 112 + 20 = 132.
    Load(3, 7, {kWhole});
    ExpectPicture(Draw(1), {{166, 132, 64, 48, 0, 0, 128, 96}});
}

TEST_F(BgRenderTest, ScrollGlobalOffsetCentreAndMirrors)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG2);
    Main2dSetBg2Offset(-30, 12);
    Emu2dSetGlobalOffset(5, 6);
    // Two halves of the image: left half mirrored across, right half mirrored up-down.
    Load(2, 2, {{0, 0, 64, 96, 0, 0, QUAD2D_MIRROR_H}, {80, 0, 64, 96, 64, 0, QUAD2D_MIRROR_V}}, 100, 50);
    // Both the BG's offset and the global one are subtracted from the centre, giving (125, 32).
    const float x0 = 100 + 30 - 5, y0 = 50 - 12 - 6;
    // A mirrored quad keeps its place and runs its texture backwards: from u = 64 with width -64,
    // or from v = 96 with height -96. The second quad's x of 80 becomes 40.
    ExpectPicture(Draw(0), {{x0, y0, 32, 48, 64, 0, -64, 96}, {x0 + 40, y0, 32, 48, 64, 96, 64, -96}});
}

TEST_F(BgRenderTest, BlendAndBrightnessChangeTheColour)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Load(0, 0, {kWhole});
    Main2dSetBlendAlpha(GX_PLANEMASK_BG0, 0, 8, 8);  // coefficient 15: alpha 255 * 15 / 31 = 123
    ExpectPicture(Draw(0), {{176, 112, 64, 48, 0, 0, 128, 96}}, {255, 255, 255, 123});
    // Clears the blend so its alpha does not carry over into the brightness checks.
    Main2dResetBlend();
    Main2dSetBlendBrightness(GX_PLANEMASK_BG0, -8);  // halfway to black: (8 * c + 0) / 16
    ExpectPicture(Draw(0), {{176, 112, 64, 48, 0, 0, 128, 96}}, {127, 127, 127, 255});
    // Towards white acts on the layer's colour, which multiplies the image: (8 * 100 + 255 * 8) / 16.
    Emu2dSetBgLayerColor(0, 100, 100, 100, 255);
    Main2dSetBlendBrightness(GX_PLANEMASK_BG0, 8);
    ExpectPicture(Draw(0), {{176, 112, 64, 48, 0, 0, 128, 96}}, {177, 177, 177, 255});
    // The layer goes back to its own colour of 100, which shows that the brightness applies to the
    // selected planes alone.
    Main2dSetBlendBrightness(GX_PLANEMASK_BG1, 16);  // another BG: no effect
    ExpectPicture(Draw(0), {{176, 112, 64, 48, 0, 0, 128, 96}}, {100, 100, 100, 255});
}

TEST_F(BgRenderTest, Window0ClipsLayersNotShownOutside)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Load(0, 0, {{0, 0, 128, 96, 0, 0, 0}}, 0, 0);
    // 128 x 96 halved and scaled by 7.5 is 480 x 360, enough to cover the frame, so any black
    // pixel comes from the window.
    Emu2dSetBgLayerScale(0, 7.5f);  // the image over the whole frame
    // Screen coordinates of 256 x 192 are stretched to the frame: 128 * 480 / 256 = 240 and 96 *
    // 320 / 192 = 160.
    Main2dSetWindow0Position(128, 96, 256, 192);    // the lower-right quarter of the screen
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    auto img = Draw(0);
    // Frame pixels of the window: x 240..479, y 160..319.
    EXPECT_EQ(RgbDistance(GlTestContext::At(img, 480, 100, 100), {0, 0, 0, 255}), 0);
    // One pixel left of the window, in a row the window covers, which pins down its left edge.
    EXPECT_EQ(RgbDistance(GlTestContext::At(img, 480, 239, 300), {0, 0, 0, 255}), 0);
    EXPECT_GT(GlTestContext::At(img, 480, 241, 161)[2] + GlTestContext::At(img, 480, 241, 161)[1], 0);
    // With BG0 also allowed outside the window, the same pixel at (100, 100) must now be lit.
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0, false);
    img = Draw(0);
    EXPECT_GT(int(GlTestContext::At(img, 480, 100, 100)[1]), 0) << "shown outside the window: not clipped";
}

TEST_F(BgRenderTest, CellMaskDrawsOnlyMarkedCells)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Load(0, 0, {kWhole});
    // 192 words are 768 bytes, one for each cell of a 32 x 24 grid, at row * 32 + column.
    u32 mask[192] = {};
    reinterpret_cast<u8*>(mask)[0] = 1;            // cell (0, 0)
    reinterpret_cast<u8*>(mask)[5 * 32 + 20] = 1;  // cell (20, 5)
    Emu2dLoadBgPalette(0, mask);
    ASSERT_NE(Emu2dGetBgLayer(0)->cellMask, nullptr);
    // 128 x 96 texels cut into 32 x 24 cells of 4 x 4 texels, drawn 2 x 2 pixels each.
    const auto img = Draw(0);
    int lit = 0;
    // Scans the whole frame, so a stray pixel anywhere fails the test.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            if (RgbDistance(GlTestContext::At(img, 480, x, y), {0, 0, 0, 255}) > 0) {
                ++lit;
                const bool cell0 = x >= 176 && x < 178 && y >= 112 && y < 114;
                // Cell (20, 5) starts at 176 + 20 * 2 = 216 and 112 + 5 * 2 = 122.
                const bool cell1 = x >= 216 && x < 218 && y >= 122 && y < 124;
                EXPECT_TRUE(cell0 || cell1) << x << "," << y;
            }
    // Two cells of 2 x 2 pixels.
    EXPECT_EQ(lit, 8);
    // The cell's first texel is (20 * 4, 5 * 4) = (80, 20); a distance of up to 3 allows for
    // rounding.
    EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, 216, 122), OverBlack(fixture::TexelColour(80, 20), {255, 255, 255, 255})), 3);

    std::memset(mask, 0, sizeof mask);
    // A mask of zeros hides the whole layer, whereas a layer with no mask draws in full.
    Emu2dLoadBgPalette(0, mask);
    ExpectPicture(Draw(0), {});
}

TEST_F(BgRenderTest, WideLayoutQuadsAreScaled)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    // x = -200 * 0.6 / 2 = -60 and y = -150 * 2/3 / 2 = -50 from the centre; the size is 38.4 x
    // 32. The texture rectangle is not scaled.
    Load(0, 0, {{-200, -150, 128, 96, 0, 0, QUAD2D_WIDE_LAYOUT}});
    // x and width by 0.6, y and height by 2/3, then halved.
    ExpectPicture(Draw(0), {{240 - 60, 160 - 50, 38.4f, 32, 0, 0, 128, 96}});
}

TEST_F(BgRenderTest, ManyQuadsAreDrawnInBatches)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    // 1100 quads of one block each (more than one batch of vertices), in a 44 x 25 grid.
    std::vector<Quad2d> quads;
    std::vector<RefQuad> refs;
    for (s16 i = 0; i < 1100; ++i) {
        const s16 col = i % 44, row = i / 44;
        // Cycles through the image's 8 x 6 blocks of 16 texels, so neighbouring quads differ.
        const s16 bx = col % 8, by = row % 6;
        // A step of 20 source pixels is 10 in the frame, and each quad covers 8, leaving gaps of
        // 2. The first lands at 240 - 480 / 2 = 0.
        quads.push_back({static_cast<s16>(-480 + col * 20), static_cast<s16>(-320 + row * 20), 16, 16,
                         static_cast<s16>(bx * 16), static_cast<s16>(by * 16), 0});
        refs.push_back({static_cast<float>(col * 10), static_cast<float>(row * 10), 8, 8, static_cast<float>(bx * 16),
                        static_cast<float>(by * 16), 16, 16});
    }
    Load(0, 0, quads);
    Emu2dResetVertexCount();
    const auto img = Draw(0);
    // Each quad adds 54 to the count, however the quads are split into batches.
    EXPECT_EQ(Emu2dGetVertexCount(), 1100u * 54);
    // Block interiors only (the reference leaves out texels near block edges: use the centre).
    for (const RefQuad& r : {refs.front(), refs[1023], refs[1024], refs.back()}) {
        // The middle of the 8 x 8 pixel quad. Quad 1023 is column 11, row 23, so it starts at
        // (110, 230) and is sampled at (114, 234), where texel (56, 88) is expected.
        const int px = static_cast<int>(r.x) + 4, py = static_cast<int>(r.y) + 4;
        const Rgba want = fixture::TexelColour(static_cast<u32>(r.u) + 8, static_cast<u32>(r.v) + 8);
        EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), want), 3) << px << "," << py;
    }
}

TEST_F(BgRenderTest, SkippedFramesDrawNothing)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    Load(0, 0, {kWhole});
    // The flag is global, so it must be cleared again below, for the second draw and for later
    // tests.
    OS_SetSkipDraw(1);
    Emu2dResetVertexCount();
    ExpectPicture(Draw(0), {});
    EXPECT_EQ(Emu2dGetVertexCount(), 0u);
    OS_SetSkipDraw(0);
    Draw(0);
    EXPECT_EQ(Emu2dGetVertexCount(), 54u);
}

TEST_F(BgRenderTest, RecordsAndRelease)
{
    const std::vector<Quad2d> quads = {kWhole};
    const auto block = gfx2dtool::WriteCellBank({quads});
    ASSERT_TRUE(Emu2dParseCellBank(ByteSpan(block.data(), block.size()), &bank_));
    // -1 takes the first of records 8-15 without quads.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(Emu2dLoadBgScreen(-1, &bank_, 4), i);
    // The loop filled all eight records, so none is left to hand out.
    EXPECT_EQ(Emu2dLoadBgScreen(-1, &bank_, 4), -1);
    // Reloading a record frees its quads and mask; the texture stays.
    Load(1, 1, {kWhole});
    const u32 tex = Emu2dGetBgLayer(1)->textureSlot;
    const s32 live = Emu2dGetLiveTextureCount();
    u32 mask[192] = {1};
    Emu2dLoadBgPalette(1, mask);
    // Load used centre 240, so a centreX of 0 below proves the record was rewritten.
    Emu2dLoadBgScreenEx(1, &bank_, 1, 0, 0);
    EXPECT_EQ(Emu2dGetBgLayer(1)->cellMask, nullptr);
    EXPECT_EQ(Emu2dGetBgLayer(1)->textureSlot, tex);
    EXPECT_EQ(Emu2dGetBgLayer(1)->centreX, 0);
    // Releases by BG number: records 8 to 15 are on BG 4 and go, while record 1 on BG 1 keeps its
    // texture.
    Emu2dReleaseBgScreens(4);
    EXPECT_EQ(Emu2dGetBgLayer(8)->quads, nullptr);
    EXPECT_EQ(Emu2dGetBgLayer(1)->textureSlot, tex);
    Emu2dReleaseBgScreens(1);
    EXPECT_EQ(Emu2dGetBgLayer(1)->textureSlot, 0u);
    EXPECT_EQ(TexCacheGetSlot(tex), nullptr);
    // Records 8 to 15 were never given an image, so just one texture disappears.
    EXPECT_EQ(Emu2dGetLiveTextureCount(), live - 1);
}

}  // namespace
