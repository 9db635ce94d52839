/*
 * Draws cells and animation frames through the 2D renderer into a 480 by 320 GL frame and compares
 * the pixels read back with reference quads or single expected texels. The fixture loads one test
 * image into a proxy and binds it to the renderer; each test then parses a bank, draws between
 * begin and end, and reads the frame. Cell coordinates and sizes come out halved on the frame,
 * while translations count in whole frame pixels. Matrix stack, image table, clip band and skip
 * flag are shared state, so tests put back what they change or rely on the fixture's set-up and
 * tear-down.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/cell_render.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/math/angle.h"
#include "tests/platform/nitro/gfx2d/render_fixture.h"
#include "tests/support/gl_test_context.h"

namespace {

using fixture::Expected;
using fixture::OverBlack;
using fixture::RefQuad;
using fixture::Rgba;

using fixture::RgbDistance;

class CellRenderTest : public fixture::RenderTest {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base set-up returns only from that function, so the failure
        // has to be tested here before GL and the matrix stack are used.
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        Geo3dMatrixMode(1);
        Geo3dResetMatrixStack();
        png_ = fixture::BlockImagePng();
        Emu2dInitImageProxy(&image_);
        Emu2dLoadImageToProxy(ByteSpan(png_.data(), png_.size()), 0, 0, &image_, false);
        ASSERT_TRUE(Emu2dIsImageProxyLoaded(&image_));
        renderer_ = Emu2dRenderer{};
        Emu2dSetRendererImageProxy(&renderer_, &image_, nullptr);
        Emu2dSetRendererColor(&renderer_, 255, 255, 255, 255);
    }
    // Releases through the table rather than through image_, so textures are given back even when
    // a test has altered, copied or already released the proxy. It runs while the fixture's GL
    // context still exists.
    void TearDown() override { Emu2dReleaseImageTable(); }

    // The block is a local buffer that is gone when this returns, while tests draw from bank_
    // afterwards, so the parsed bank has to hold its own quads. A failed ASSERT here ends only
    // this helper, not the calling test.
    void Bank(const std::vector<std::vector<Quad2d>>& cells)
    {
        const auto block = gfx2dtool::WriteCellBank(cells);
        ASSERT_TRUE(Emu2dParseCellBank(ByteSpan(block.data(), block.size()), &bank_));
    }

    std::vector<u8> DrawCell(const Cell* cell)
    {
        gl_.BeginFrame();
        Emu2dBeginRendering(&renderer_);
        Emu2dDrawCell(cell);
        Emu2dEndRendering();
        return gl_.Read();
    }

    std::vector<u8> png_;
    Emu2dImageProxy image_;
    Emu2dRenderer renderer_;
    CellBank bank_;
};

TEST_F(CellRenderTest, CellQuadsAtHalfSizeWithMirrors)
{
    // Expected quads list the frame rectangle, then u, v and their extents. The first goes from
    // (100, 60) at 64 square to (50, 30) at 32 square, still showing 64 texels. Mirroring starts
    // at the far edge and runs back: u = 32 + 64 = 96 and v = 16 + 64 = 80, each with extent -64.
    Bank({{{100, 60, 64, 64, 0, 0, 0}, {300, 60, 64, 64, 32, 16, QUAD2D_MIRROR_H | QUAD2D_MIRROR_V}}});
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 0)),
                  {{50, 30, 32, 32, 0, 0, 64, 64}, {150, 30, 32, 32, 96, 80, -64, -64}});
}

TEST_F(CellRenderTest, MatrixTranslatesAndColourMultiplies)
{
    Bank({{{0, 0, 64, 32, 16, 16, 0}}});
    Emu2dSetRendererColor(&renderer_, 255, 128, 64, 255);
    gl_.BeginFrame();
    Emu2dBeginRendering(&renderer_);
    // The translation is not halved: (200, 100) is the frame position, while the 64 by 32 quad
    // shrinks to 32 by 16.
    Emu2dTranslate(IntToFixed(200), IntToFixed(100), 0);
    Emu2dDrawCell(Emu2dGetCell(&bank_, 0));
    Emu2dEndRendering();
    ExpectPicture(gl_.Read(), {{200, 100, 32, 16, 16, 16, 64, 32}}, {255, 128, 64, 255});
}

TEST_F(CellRenderTest, AnimationFrameKinds)
{
    Bank({{{0, 0, 32, 32, 32, 32, 0}}});
    gfx2dtool::AnimSequenceSpec t;
    t.kind = ANIM_FRAME_T;
    // The frame's offset adds to the caller's translation in frame pixels: 100 - 8 = 92 and 100 +
    // 4 = 104. The 32-texel quad is drawn 16 pixels wide.
    t.frames = {{1, 0, 0, 0, 0, -8, 4}};
    gfx2dtool::AnimSequenceSpec srt;
    srt.kind = ANIM_FRAME_SRT;
    srt.frames = {{1, 0, 0x4000, 2 * 4096, 4096, 10, 20}};  // a quarter turn, x scaled by 2
    const auto block = gfx2dtool::WriteAnimBank({t, srt});
    AnimBank anims;
    ASSERT_TRUE(Emu2dParseAnimBank(ByteSpan(block.data(), block.size()), &anims));

    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&anims, 0), &bank_);
    gl_.BeginFrame();
    Emu2dBeginRendering(&renderer_);
    Emu2dTranslate(IntToFixed(100), IntToFixed(100), 0);
    Emu2dDrawCellAnimation(&a);
    // The matrix is restored after the frame's transform.
    EXPECT_EQ(Geo3dCurrentMatrix()->m[3][0], IntToFixed(100));
    Emu2dEndRendering();
    ExpectPicture(gl_.Read(), {{92, 104, 16, 16, 32, 32, 32, 32}});

    // Scale (2, 1) then a quarter turn then (10, 20): the 16x16 cell becomes 32 wide, and the
    // turn maps x to y and y to -x (rows are the images of the axes).
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&anims, 1), &bank_);
    gl_.BeginFrame();
    Emu2dBeginRendering(&renderer_);
    Emu2dTranslate(IntToFixed(200), IntToFixed(100), 0);
    Emu2dDrawCellAnimation(&a);
    Emu2dEndRendering();
    const auto img = gl_.Read();
    // Cell pixel (cx, cy) lands at (200 + 10 - cy, 100 + 20 + 2 * cx).
    for (int cy = 2; cy < 14; cy += 4)
        for (int cx = 2; cx < 14; cx += 4) {
            // Cell row cy covers the column that ends at 210 - cy, so the pixel index is one less.
            // For cx = 2 and cy = 6 this gives pixel (203, 124), which must show texel (37, 45):
            // 32 plus twice the cell coordinate plus 1. Starting at 2 and stopping before 14 keeps
            // the samples off the cell's edges.
            const int px = 210 - cy - 1, py = 120 + 2 * cx;
            const Rgba expected = OverBlack(fixture::TexelColour(32 + 2 * cx + 1, 32 + 2 * cy + 1), {255, 255, 255, 255});
            EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), expected), 3) << cx << "," << cy;
        }
}

TEST_F(CellRenderTest, BandsAndWindowClip)
{
    Bank({{{0, 0, 128, 96, 0, 0, 0}}});
    // Vertical band rows 40..59 of the frame, scrolled by 10.
    Emu2dSetClipBandV(40, 20, 10);
    // In this test the flag makes the renderer honour the clip band and does not mirror: column 30
    // shows texel 41, that is (30 - 10) * 2 + 1, as an unmirrored cell would.
    Emu2dSetRendererFlipH(&renderer_, true);
    gl_.BeginFrame();
    Emu2dBeginRendering(&renderer_);
    Emu2dTranslate(IntToFixed(10), IntToFixed(30), 0);
    Emu2dDrawCell(Emu2dGetCell(&bank_, 0));
    Emu2dEndRendering();
    auto img = gl_.Read();
    // The cell is 48 rows high and starts at 30 - 10 = 20, so it reaches rows 20 to 67. The band
    // lies wholly inside that, which means the dark rows just above 40 and from 60 on come from
    // clipping, not from the cell's own edge.
    for (int y = 0; y < 320; ++y) {
        const bool lit = RgbDistance(GlTestContext::At(img, 480, 30, y), {0, 0, 0, 255}) > 0;
        EXPECT_EQ(lit, y >= 40 && y < 60) << y;
    }
    // The scroll moved the cell up by 10: frame row 40 shows image row (40 - 20) * 2.
    EXPECT_LE(RgbDistance(GlTestContext::At(img, 480, 30, 45), OverBlack(fixture::TexelColour(41, 51), {255, 255, 255, 255})), 3);
    // The band stays set, but with the flag off it no longer applies: row 30, above the band, is
    // expected to be lit below. The window is thus tested alone.
    Emu2dSetRendererFlipH(&renderer_, false);

    // Window 0: the cell shows only inside it.
    Main2dSetWindow0Position(0, 0, 32, 24);  // frame 0..59 x 0..39
    // Window units are 256 by 192 for the whole frame, so 32 by 24 becomes 60 by 40 pixels. The
    // cell covers columns 10 to 73 and rows 10 to 57; the samples at (65, 30) and (30, 45) lie on
    // the cell but outside the window, one on each axis.
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    gl_.BeginFrame();
    Emu2dBeginRendering(&renderer_);
    Emu2dTranslate(IntToFixed(10), IntToFixed(10), 0);
    Emu2dDrawCell(Emu2dGetCell(&bank_, 0));
    Emu2dEndRendering();
    img = gl_.Read();
    EXPECT_GT(RgbDistance(GlTestContext::At(img, 480, 30, 30), {0, 0, 0, 255}), 0);
    EXPECT_EQ(RgbDistance(GlTestContext::At(img, 480, 65, 30), {0, 0, 0, 255}), 0);
    EXPECT_EQ(RgbDistance(GlTestContext::At(img, 480, 30, 45), {0, 0, 0, 255}), 0);
}

TEST_F(CellRenderTest, NothingDrawnWithoutImageCellOrOnSkippedFrames)
{
    Bank({{{0, 0, 64, 64, 0, 0, 0}}, {}});
    ExpectPicture(DrawCell(nullptr), {});
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 1)), {});
    OS_SetSkipDraw(1);
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 0)), {});
    // The skip flag is global. Left on, it would make the next check pass for the wrong reason and
    // blank the tests that follow.
    OS_SetSkipDraw(0);
    image_.kind = 1;
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 0)), {});
}

TEST_F(CellRenderTest, ImageProxiesAndTable)
{
    EXPECT_EQ(image_.kind, kEmu2dImageKindPng);
    EXPECT_EQ(image_.width, 128);
    EXPECT_EQ(image_.height, 128) << "padded to a power of two";
    // Copied now because releasing the proxy clears its entry, and the slot number is needed
    // afterwards to show that the texture is gone.
    const u32 slot = image_.entry->slot;
    EXPECT_NE(TexCacheGetSlot(slot), nullptr);
    // The inverse uses the padded height, since texel positions are divided by the size of the
    // texture, not of the picture in it.
    EXPECT_FLOAT_EQ(image_.entry->invHeight, 1.0f / 128);

    Emu2dPaletteProxy palette;
    Emu2dInitPaletteProxy(&palette);
    Emu2dSetImageProxyPalette(&image_, &palette);
    EXPECT_EQ(image_.palette, &palette);

    // Data that is not a PNG is ignored; a proxy that never loaded is left as it is.
    Emu2dImageProxy other;
    Emu2dInitImageProxy(&other);
    const u8 junk[16] = {1, 2, 3};
    Emu2dLoadImageToProxy(ByteSpan(junk, sizeof junk), 0, 0, &other, true);
    EXPECT_EQ(other.kind, 0u);
    // A marker value: releasing a proxy that holds no image must return early, without resetting
    // its fields.
    other.width = 77;
    Emu2dReleaseImageProxy(&other);
    EXPECT_EQ(other.width, 77);

    Emu2dReleaseImageProxy(&image_);
    EXPECT_FALSE(Emu2dIsImageProxyLoaded(&image_));
    EXPECT_EQ(TexCacheGetSlot(slot), nullptr);
    // Slot 0 marks a free entry, so this shows that the failed load did not leave one occupied.
    for (int i = 0; i < kEmu2dImageTableSize; ++i) EXPECT_EQ(Emu2dGetImageEntry(i)->slot, 0u);
}

// A copy of a proxy outlives its image: once the entry is given back, or taken by the next
// image loaded, the copy is no longer loaded, draws nothing and cannot release the newcomer.
TEST_F(CellRenderTest, AStaleCopyOfAProxyNeitherDrawsNorReleasesTheEntrysNextImage)
{
    Bank({{{100, 60, 64, 64, 0, 0, 0}}});
    // Two copies are needed: releasing stale later clears its entry pointer, while this one keeps
    // the old pointer to compare with the next image's entry.
    const Emu2dImageProxy copy = image_;
    Emu2dImageProxy stale = copy;
    EXPECT_TRUE(Emu2dIsImageProxyLoaded(&stale));
    EXPECT_EQ(Emu2dImageTableCount(), 1);

    Emu2dReleaseImageProxy(&image_);
    EXPECT_EQ(Emu2dImageTableCount(), 0);
    Emu2dImageProxy next;
    Emu2dInitImageProxy(&next);
    // The new image lands in the same entry, so an equal pointer cannot prove that a proxy is
    // current; the loaded check has to tell the two loads apart.
    Emu2dLoadImageToProxy(ByteSpan(png_.data(), png_.size()), 0, 0, &next, false);
    ASSERT_EQ(next.entry, copy.entry) << "the freed entry is the first free one";
    EXPECT_FALSE(Emu2dIsImageProxyLoaded(&stale));
    Emu2dSetRendererImageProxy(&renderer_, &stale, nullptr);
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 0)), {});

    // Releasing a stale proxy resets that proxy only. The count stays 1 and the newcomer's texture
    // slot stays valid.
    Emu2dReleaseImageProxy(&stale);
    EXPECT_EQ(stale.entry, nullptr) << "the stale proxy is cleared";
    EXPECT_TRUE(Emu2dIsImageProxyLoaded(&next));
    EXPECT_NE(TexCacheGetSlot(next.entry->slot), nullptr);
    EXPECT_EQ(Emu2dImageTableCount(), 1);
    Emu2dSetRendererImageProxy(&renderer_, &next, nullptr);
    ExpectPicture(DrawCell(Emu2dGetCell(&bank_, 0)), {{50, 30, 32, 32, 0, 0, 64, 64}});

    // Clearing the whole table leaves every proxy stale.
    Emu2dReleaseImageTable();
    EXPECT_FALSE(Emu2dIsImageProxyLoaded(&next));
    EXPECT_EQ(Emu2dImageTableCount(), 0);
}

TEST_F(CellRenderTest, MatrixStackLimits)
{
    // The pushes run in the death test's child process, so the parent's stack is still as SetUp
    // left it and the single pop below starts from an empty stack.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 32; ++i) Emu2dPushMtx();
        },
        ::testing::ExitedWithCode(1), "Failed assertion pStack < &stack\\[LENGTH\\(stack\\)\\]");
    EXPECT_EXIT(Emu2dPopMtx(), ::testing::ExitedWithCode(1), "Failed assertion pStack >= stack");
}

TEST(CellRenderDeathTest, NullProxyIsFatal)
{
    EXPECT_EXIT(Emu2dSetImageProxyPalette(nullptr, nullptr), ::testing::ExitedWithCode(1), "Pointer must not be NULL");
}

}  // namespace

namespace {

// The context and images are created inside the child process. No proxy is released and loading
// the same PNG again still takes a new entry, so the load after the last free entry ends the
// process.
TEST(ImageTableDeathTest, A65thImageIsFatal)
{
    EXPECT_EXIT(
        {
            GlTestContext gl(16, 16);
            const auto png = gfx2dtool::WritePng(8, 8, std::vector<u8>(8 * 8 * 4, 255));
            static Emu2dImageProxy proxies[kEmu2dImageTableSize + 1];
            for (auto& p : proxies) {
                Emu2dInitImageProxy(&p);
                Emu2dLoadImageToProxy(ByteSpan(png.data(), png.size()), 0, 0, &p, true);
            }
        },
        ::testing::ExitedWithCode(1), "image table full");
}

}  // namespace
