// Sprites, BG screens and quads drawn through the sprite manager and the 3D engine, read back
// and compared with pictures computed from the placements alone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_quad.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "tests/platform/nitro/gfx2d/render_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys2d/sys2d_fixture.h"

namespace {

using namespace sys2dtest;
using fixture::RefQuad;
using fixture::Rgba;

// One drawn layer of the reference: quads in drawing order, each modulated by its colour.
struct Layer {
    RefQuad quad;
    Rgba colour{255, 255, 255, 255};
};

// Every pixel: the topmost layer that may touch it decides; where that layer is certain, the
// colour must match; where no layer comes near, the pixel must be black.
void ExpectLayers(const std::vector<u8>& img, const std::vector<Layer>& layers, int minChecked = 100)
{
    int checked = 0, bad = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const Rgba got = GlTestContext::At(img, 480, x, y);
            const Layer* top = nullptr;
            for (const Layer& l : layers)
                if (fixture::Inside(l.quad, x, y, 1.0f)) top = &l;
            if (!top) {
                if (fixture::RgbDistance(got, {0, 0, 0, 255}) != 0 && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " should be black";
                continue;
            }
            const auto e = fixture::Expected(top->quad, x, y);
            if (!e) continue;
            ++checked;
            const Rgba want = fixture::OverBlack(*e, top->colour);
            if (fixture::RgbDistance(got, want) > 3 && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " got " << int(got[0]) << " " << int(got[1]) << " "
                              << int(got[2]) << " want " << int(want[0]) << " " << int(want[1]) << " " << int(want[2]);
        }
    EXPECT_EQ(bad, 0);
    if (!layers.empty()) {
        EXPECT_GT(checked, minChecked);
    }
}

// Cell 0 shows the image's top-left 64x64 texels, cell 1 the 64x64 to its right; both centred
// on the sprite's position and drawn at half size.
const std::vector<std::vector<Quad2d>> kSpriteCells = {{{-32, -32, 64, 64, 0, 0, 0}}, {{-32, -32, 64, 64, 64, 0, 0}}};

RefQuad At(s32 x, s32 y, u32 cell) { return RefQuad{x - 16.0f, y - 16.0f, 32, 32, cell * 64.0f, 0, 64, 64}; }

class Sys2dRenderTest : public Sys2dTest {
protected:
    void SetUp() override
    {
        Sys2dTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        mgr().initialize(false);
        put("spr.NCGR", fixture::BlockImagePng());
        put("spr.NCER", Ncer(kSpriteCells));
    }
    void TearDown() override
    {
        mgr().initialize(false);  // releases the images and BG layers
        Sys2dTest::TearDown();
    }
    static sys2d::Manager& mgr() { return sys2d::Manager::instance(); }

    std::unique_ptr<sys2d::Cell> sprite(s32 x, s32 y, u32 cell, u8 bgPriority = 0, s32 priority = 0x100000)
    {
        auto c = std::make_unique<sys2d::Cell>();
        c->loadByName(sys2d::DS2D_OBJ_PLANE_MAIN2D, "spr");
        EXPECT_TRUE(c->isLoaded());
        c->setCell(cell);
        c->position[0] = x * 4096;
        c->position[1] = y * 4096;
        c->bgPriority = bgPriority;
        c->priority = priority;
        EXPECT_TRUE(mgr().addSprite(c.get()));
        return c;
    }

    std::vector<u8> frame()
    {
        gl_.BeginFrame();
        mgr().draw(0);
        return gl_.Read();
    }

    GlTestContext gl_;
};

TEST_F(Sys2dRenderTest, SpritesDrawAtTheirPositionsWithColourAndAlpha)
{
    auto a = sprite(100, 100, 0);
    auto b = sprite(300, 200, 1);
    b->color = 0x2080FF;  // red 255, green 128, blue 32
    auto c = sprite(400, 60, 0);
    c->alpha = 15;  // 15 * 255 / 31 = 123
    ExpectLayers(frame(), {{At(100, 100, 0)}, {At(300, 200, 1), {255, 128, 32, 255}}, {At(400, 60, 0), {255, 255, 255, 123}}});
    const u32 step = (a->character.szByte() + 15u) & ~15u;
    EXPECT_EQ(mgr().planeRecord(1).charOffset, 3u * step) << "each image advances the plane's character offset";
}

TEST_F(Sys2dRenderTest, LaterAndHigherLayersCoverEarlierOnes)
{
    // Same BG priority: the larger priority draws first (further back).
    auto back = sprite(120, 120, 0, 1, 0x200000);
    auto front = sprite(130, 130, 1, 1, 0x100000);
    // BG priority 0 draws after BG priority 1 whatever the sprite priorities.
    auto over = sprite(330, 160, 0, 0, 0x300000);
    auto under = sprite(340, 170, 1, 1, 0x000010);
    ExpectLayers(frame(), {{At(120, 120, 0)}, {At(130, 130, 1)}, {At(340, 170, 1)}, {At(330, 160, 0)}});
}

TEST_F(Sys2dRenderTest, HiddenFlatAndOutOfRangeSpritesDrawNothing)
{
    auto hidden = sprite(100, 100, 0);
    hidden->flags |= sys2d::SPRITE_HIDDEN;
    auto flat = sprite(200, 100, 0);
    flat->scale[0] = 0;
    auto deep = sprite(300, 100, 0, 4);
    sys2d::Cell unloaded;  // no plane yet
    mgr().addSprite(&unloaded);
    EXPECT_FALSE(mgr().drawSprite(hidden.get()));
    EXPECT_FALSE(mgr().drawSprite(&unloaded));
    ExpectLayers(frame(), {});
    mgr().removeSprite(&unloaded);
}

TEST_F(Sys2dRenderTest, RotationAndScaleTurnAboutThePosition)
{
    auto turned = sprite(120, 160, 0);
    turned->rotation = 0x8000;  // half a turn: the picture upside down and mirrored
    auto big = sprite(330, 160, 0);
    big->scale[0] = 2 * 4096;
    big->scale[1] = 2 * 4096;
    ExpectLayers(frame(), {{RefQuad{104, 144, 32, 32, 64, 64, -64, -64}}, {RefQuad{298, 128, 64, 64, 0, 0, 64, 64}}});
}

TEST_F(Sys2dRenderTest, AnimatedSpriteShowsTheCurrentFrameUnlessACellIsFixed)
{
    auto still = sprite(240, 160, 0);
    EXPECT_EQ(still->animation.view(), nullptr) << "no animation file: a still sprite";
    mgr().removeSprite(still.get());
    put("spr.NANR", Nanr({TwoFrames(0, 1, 1)}));
    auto anim = std::make_unique<sys2d::Cell>();
    anim->loadByName(sys2d::DS2D_OBJ_PLANE_MAIN2D, "spr");
    anim->position[0] = 100 * 4096;
    anim->position[1] = 100 * 4096;
    mgr().addSprite(anim.get());
    ExpectLayers(frame(), {{At(100, 100, 0)}});
    mgr().update();
    mgr().update();  // past the first frame's duration
    ExpectLayers(frame(), {{At(100, 100, 1)}});
    anim->setCell(0);
    ExpectLayers(frame(), {{At(100, 100, 0)}});
}

TEST_F(Sys2dRenderTest, ThreeDimensionalSpriteDrawsItsBitmap)
{
    put("s3d.NCBR", fixture::BlockImagePng());
    put("s3d.NCER", Ncer(kSpriteCells));
    sys2d::Sprite3d s;
    s.loadByName(sys2d::DS2D_OBJ_PLANE_MAIN3D, "s3d");
    EXPECT_TRUE(s.isLoaded());
    s.position[0] = 200 * 4096;
    s.position[1] = 80 * 4096;
    mgr().addSprite(&s);
    ExpectLayers(frame(), {{At(200, 80, 0)}});

    sys2d::Sprite3d copy(s);
    EXPECT_FALSE(copy.isLoaded()) << "a copy holds no texture";
    copy.position[0] = 300 * 4096;
    mgr().addSprite(&copy);
    ExpectLayers(frame(), {{At(200, 80, 0)}, {At(300, 80, 0)}});
    mgr().clearSprites();
    s.release();
    copy.release();
}

// New data handed to a loaded 3D sprite: the bitmap goes into the texture it already has and
// the new cells take over.
TEST_F(Sys2dRenderTest, ThreeDimensionalSpriteTakesNewDataInPlace)
{
    const Bytes flat(fixture::kImageW * fixture::kImageH * 4, 90);
    put("flat.NCBR", gfx2dtool::WritePng(fixture::kImageW, fixture::kImageH, flat));
    put("flat.NCER", Ncer({{{-8, -8, 16, 16, 0, 0, 0}}}));
    sys2d::Sprite3d s;
    s.loadByName(sys2d::DS2D_OBJ_PLANE_MAIN3D, "flat");
    ASSERT_TRUE(s.isLoaded());
    const int images = Emu2dImageTableCount();
    s.position[0] = 120 * 4096;
    s.position[1] = 200 * 4096;
    mgr().addSprite(&s);

    Bytes bitmap = fixture::BlockImagePng();
    Bytes cells = Ncer(kSpriteCells);
    s.setData(Registered(cells), nullptr, Registered(bitmap), nullptr);
    EXPECT_EQ(Emu2dImageTableCount(), images) << "the new bitmap reuses the sprite's texture";
    EXPECT_TRUE(s.isLoaded());
    ExpectLayers(frame(), {{At(120, 200, 0)}});
    EXPECT_EQ(sys2d::NCDataRegistry::refCount(bitmap.data()), 2u) << "the sprite holds the bitmap too";

    mgr().clearSprites();
    s.release();
    EXPECT_EQ(sys2d::NCDataRegistry::refCount(bitmap.data()), 1u);
}

TEST_F(Sys2dRenderTest, BgScreenInterleavesWithSpritesByPriority)
{
    // The whole image as one quad of a screen centred in the frame: 64 x 48 at (176, 112).
    put("back.NSCR", NscrWithCells({{{-128, -96, 128, 96, 0, 0, 0}}}));
    put("back.NCGR", fixture::BlockImagePng());
    sys2d::BgScreen bg;
    bg.load("back");
    bg.setup(1, 0, 0, false);
    Main2dSetBg1Priority(1);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG1);
    auto behind = sprite(200, 130, 1, 2);  // drawn before the BG
    auto above = sprite(236, 150, 1, 1);   // same BG priority: after the layer
    const RefQuad screen{176, 112, 64, 48, 0, 0, 128, 96};
    ExpectLayers(frame(), {{At(200, 130, 1)}, {screen}, {At(236, 150, 1)}});

    bg.setVisible(false);
    ExpectLayers(frame(), {{At(200, 130, 1)}, {At(236, 150, 1)}});
    bg.release();
}

class QuadRenderTest : public Sys2dRenderTest {
protected:
    std::vector<u8> drawQuad(sys2d::PrimitiveQuadDraw& q)
    {
        gl_.BeginFrame();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Set3dDrawEnabled(true);
        q.draw();
        return gl_.Read();
    }
};

TEST_F(QuadRenderTest, FullQuadCoversTheFrameWithItsAlpha)
{
    sys2d::PrimitiveQuadDraw q;
    const s16 tl[2] = {0, 0}, br[2] = {256, 192};
    q.setRect(tl, br);
    q.alpha = 15;
    const auto img = drawQuad(q);
    for (int y = 0; y < 320; y += 7)
        for (int x = 0; x < 480; x += 7)
            ASSERT_LE(fixture::RgbDistance(GlTestContext::At(img, 480, x, y), {123, 123, 123, 255}), 2) << x << "," << y;
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u) << "the matrix is popped";
}

TEST_F(QuadRenderTest, CornerColoursLandOnTheirCorners)
{
    sys2d::PrimitiveQuadDraw q;
    const s16 tl[2] = {32, 40}, br[2] = {96, 104};
    q.setRect(tl, br);
    q.setColors(0x001F, 0x03E0, 0x7C00, 0x7FFF);  // red, green, blue, white
    const auto img = drawQuad(q);
    // The single-screen space fills the frame's width (x 1.875) and keeps its aspect: y is
    // centred, so DS y 10.67 lands on frame row 0. The rectangle: x 60-180, y 55-175.
    const auto px = [&](int x, int y) { return GlTestContext::At(img, 480, x, y); };
    EXPECT_LE(fixture::RgbDistance(px(62, 57), {255, 0, 0, 255}), 16);
    EXPECT_LE(fixture::RgbDistance(px(177, 57), {0, 255, 0, 255}), 16);
    EXPECT_LE(fixture::RgbDistance(px(62, 172), {0, 0, 255, 255}), 16);
    EXPECT_LE(fixture::RgbDistance(px(177, 172), {255, 255, 255, 255}), 16);
    for (auto [x, y] : {std::pair{57, 100}, {183, 100}, {120, 52}, {120, 178}, {10, 10}, {400, 300}})
        EXPECT_EQ(fixture::RgbDistance(px(x, y), {0, 0, 0, 255}), 0) << x << "," << y;
}

}  // namespace
