// Geometry-engine commands that reach the graphics library, drawn offscreen and read back.
#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "tests/platform/nitro/gfx3d/reference_lines.h"
#include "tests/support/gl_test_context.h"

namespace {

class Geo3dGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ctx().ok());
        Ctx().BeginFrame();
        glDisable(GL_ALPHA_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Geo3dResetState();
        Set3dDrawEnabled(true);
    }
    // Made on first use, so that listing the tests needs no display.
    static GlTestContext& Ctx()
    {
        static GlTestContext context;
        return context;
    }
};

TEST_F(Geo3dGlTest, PolygonAttrAlphaAndCulling)
{
    struct Case {
        u32 cull, alpha;
        u8 expectedAlpha;
        bool culling;
        GLint face;
    } cases[] = {
        {0, 31, 0, true, GL_BACK}, {1, 16, 131, true, GL_FRONT}, {2, 31, 255, true, GL_BACK}, {3, 1, 8, false, 0},
    };
    for (const Case& c : cases) {
        Geo3dPolygonAttr(0, 0, c.cull, 0, c.alpha, 0);
        EXPECT_EQ(Geo3dGetState().colour[3], c.expectedAlpha) << c.cull;
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.culling) << c.cull;
        if (c.culling) {
            GLint face = 0;
            glGetIntegerv(GL_CULL_FACE_MODE, &face);
            EXPECT_EQ(face, c.face);
        }
    }
}

TEST_F(Geo3dGlTest, OrthoKeepsTheFrameAspectAndGuardsZeroExtents)
{
    FixedMatrix44 out{};
    Geo3dOrthoW(0, 0, -12288, 12288, 0, 40960, 4096, &out);
    // width 6 units -> half height 2 units: t' = -2, b' = +2.
    EXPECT_EQ(out.m[0][0], 33554432 / 24576);
    EXPECT_EQ(out.m[1][1], 33554432 / -16384);
    EXPECT_EQ(out.m[2][2], -(33554432 / 40960));
    EXPECT_EQ(out.m[3][0], 0);
    EXPECT_EQ(out.m[3][2], -4096);
    EXPECT_EQ(out.m[3][3], 4096);
    float gl[16];
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    EXPECT_FLOAT_EQ(gl[0], 8192.0f / 24576.0f);
    EXPECT_FLOAT_EQ(gl[5], 8192.0f / -16384.0f);
    EXPECT_FLOAT_EQ(gl[14], -1.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // left = right: the guard values, in fixed point and in the library's matrix alike.
    Geo3dOrtho(0, 0, 4096, 4096, 8192, 8192, &out);
    EXPECT_EQ(out.m[0][0], 8192);
    EXPECT_EQ(out.m[1][1], 8192);
    EXPECT_EQ(out.m[2][2], -8192);
    EXPECT_EQ(out.m[3][0], -8192);
    EXPECT_EQ(out.m[3][2], -16384);
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    for (float v : gl) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(gl[0], 2.0f);

    // A very wide ortho does not overflow the aspect product.
    // 2000 units across: width x 320 needs more than 32 bits; half height 2,730,666.
    Geo3dOrthoW(0, 0, -4096000, 4096000, 0, 4096, 4096, &out);
    EXPECT_EQ(out.m[1][1], 33554432 / -5461332);
}

TEST_F(Geo3dGlTest, LoadMatrix44OnlyInProjectionMode)
{
    FixedMatrix44 p{};
    for (int i = 0; i < 16; ++i) p.m[i / 4][i % 4] = (i + 1) * 4096;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dLoadMatrix44(&p);
    EXPECT_EQ(Geo3dGetState().projection.m[0][0], 0);
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dLoadMatrix44(&p);
    EXPECT_EQ(Geo3dGetState().projection.m[3][3], 16 * 4096);
    float gl[16];
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(gl[i], static_cast<float>(i + 1));
}

TEST_F(Geo3dGlTest, StripsAndQuadsEmitTheirTriangles)
{
    struct Case {
        s32 kind;
        int vertices;
        u32 triangles;
    } cases[] = {{GEO3D_PRIM_TRIANGLES, 7, 2}, {GEO3D_PRIM_QUADS, 9, 4}, {GEO3D_PRIM_TRIANGLE_STRIP, 5, 3},
                 {GEO3D_PRIM_QUAD_STRIP, 6, 4}, {GEO3D_PRIM_QUAD_STRIP, 3, 0}};
    for (const Case& c : cases) {
        Geo3dResetState();
        Set3dDrawEnabled(true);
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Geo3dBegin(c.kind);
        for (int i = 0; i < c.vertices; ++i) Geo3dVertex(static_cast<Fixed16>(i * 10), static_cast<Fixed16>(i & 1), 0);
        Geo3dEnd();
        EXPECT_EQ(Geo3dGetState().emittedTriangles, c.triangles) << c.kind << " " << c.vertices;
    }
    // Nothing is drawn while 3D drawing is off, but the last vertex is kept.
    Geo3dResetState();
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    for (int i = 0; i < 3; ++i) Geo3dVertex(1, 2, 3);
    Geo3dVertexXY(7, 8);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 0u);
    EXPECT_EQ(Geo3dGetState().lastVertex[2], 3);
}

TEST_F(Geo3dGlTest, TextureParametersBindTheRecordAndScaleCoordinates)
{
    TexRecord rec{0, 3, 1, nullptr, nullptr};
    Geo3dTexImageParam(3, 0, 1, 2, 1, 0, 0, &rec);
    EXPECT_FLOAT_EQ(Geo3dGetState().scaleS, 1.0f / 16);
    EXPECT_FLOAT_EQ(Geo3dGetState().scaleT, 1.0f / 32);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    Geo3dTexCoord(8 * 4096, 16 * 4096);
    EXPECT_FLOAT_EQ(Geo3dGetState().s, 0.5f);
    EXPECT_FLOAT_EQ(Geo3dGetState().t, 0.5f);
    // A texture is bound: a primitive writes no depth until its end.
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(mask);
    Geo3dEnd();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);

    Geo3dTexImageParam(0, 0, 1, 2, 0, 0, 0, nullptr);
    EXPECT_EQ(Geo3dGetState().scaleS, 0.0f);
    EXPECT_EQ(Geo3dGetState().scaleT, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    Geo3dEnd();
}

TEST_F(Geo3dGlTest, DrawsAQuadWhereTheProjectionPutsIt)
{
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dOrtho(0, 0, -8 * 4096, 8 * 4096, 0, 16 * 4096, nullptr);  // 16 x 10.67 units, y down
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dIdentity();
    Geo3dTranslate(0, 0, -4096);
    Geo3dScale(4 * 4096, 2 * 4096, 4096);  // unit vertices become a 8 x 4 unit quad
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, 31, 0);
    Geo3dColor(0x001F);
    Geo3dBegin(GEO3D_PRIM_QUADS);
    Geo3dVertex(-4096, -4096, 0);
    Geo3dVertex(4096, -4096, 0);
    Geo3dVertex(4096, 4096, 0);
    Geo3dVertex(-4096, 4096, 0);
    Geo3dEnd();
    const auto img = Ctx().Read();
    // x -4..4 of 16 -> pixels 120..360; y -2..2 of 10.67 (top = -5.33) -> rows 100..220.
    for (int y = 0; y < 320; y += 4)
        for (int x = 0; x < 480; x += 4) {
            const bool inside = x > 121 && x < 358 && y > 101 && y < 218;
            const bool outside = x < 118 || x > 362 || y < 98 || y > 222;
            const auto c = GlTestContext::At(img, 480, x, y);
            if (inside) {
                EXPECT_LE(ColourDistance(c, {255, 0, 0, 255}), 2) << x << "," << y;
            }
            if (outside) {
                EXPECT_LE(ColourDistance(c, {0, 0, 0, 255}), 2) << x << "," << y;
            }
        }
    EXPECT_EQ(Geo3dGetState().drawnLines, 0u);  // an ordinary quad is not turned into lines
}

TEST_F(Geo3dGlTest, TrianglesWithCoincidingCornersDrawAsLines)
{
    // 30 pixels per unit, centred, y down; the triangles are given straight in view space.
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dOrtho(0, 0, -8 * 4096, 8 * 4096, 0, 16 * 4096, nullptr);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dIdentity();
    Geo3dTranslate(0, 0, -4096);
    // Back faces culled: a line has no face, so culling leaves it alone.
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_BACK, 0, 31, 0);
    struct Tri {
        float v[3][2];  // view units
        u16 colour;
    };
    const Tri tris[] = {
        {{{-6, -4.2f}, {-1, -2.5f}, {-6, -4.2f}}, 0x001F},  // (a, b, a)
        {{{1, -4}, {1, -4}, {6.5f, -1.25f}}, 0x03E0},       // (a, a, b)
        {{{-5, 1}, {-4.5f, 4.5f}, {-4.5f, 4.5f}}, 0x7C00},  // (a, b, b), steep
        {{{3, 3}, {3, 3}, {3, 3}}, 0x7FFF},                 // a point: nothing
    };
    const auto raw = [](float u) { return static_cast<Fixed16>(std::lround(u * 4096)); };
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    for (const Tri& t : tris) {
        Geo3dColor(t.colour);
        for (const auto& v : t.v) Geo3dVertex(raw(v[0]), raw(v[1]), 0);
    }
    Geo3dEnd();
    EXPECT_EQ(Geo3dGetState().drawnLines, 3u);

    // Alpha is kept as for a triangle: half alpha over black halves the colour.
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, 16, 0);
    Geo3dColor(0x7FFF);
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    Geo3dVertex(raw(1), raw(2), 0);
    Geo3dVertex(raw(6), raw(3), 0);
    Geo3dVertex(raw(1), raw(2), 0);
    Geo3dEnd();

    const auto px = [](float x, float y) { return std::array<double, 2>{240.0 + 30.0 * x, 160.0 + 30.0 * y}; };
    const auto seg = [&](const float (*v)[2], int a, int b, reflines::Rgb c) {
        const auto p = px(v[a][0], v[a][1]), q = px(v[b][0], v[b][1]);
        return reflines::Segment{p[0], p[1], q[0], q[1], c};
    };
    const int half = 255 * 131 / 255;
    const float translucent[2][2] = {{1, 2}, {6, 3}};
    const std::vector<reflines::Segment> segs = {seg(tris[0].v, 0, 1, {255, 0, 0}), seg(tris[1].v, 0, 2, {0, 255, 0}),
                                                 seg(tris[2].v, 0, 1, {0, 0, 255}),
                                                 seg(translucent, 0, 1, {half, half, half})};
    const reflines::LineCheck r = reflines::CheckLines(Ctx().Read(), 480, 320, segs, {0, 0, 0}, 4);
    EXPECT_TRUE(r.ok()) << r.columns << " columns, " << r.missing << " missing, " << r.thick << " thick, "
                        << r.wrongColour << " off colour, " << r.stray << " stray";
    EXPECT_GT(r.columns, 450);
}

}  // namespace
