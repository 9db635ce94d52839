// Models drawn offscreen by the display-list interpreter and compared with pictures worked out
// independently from the same float geometry: a lit cube, a textured quad with a palette
// texture, a skinned strip at a posed joint, toon shading, fog, and translucency passes.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/quad_view.h"
#include "tests/platform/nitro/gfx3d/fixtures.h"
#include "tests/platform/nitro/gfx3d/reference_lines.h"
#include "tests/platform/nitro/gfx3d/reference_raster.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace {

using namespace fixture3d;
using ref3d::Rgb;

constexpr int kTolerance = 4;  // per channel, 0-255

struct LoadedModel {
    LoadedModel(const std::vector<ModelDesc>& models, const TexDesc* tex)
    {
        bytes = WriteResFile(models, tex);
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "test.bmd");
        model = Emu3dGetMdlByIdx(file, 0);
        if (tex) {
            texBlock = NNS_G3dGetTex(file);
            key = NNS_GfdAllocLnkTexVram(Emu3dTexGetRequiredSize(texBlock), false, 0);
            Emu3dTexSetTexKey(texBlock, key, nullptr);
            NNS_G3dBindMdlTex(model, texBlock);
        }
    }
    ~LoadedModel()
    {
        Emu3dReleaseMdlTex(model);
        if (key) {
            Emu3dTexReleaseTexKey(texBlock, &key, nullptr);
            NNS_GfdFreeTexVram(key);
        }
        Emu3dCloseFile(file);
    }
    std::vector<u8> bytes;
    G3dFile* file = nullptr;
    G3dModel model;
    G3dTex texBlock;
    TexVramKey* key = nullptr;
};

class ModelDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ctx().ok());
        Ctx().BeginFrame();
        quad_view::Load();
        Emu3dGlobalLightColor(0, 0x7FFF);
        Emu3dGlobalLightVector(0, 0, 0, -4096);  // light travelling into the screen
        Emu3dGlobalPolygonAttr(0, 0, 0, 0, 31, 0);
    }
    void Flush() { Emu3dGlobalFlush(); }
    int Compare(const std::vector<ref3d::Tri>& tris, int* compared = nullptr)
    {
        const auto img = Ctx().Read();
        // ORV_TEST_PICTURES=<folder> keeps each compared picture for a look.
        if (const char* dir = std::getenv("ORV_TEST_PICTURES")) {
            const std::string name = std::string(dir) + "/" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
            const std::vector<u8> png = gfx2dtool::WritePng(480, 320, img);
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
        return ref3d::CountMismatches(img, 480, tris, {0, 0, 0}, kTolerance, 3, compared);
    }
    // Made on first use, so that listing the tests needs no display.
    static GlTestContext& Ctx()
    {
        static GlTestContext context;
        return context;
    }
};

// Two triangles (a, b, c) and (c, d, a) of a quad given in view units.
void AddQuad(std::vector<ref3d::Tri>& out, const float (*v)[2], float depth, std::function<Rgb(float, float)> colour)
{
    const ref3d::P2 a = ref3d::ToPixel(v[0][0], v[0][1]), b = ref3d::ToPixel(v[1][0], v[1][1]),
                    c = ref3d::ToPixel(v[2][0], v[2][1]), d = ref3d::ToPixel(v[3][0], v[3][1]);
    out.push_back({a, b, c, depth, colour});
    out.push_back({c, d, a, depth, colour});
}

std::function<Rgb(float, float)> Solid(Rgb c)
{
    return [c](float, float) { return c; };
}

// ---- lit cube ----

TEST_F(ModelDrawTest, LitCube)
{
    struct Face {
        int n[3];
        int v[4][3];
    } faces[6] = {
        {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
        {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
        {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
        {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
        {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    };
    ModelDesc m;
    m.name = "cube";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat{"cube_mat"};
    mat.diffAmb = (16 | (16 << 5) | (31 << 10)) | ((4u | (4u << 5) | (4u << 10)) << 16);
    mat.polyAttr = 1 | (2u << 6) | (31u << 16);  // light 0, cull back faces
    m.materials.push_back(mat);
    DisplayList dl;
    dl.begin(1);
    for (const Face& f : faces) {
        dl.normal(f.n[0] * 511, f.n[1] * 511, f.n[2] * 511);
        for (const auto& v : f.v)
            dl.vertex(static_cast<s16>(v[0] * 8192), static_cast<s16>(v[1] * 8192), static_cast<s16>(v[2] * 8192));
    }
    dl.end();
    m.shapes.push_back({"cube_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 24;
    m.quadCount = 6;
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);

    // Turned 30 degrees about y, then 20 about x.
    FixedMatrix43 ry, rx, r;
    Matrix43RotY(&ry, 2048, 3547);
    Matrix43RotX(&rx, 1401, 3849);
    Matrix43Concat(&ry, &rx, &r);
    Flush();
    Geo3dMultMatrix43(&r);
    Emu3dDrawModel(nullptr, lm.model);

    float R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) R[i][k] = r.m[i][k] / 4096.0f;
    const auto turn = [&](const float v[3], float out[3]) {
        for (int k = 0; k < 3; ++k) out[k] = v[0] * R[0][k] + v[1] * R[1][k] + v[2] * R[2][k];
    };
    std::vector<ref3d::Tri> tris;
    int lit = 0;
    for (const Face& f : faces) {
        const float n[3] = {static_cast<float>(f.n[0]), static_cast<float>(f.n[1]), static_cast<float>(f.n[2])};
        float nv[3];
        turn(n, nv);
        if (nv[2] <= 0.05f) continue;  // facing away: culled
        float quad[4][2];
        float depth = 0;
        for (int i = 0; i < 4; ++i) {
            const float p[3] = {2.0f * f.v[i][0], 2.0f * f.v[i][1], 2.0f * f.v[i][2]};
            float q[3];
            turn(p, q);
            quad[i][0] = q[0];
            quad[i][1] = q[1];
            depth -= q[2];
        }
        // Fixed-function lighting: emission 0, ambient x (light ambient 1 + scene ambient 0.2),
        // diffuse x n.l towards the light (0, 0, 1).
        const float diff[3] = {16 / 31.0f, 16 / 31.0f, 1.0f}, amb = 4 / 31.0f;
        Rgb c;
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<int>(std::lround(255 * std::fmin(1.0f, 1.2f * amb + diff[k] * std::fmax(0.0f, nv[2]))));
        AddQuad(tris, quad, depth, Solid(c));
        ++lit;
    }
    EXPECT_EQ(lit, 3);
    int compared = 0;
    EXPECT_EQ(Compare(tris, &compared), 0);
    EXPECT_EQ(Geo3dGetState().drawnLines, 0u);  // ordinary triangles stay triangles
    EXPECT_GT(compared, 1000);
}

// A lit material lights a vertex only when a normal came after the last colour command: a
// colour command after the normal gives the vertex that colour as it stands.
TEST_F(ModelDrawTest, AColourAfterTheNormalIsNotLit)
{
    ModelDesc m;
    m.name = "pair";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat{"pair_mat"};
    mat.diffAmb = 31u << 10;                      // blue diffuse, no ambient
    mat.polyAttr = 1 | (3u << 6) | (31u << 16);  // light 0, both faces
    m.materials.push_back(mat);
    DisplayList dl;
    const auto square = [&dl](s32 x0) {
        for (const std::array<s32, 2>& v : {std::array<s32, 2>{0, 0}, {2, 0}, {2, 2}, {0, 2}})
            dl.vertex(static_cast<s16>((x0 + v[0]) * 4096), static_cast<s16>((v[1] - 1) * 4096), 0);
    };
    dl.begin(1);
    dl.normal(0, 0, 511).colour(0x001F);  // on the left the colour comes last: red
    square(-3);
    dl.colour(0x001F).normal(0, 0, 511);  // on the right the normal does: lit blue
    square(1);
    dl.end();
    m.shapes.push_back({"pair_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 8;
    m.quadCount = 2;
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);
    Flush();
    Emu3dDrawModel(nullptr, lm.model);
    const auto img = Ctx().Read();
    const auto left = GlTestContext::At(img, 480, 240 - 60, 160);
    const auto right = GlTestContext::At(img, 480, 240 + 60, 160);
    EXPECT_EQ(left[0], 248);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 0);
    EXPECT_NEAR(right[2], 255, kTolerance) << "blue diffuse facing the light";
}

// ---- textured quad with a palette texture ----

TEST_F(ModelDrawTest, TexturedQuadWithPaletteTexture)
{
    const TexDesc tex = QuadTexture();
    LoadedModel lm({TexturedQuad()}, &tex);
    ASSERT_TRUE(lm.model);
    ASSERT_NE(Emu3dMdlGetBoundTex(lm.model, 0), nullptr);
    Flush();
    Geo3dScale(3 * 4096, 3 * 4096, 4096);
    Emu3dDrawModel(nullptr, lm.model);

    const float quad[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    std::vector<ref3d::Tri> tris;
    AddQuad(tris, quad, 10, [](float px, float) -> Rgb {
        const float u = (px - ref3d::ToPixel(-3, 0).x) / (6 * 30.0f) * 8;  // texels across
        if (std::fabs(u - 4) < 0.6f) return {-1000, 0, 0};  // the seam: not compared
        // Texel (c << 3) modulated by the white vertex colour, also 248.
        const int v = static_cast<int>(std::lround(248 * 248 / 255.0));
        return u < 4 ? Rgb{v, 0, 0} : Rgb{0, v, 0};
    });
    const auto img = Ctx().Read();
    int bad = 0;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 480; x += 3) {
            const auto e = ref3d::Expected(tris, x, y, {0, 0, 0});
            if (!e || (*e)[0] < 0) continue;
            const auto c = GlTestContext::At(img, 480, x, y);
            for (int k = 0; k < 3; ++k)
                if (std::abs(c[k] - (*e)[k]) > kTolerance) {
                    ++bad;
                    break;
                }
        }
    EXPECT_EQ(bad, 0);
    EXPECT_LE(ColourDistance(GlTestContext::At(img, 480, 200, 160), {241, 0, 0, 255}), 1);
    EXPECT_LE(ColourDistance(GlTestContext::At(img, 480, 280, 160), {0, 241, 0, 255}), 1);
}

TEST_F(ModelDrawTest, FlippedTextureKeepsTexelCoordinates)
{
    // Flip S doubles the decoded width (mirrored); the texture matrix halves S so that the
    // quad still shows texels 0-7: red then green, never the mirrored half.
    const TexDesc tex = QuadTexture();
    ModelDesc m = TexturedQuad();
    m.materials[0].texParam = 1u << 18;
    LoadedModel lm({m}, &tex);
    ASSERT_TRUE(lm.model);
    const TexRecord* rec = Emu3dMdlGetBoundTex(lm.model, 0);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(TexCacheGetSlot(rec->slot)->width, 16u);
    Flush();
    Geo3dScale(3 * 4096, 3 * 4096, 4096);
    Emu3dDrawModel(nullptr, lm.model);
    const auto img = Ctx().Read();
    for (float x : {-2.5f, -1.0f, 1.0f, 2.5f}) {
        const ref3d::P2 p = ref3d::ToPixel(x, 0);
        const std::array<u8, 4> want = x < 0 ? std::array<u8, 4>{241, 0, 0, 255} : std::array<u8, 4>{0, 241, 0, 255};
        EXPECT_LE(ColourDistance(GlTestContext::At(img, 480, static_cast<int>(p.x), static_cast<int>(p.y)), want), 1)
            << x;
    }
}

TEST_F(ModelDrawTest, MaterialAlphaAnimationChangesEveryRenderObject)
{
    ModelDesc m = TexturedQuad();
    m.texLinks.clear();
    m.plttLinks.clear();
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);
    const std::vector<u8> anim = WriteMatAlphaAnim(4, {{"quad_mat", 10}, {"other", 3}});
    RenderObj animated, plain;
    Emu3dRenderObjInit(&animated, lm.model);
    Emu3dRenderObjInit(&plain, lm.model);
    AnmObj a;
    Emu3dAnmObjInit(&a, ByteSpan(anim.data(), anim.size()), lm.model, {});
    Emu3dRenderObjAddAnmObj(&animated, &a);
    Flush();
    Emu3dCalcRenderObj(&animated);  // skipped frames run no material animation
    EXPECT_EQ(Emu3dMdlGetMatAlpha(lm.model, 0), 31u);
    Emu3dDrawRenderObj(&animated);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(lm.model, 0), 10u);

    Ctx().BeginFrame();
    Flush();
    Geo3dScale(3 * 4096, 3 * 4096, 4096);
    Emu3dDrawRenderObj(&plain);  // alpha 10 x 8 = 80 over black
    const auto img = Ctx().Read();
    const int v = static_cast<int>(std::lround(248 * 80 / 255.0));
    EXPECT_LE(ColourDistance(GlTestContext::At(img, 480, 240, 160),
                             {static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v), 255}),
              2);
}

TEST_F(ModelDrawTest, StateAfterADrawAndTheDepthOffsetDraw)
{
    const TexDesc tex = QuadTexture();
    LoadedModel lm({TexturedQuad()}, &tex);
    ASSERT_TRUE(lm.model);
    Flush();
    Emu3dGlobalSetDepthOffset(0.25f);
    Emu3dDrawModelDepthOffset(lm.model);
    // Projection back to the global one, texture matrix identity, model-view current.
    float proj[16], expected[16], texm[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), expected);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(proj[i], expected[i]);
    glGetFloatv(GL_TEXTURE_MATRIX, texm);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(texm[i], i % 5 == 0 ? 1.0f : 0.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_BACK);
    // The quad still shows (drawn with the offset projection).
    const auto img = Ctx().Read();
    EXPECT_LE(ColourDistance(GlTestContext::At(img, 480, 225, 160), {241, 0, 0, 255}), 1);
}

// ---- triangles that are lines ----

TEST_F(ModelDrawTest, TrianglesWithCoincidingCornersDrawAsTexturedLines)
{
    // One triangle (a, b, a) across the texture's red and green halves, and a strip
    // p0, p1, p1, p2 whose triangles (p0, p1, p1) and (p1, p1, p2) make a bend, all in red.
    const TexDesc tex = QuadTexture();
    ModelDesc m = TexturedQuad();
    DisplayList dl;
    dl.colour(0x7FFF).begin(0);
    dl.texCoord(0, 4 * 16).vertex(-3 * 4096, -2 * 4096, 0);
    dl.texCoord(8 * 16, 4 * 16).vertex(3 * 4096, -2 * 4096, 0);
    dl.texCoord(0, 4 * 16).vertex(-3 * 4096, -2 * 4096, 0);
    dl.end().begin(2);
    dl.texCoord(24, 4 * 16).vertex(-4 * 4096, -3 * 4096, 0);
    dl.vertex(-4 * 4096, 3 * 4096, 0).vertex(-4 * 4096, 3 * 4096, 0);
    dl.vertex(4 * 4096, 3 * 4096 + 2048, 0);
    dl.end();
    m.shapes[0].displayList = dl.bytes();
    m.vertexCount = 4;
    m.triangleCount = 3;
    m.quadCount = 0;
    LoadedModel lm({m}, &tex);
    ASSERT_TRUE(lm.model);
    Flush();
    Emu3dDrawModel(nullptr, lm.model);
    EXPECT_EQ(Geo3dGetState().drawnLines, 3u);

    // Texel (c << 3) modulated by the vertex colour (also 248): 241.
    const auto px = [](float x, float y) {
        const ref3d::P2 p = ref3d::ToPixel(x, y);
        return std::array<double, 2>{p.x, p.y};
    };
    const auto seg = [&](std::array<float, 2> a, std::array<float, 2> b, reflines::Rgb c) {
        const auto p = px(a[0], a[1]), q = px(b[0], b[1]);
        return reflines::Segment{p[0], p[1], q[0], q[1], c};
    };
    const reflines::Rgb red{241, 0, 0}, green{0, 241, 0};
    const std::vector<reflines::Segment> segs = {
        seg({-3, -2}, {0, -2}, red), seg({0, -2}, {3, -2}, green),  // the seam is a crossing: left out
        seg({-4, -3}, {-4, 3}, red), seg({-4, 3}, {4, 3.5f}, red)};
    const reflines::LineCheck r = reflines::CheckLines(Ctx().Read(), 480, 320, segs, {0, 0, 0}, kTolerance);
    EXPECT_TRUE(r.ok()) << r.columns << " columns, " << r.missing << " missing, " << r.thick << " thick, "
                        << r.wrongColour << " off colour, " << r.stray << " stray";
    EXPECT_GT(r.columns, 550);
}

// ---- skinned strip at a posed joint ----

TEST_F(ModelDrawTest, SkinnedStripAtAPosedJoint)
{
    ModelDesc m;
    m.name = "strip";
    m.nodes.push_back(NodeDesc{"root"});
    NodeDesc tip{"tip"};
    tip.flags = 0x6;
    tip.t[1] = 2 * 4096;
    m.nodes.push_back(tip);
    MaterialDesc mat{"strip_mat"};
    mat.polyAttr = (3u << 6) | (31u << 16);
    m.materials.push_back(mat);
    FixedMatrix43 env0, env1;
    Matrix43Identity(&env0);
    Matrix43Identity(&env1);
    env1.m[3][1] = -2 * 4096;  // inverse of the tip's bind pose
    m.envelopes = {env0, env1};
    DisplayList dl;
    dl.colour(0x7C00).begin(2);
    dl.restore(0).vertex(-2048, 0, 0).vertex(2048, 0, 0);
    dl.restore(2).vertex(-2048, 8192, 0).vertex(2048, 8192, 0);
    dl.restore(1).vertex(-2048, 8192, 0).vertex(2048, 8192, 0);
    dl.end();
    m.shapes.push_back({"strip_sh", dl.bytes()});
    m.sbc = Cat({{6 | 0x20, 0, 0, 0, 0}, {6 | 0x20, 1, 0, 0, 1}, {9, 2, 2, 0, 0, 128, 1, 1, 128}, sbc::Mat(0),
                 sbc::Shape(0), sbc::End()});
    m.vertexCount = 6;
    m.triangleCount = 4;
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);

    // Pose: the tip turned 90 degrees about z (a pivot record), the root left alone.
    JointAnim anim(1, 2);
    anim.addPivot(1 | 0x40, -4096, 0);
    anim.setNode(0, {1});
    anim.setNode(1, {0x4 | 0x100 | 0x200, 0x8000});
    const std::vector<u8> res = anim.bytes();
    RenderObj obj;
    Emu3dRenderObjInit(&obj, lm.model);
    AnmObj a;
    Emu3dAnmObjInit(&a, ByteSpan(res.data(), res.size()), lm.model, {});
    Emu3dRenderObjAddAnmObj(&obj, &a);
    Flush();
    Geo3dTranslate(0, -4096, 0);
    Emu3dDrawRenderObj(&obj);

    // Root vertices stay; tip-local (x, 2) goes to (-2, 2 + x); skinned bind (x, 2) to the
    // average of both: (x / 2, 2 + x / 2). Then down by 1.
    const float p[6][2] = {{-0.5f, 0}, {0.5f, 0}, {-0.25f, 1.75f}, {0.25f, 2.25f}, {-2, 1.5f}, {-2, 2.5f}};
    std::vector<ref3d::Tri> tris;
    const int order[4][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}};
    for (const auto& t : order) {
        const auto px = [&](int i) { return ref3d::ToPixel(p[i][0], p[i][1] - 1); };
        tris.push_back({px(t[0]), px(t[1]), px(t[2]), 10, Solid({0, 0, 248})});
    }
    int compared = 0;
    EXPECT_EQ(Compare(tris, &compared), 0);
    // Some of the strip is covered.
    const auto img = Ctx().Read();
    const ref3d::P2 mid = ref3d::ToPixel(-1.0f, 1.0f);
    EXPECT_EQ(ColourDistance(GlTestContext::At(img, 480, static_cast<int>(mid.x), static_cast<int>(mid.y)),
                             {0, 0, 248, 255}),
              0);
}

// ---- toon shading ----

TEST_F(ModelDrawTest, ToonShadingFollowsTheLight)
{
    u16 toon[32] = {};
    toon[0] = 2 | (4 << 5) | (10 << 10);
    toon[31] = 31 | (20 << 5) | (3 << 10);
    Geo3dSetToonTable(toon);
    ModelDesc m;
    m.name = "toon";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat{"toon_mat"};
    mat.polyAttr = 1 | (2u << 4) | (3u << 6) | (31u << 16);
    mat.specEmi = (1u | (2u << 5)) << 16;  // emission adds to both toon colours
    m.materials.push_back(mat);
    const int normals[3][3] = {{0, 0, 511}, {511, 0, 0}, {0, 0, -511}};
    DisplayList dl;
    dl.begin(1);
    for (int q = 0; q < 3; ++q) {
        dl.normal(normals[q][0], normals[q][1], normals[q][2]);
        const s16 x0 = static_cast<s16>((-5 + 3 * q) * 4096 / 2), x1 = static_cast<s16>(x0 + 4096);
        dl.vertex(x0, -4096, 0).vertex(x1, -4096, 0).vertex(x1, 4096, 0).vertex(x0, 4096, 0);
    }
    dl.end();
    m.shapes.push_back({"toon_sh", dl.bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 12;
    m.quadCount = 3;
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);
    Flush();
    Geo3dScale(2 * 4096, 2 * 4096, 4096);
    Emu3dDrawModel(nullptr, lm.model);

    // The toon colours, then the blend by t = 2048 - (n.l >> 1) with n.l the dot with the
    // light's vector (0, 0, -1).
    const int e[3] = {1, 2, 0};
    int c0[3], c31[3];
    for (int ch = 0; ch < 3; ++ch) {
        c0[ch] = std::min(255, (((toon[0] >> (5 * ch)) & 31) << 3) + (e[ch] << 3));
        c31[ch] = std::min(255, (((toon[31] >> (5 * ch)) & 31) << 3) + (e[ch] << 3));
    }
    std::vector<ref3d::Tri> tris;
    for (int q = 0; q < 3; ++q) {
        const int dot = (normals[q][2] * 8 * -4096) >> 12;
        const int t = std::clamp(2048 - (dot >> 1), 0, 4096);
        Rgb c;
        for (int ch = 0; ch < 3; ++ch) c[ch] = (t * c31[ch] + (4096 - t) * c0[ch]) >> 12;
        const float x0 = -5 + 3 * q, x1 = x0 + 2;
        const float quad[4][2] = {{x0, -2}, {x1, -2}, {x1, 2}, {x0, 2}};
        AddQuad(tris, quad, 10, Solid(c));
    }
    EXPECT_EQ(Compare(tris), 0);
    // Facing the light: close to the bright entry; at right angles: halfway; away: the dark one.
    const auto img = Ctx().Read();
    const auto at = [&](float x) {
        const ref3d::P2 p = ref3d::ToPixel(x, 0);
        return GlTestContext::At(img, 480, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_LE(ColourDistance(at(-4), {static_cast<u8>(c31[0]), static_cast<u8>(c31[1]), static_cast<u8>(c31[2]), 255}), 1);
    EXPECT_LE(ColourDistance(at(2), {static_cast<u8>(c0[0]), static_cast<u8>(c0[1]), static_cast<u8>(c0[2]), 255}), 1);
}

// ---- fog ----

TEST_F(ModelDrawTest, LinearFogByViewDepth)
{
    const u32 attr = (3u << 6) | (31u << 16) | (1u << 15);
    ModelDesc m = TexturedQuad(attr);
    m.texLinks.clear();
    m.plttLinks.clear();
    m.materials[0].diffAmb = 31;  // red
    m.shapes[0].displayList = DisplayList()
                                  .begin(1)
                                  .vertex(-4096, -4096, 0)
                                  .vertex(4096, -4096, 0)
                                  .vertex(4096, 4096, 0)
                                  .vertex(-4096, 4096, 0)
                                  .end()
                                  .bytes();
    LoadedModel lm({m}, nullptr);
    ASSERT_TRUE(lm.model);
    Geo3dSetFogEnable(true);
    Geo3dSetFogColor(0x7FFF);
    Geo3dSetFogRange(5 * 4096, 15 * 4096);
    Flush();
    Geo3dScale(3 * 4096, 3 * 4096, 4096);
    Emu3dDrawModel(nullptr, lm.model);
    Geo3dSetFogEnable(false);

    // At view depth 10 the fog factor is (15 - 10) / (15 - 5) = 0.5.
    const Rgb fogged{static_cast<int>(std::lround(0.5 * 248 + 0.5 * 255)), 128, 128};
    std::vector<ref3d::Tri> tris;
    const float quad[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    AddQuad(tris, quad, 10, Solid(fogged));
    EXPECT_EQ(Compare(tris), 0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

// ---- translucency passes ----

// Two overlapping quads: a red one in front (material 0, drawn first in the bytecode) and a
// green one behind (material 1).
ModelDesc Overlap(u32 frontAlpha)
{
    ModelDesc m;
    m.name = "overlap";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc front{"front"}, back{"back"};
    front.diffAmb = 31;
    front.polyAttr = (3u << 6) | (frontAlpha << 16);
    back.diffAmb = 31 << 5;
    back.polyAttr = (3u << 6) | (31u << 16);
    m.materials = {front, back};
    m.shapes.push_back({"front_sh", DisplayList()
                                        .begin(1)
                                        .vertex(-8192, -8192, 4096)
                                        .vertex(4096, -8192, 4096)
                                        .vertex(4096, 4096, 4096)
                                        .vertex(-8192, 4096, 4096)
                                        .end()
                                        .bytes()});
    m.shapes.push_back({"back_sh", DisplayList()
                                       .begin(1)
                                       .vertex(-4096, -4096, -4096)
                                       .vertex(8192, -4096, -4096)
                                       .vertex(8192, 8192, -4096)
                                       .vertex(-4096, 8192, -4096)
                                       .end()
                                       .bytes()});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Mat(0), sbc::Shape(0), sbc::Mat(1), sbc::Shape(1), sbc::End()});
    m.vertexCount = 4;
    m.quadCount = 2;
    return m;
}

TEST_F(ModelDrawTest, TranslucentMaterialsDrawAfterOpaqueOnes)
{
    struct Case {
        u32 alpha;
        bool translucentPass;
    } cases[] = {{16, true}, {20, false}};
    for (const Case& c : cases) {
        Ctx().BeginFrame();
        LoadedModel lm({Overlap(c.alpha)}, nullptr);
        ASSERT_TRUE(lm.model);
        Flush();
        Emu3dDrawModel(nullptr, lm.model);
        const float a = (c.alpha * 8) / 255.0f;
        const Rgb red{static_cast<int>(std::lround(248 * a)), 0, 0};
        // In the translucent pass the red quad is blended over the green one already drawn;
        // in the opaque pass it comes first, writes depth, and hides the green one over black.
        const Rgb overlap = c.translucentPass
                                ? Rgb{static_cast<int>(std::lround(248 * a)), static_cast<int>(std::lround(248 * (1 - a))), 0}
                                : red;
        std::vector<ref3d::Tri> tris;
        const float f[4][2] = {{-2, -2}, {1, -2}, {1, 1}, {-2, 1}};
        const float b[4][2] = {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
        const float o[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        AddQuad(tris, o, 0, Solid(overlap));
        AddQuad(tris, f, 9, Solid(red));
        AddQuad(tris, b, 11, Solid({0, 248, 0}));
        EXPECT_EQ(Compare(tris), 0) << c.alpha;
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(ModelDrawTest, PassSelectorAndEmptyModels)
{
    LoadedModel lm({Overlap(16)}, nullptr);
    ASSERT_TRUE(lm.model);
    Flush();
    Emu3dGlobalSetPass(1);  // opaque only: the red quad is left out
    Emu3dDrawModel(nullptr, lm.model);
    Emu3dGlobalSetPass(0);
    std::vector<ref3d::Tri> tris;
    const float b[4][2] = {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
    AddQuad(tris, b, 11, Solid({0, 248, 0}));
    EXPECT_EQ(Compare(tris), 0);

    // Only the end command: nothing drawn, the current matrix unchanged.
    ModelDesc empty = Overlap(31);
    empty.sbc = sbc::End();
    LoadedModel le({empty}, nullptr);
    ASSERT_TRUE(le.model);
    Ctx().BeginFrame();
    Flush();
    const FixedMatrix43 before = *Geo3dCurrentMatrix();
    Emu3dDrawModel(nullptr, le.model);
    EXPECT_EQ(std::memcmp(&before, Geo3dCurrentMatrix(), sizeof(before)), 0);
    EXPECT_EQ(Compare({}), 0);
}

}  // namespace
