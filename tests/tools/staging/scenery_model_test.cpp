// The scenery writer's models as the 3D reader takes them: the header counts the faces written,
// the height probe finds each solid's top, the paths and the marks where they were put, and the
// textures decode to the palette colours of the texels the writer chose.
#include "tools/staging/scenery_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "platform/nitro/gfx3d/model_walker.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"

namespace {

using namespace stagetool;

constexpr s32 kOne = 4096;
constexpr s32 kFar = 100 * kOne;  // the probe looks down from this height

// A model file opened by the reader from an NMDP.
struct Opened {
    explicit Opened(std::vector<u8> nmdp) : bytes(std::move(nmdp))
    {
        const ByteSpan res = ds::sys3d::nmdp::Resource(ByteSpan(bytes.data(), bytes.size()));
        file = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "scenery");
        if (file) model = Emu3dGetMdlByIdx(file, 0);
    }
    ~Opened()
    {
        if (file) Emu3dCloseFile(file);
    }
    // The highest surface over (x, z), as the walker's height probe finds it.
    s32 heightAt(s32 x, s32 z)
    {
        Geo3dResetState();
        Emu3dGlobalReset();
        Set3dDrawEnabled(true);
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Geo3dIdentity();
        Geo3dTranslate(-x, -kFar, -z);
        RenderObj obj;
        Emu3dRenderObjInit(&obj, model);
        s32 h = -2 * kFar;
        Emu3dProbeModelHeight(&obj, &h);
        return h + kFar;
    }
    u16 info16(u32 at) const
    {
        u16 v = 0;
        Emu3dGetMdlInfo(model).readU16(at, v);
        return v;
    }
    std::vector<u8> bytes;
    G3dFile* file = nullptr;
    G3dModel model;
};

// Reaches beyond 8 units, so the positions are written at a coarser scale: every value below
// is a multiple of it (1/256 unit at 64 units).
SceneryDesc Sample()
{
    SceneryDesc d;
    d.groundHalf = 64 * kOne;
    d.paths = {{-40 * kOne, -2 * kOne, 30 * kOne, 2 * kOne}, {10 * kOne, 2 * kOne, 14 * kOne, 20 * kOne}};
    d.marks = {{0x3FEF, 20 * kOne, -2 * kOne, 24 * kOne, 2 * kOne}};
    d.boxes = {{-30 * kOne, 0, 10 * kOne, -20 * kOne, 5 * kOne, 18 * kOne, 0x1234}};
    d.roofs = {{-30 * kOne, 30 * kOne, -10 * kOne, 40 * kOne, 4 * kOne, 9 * kOne, true, 0x001F, 0x7FFF}};
    d.pyramids = {{40 * kOne, -30 * kOne, 3 * kOne, kOne, 11 * kOne, 0x03E0},
                  {-50 * kOne, -50 * kOne, 4 * kOne, 0, 2 * kOne, 0x0200, kOne}};
    return d;
}

TEST(SceneryModel, TheHeaderCountsEveryFaceWrittenAndTheReaderAcceptsIt)
{
    const SceneryDesc d = Sample();
    // Quads: ground, 2 paths, the mark, 5 box faces, 2 roof slopes, 5 frustum faces;
    // triangles: 2 gables and 4 pyramid sides.
    const SceneryCounts c = CountScenery(d);
    EXPECT_EQ(c.quads, 16u);
    EXPECT_EQ(c.triangles, 6u);
    EXPECT_EQ(c.vertices, 16u * 4 + 6u * 3);
    Opened m(SceneryModel(d));
    ASSERT_NE(m.file, nullptr);
    ASSERT_TRUE(m.model);
    EXPECT_TRUE(Emu3dValidateModel(m.model));
    EXPECT_EQ(m.info16(16), c.vertices);
    EXPECT_EQ(m.info16(20), c.triangles);
    EXPECT_EQ(m.info16(22), c.quads);
    ASSERT_EQ(Emu3dMdlMaterialCount(m.model), u32{kSceneryMaterials});
    s32 index = -1;
    EXPECT_EQ(Emu3dFindMatByName(m.model, &index, "path"), s32{kSceneryPath});
    EXPECT_EQ(index, kSceneryPath);
}

TEST(SceneryModel, TheProbeFindsEachPieceWhereItWasWritten)
{
    Opened m(SceneryModel(Sample()));
    ASSERT_TRUE(m.model);
    struct Case {
        const char* what;
        s32 x, z, height;
    };
    const Case cases[] = {
        {"bare grass", 50 * kOne, 50 * kOne, 0},
        {"the grass's corner", -64 * kOne + kOne / 4, 64 * kOne - kOne / 4, 0},
        {"the main path", 0, 0, kOne / 32},
        {"the side path", 12 * kOne, 19 * kOne, kOne / 32},
        {"the mark over the path", 22 * kOne, 0, kOne / 16},
        {"the box's top", -25 * kOne, 14 * kOne, 5 * kOne},
        {"the roof's ridge", -20 * kOne, 35 * kOne, 9 * kOne},
        {"the roof, halfway down its north slope", -20 * kOne, 32 * kOne + kOne / 2, 6 * kOne + kOne / 2},
        {"the pyramid's apex", 40 * kOne, -30 * kOne, 11 * kOne},
        {"the pyramid's side, halfway up", 40 * kOne + 3 * kOne / 2, -30 * kOne, 6 * kOne},
        {"the frustum's flat top", -50 * kOne + kOne / 2, -50 * kOne, 2 * kOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.heightAt(c.x, c.z), c.height);
    }
}

TEST(SceneryModel, SunlitFacesAreBrighterAndFullLightKeepsTheColour)
{
    // A grey face: the top catches the sun (north-west and high), a south face only ambient.
    const u16 grey = 20 | (20 << 5) | (20 << 10);
    const u16 top = SceneryShade(grey, 0, kOne, 0), south = SceneryShade(grey, 0, 0, kOne);
    EXPECT_GT(top & 31, south & 31);
    EXPECT_EQ(south, 11 | (11 << 5) | (11 << 10));  // 20 × 0.55, rounded
    // Facing the sun squarely gives the colour itself.
    EXPECT_EQ(SceneryShade(0x7C1F & 0x7BDE, -1639, 3277, -1843), 0x7C1F & 0x7BDE);
}

class SceneryTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model);
        tex = NNS_G3dGetTex(m.file);
        ASSERT_TRUE(tex);
        key = NNS_GfdAllocLnkTexVram(Emu3dTexGetRequiredSize(tex), false, 0);
        Emu3dTexSetTexKey(tex, key, nullptr);
        ASSERT_TRUE(NNS_G3dBindMdlTex(m.model, tex));
        ASSERT_TRUE(NNS_G3dBindMdlPltt(m.model, tex));
    }
    void TearDown() override
    {
        Emu3dReleaseMdlSet(Emu3dGetMdlSet(m.file));
        TexVramKey* k = nullptr;
        TexVramKey* k4 = nullptr;
        Emu3dTexReleaseTexKey(tex, &k, &k4);
        NNS_GfdFreeTexVram(k);
    }
    Opened m{SceneryModel(Sample())};
    G3dTex tex;
    TexVramKey* key = nullptr;
};

TEST_F(SceneryTextureTest, GrassAndCobblesDecodeToTheTexelsPaletteColours)
{
    struct Case {
        const char* what;
        u32 material;
        u8 (*texel)(u32, u32);
        const u16* palette;
    };
    const Case cases[] = {
        {"grass", kSceneryGround, GrassTexel, kGrassPalette},
        {"cobble", kSceneryPath, CobbleTexel, kCobblePalette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexRecord* rec = Emu3dMdlGetBoundTex(m.model, c.material);
        ASSERT_NE(rec, nullptr);
        const TexSlot* slot = TexCacheGetSlot(rec->slot);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->width, kSceneryTextureSide);
        ASSERT_EQ(slot->height, kSceneryTextureSide);
        u32 wrong = 0;
        for (u32 t = 0; t < kSceneryTextureSide; ++t) {
            for (u32 s = 0; s < kSceneryTextureSide; ++s) {
                const u16 rgb = c.palette[c.texel(s, t)];
                const u8* px = &slot->pixels[(t * kSceneryTextureSide + s) * 4];
                const bool same = px[0] == ((rgb & 31) << 3) && px[1] == (((rgb >> 5) & 31) << 3) &&
                                  px[2] == (((rgb >> 10) & 31) << 3) && px[3] == 255;
                if (!same) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
    // The solids carry no texture.
    EXPECT_EQ(Emu3dMdlGetBoundTex(m.model, kScenerySolid), nullptr);
}

TEST(SceneryTextures, TheTexelsMakeGrassAndCobbles)
{
    // Grass uses many shades and a few flowers; cobbles have mortar along their rows' edges
    // and the stones of neighbouring rows are offset by half a stone.
    bool used[16] = {};
    u32 flowers = 0;
    for (u32 t = 0; t < kSceneryTextureSide; ++t) {
        for (u32 s = 0; s < kSceneryTextureSide; ++s) {
            used[GrassTexel(s, t)] = true;
            if (GrassTexel(s, t) == 15) ++flowers;
        }
    }
    u32 shades = 0;
    for (bool u : used) shades += u ? 1 : 0;
    EXPECT_GE(shades, 12u);
    EXPECT_GT(flowers, 0u);
    EXPECT_LT(flowers, 30u);
    for (u32 s = 0; s < kSceneryTextureSide; ++s) EXPECT_EQ(CobbleTexel(s, 8), 0) << s;
    EXPECT_EQ(CobbleTexel(0, 3), 0);   // a joint in an even row
    EXPECT_NE(CobbleTexel(4, 3), 0);
    EXPECT_EQ(CobbleTexel(4, 11), 0);  // the joint half a stone over in an odd row
    EXPECT_NE(CobbleTexel(0, 11), 0);
}

TEST(SceneryField, ChipsKeepTheirMiddlesClearAndTheirGroundFlat)
{
    constexpr s32 kChip = 8 * kOne;
    for (u8 column = 0; column < 6; ++column) {
        for (u8 row = 0; row < 6; ++row) {
            SCOPED_TRACE(testing::Message() << "chip " << int(column) << ", " << int(row));
            const SceneryDesc d = FieldChipScenery(column, row, kChip);
            EXPECT_EQ(d.groundHalf, kChip / 2);
            EXPECT_STREQ(d.groundTexture, "tex");
            EXPECT_FALSE(d.embedTexture);
            ASSERT_FALSE(d.pyramids.empty());
            for (const SceneryPyramid& p : d.pyramids) {
                EXPECT_GE(std::abs(p.x) - p.half, kChip / 4);
                EXPECT_GE(std::abs(p.z) - p.half, kChip / 4);
                EXPECT_LE(std::abs(p.x) + p.half, kChip / 2);
                EXPECT_LE(std::abs(p.z) + p.half, kChip / 2);
                EXPECT_LE(p.y1, kOne);  // low enough to see over
            }
            Opened m(SceneryModel(d));
            ASSERT_TRUE(m.model);
            EXPECT_TRUE(Emu3dValidateModel(m.model));
            EXPECT_EQ(m.heightAt(0, 0), 0);
            EXPECT_EQ(m.heightAt(kChip / 2 - kOne / 8, 0), 0);
        }
    }
    // Neighbouring chips differ in tint.
    EXPECT_NE(FieldChipTint(0, 0), FieldChipTint(1, 0));
    EXPECT_NE(FieldChipTint(0, 0), FieldChipTint(0, 1));
}

}  // namespace
