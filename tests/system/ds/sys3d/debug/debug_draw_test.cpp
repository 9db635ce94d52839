// Debug aids drawn offscreen: the box read back as pixels; lines, axis markers and grids
// (degenerate triangles, which rasterise to nothing on this library) captured as the
// transformed vertices and colours the graphics library receives, in feedback mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <vector>

#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"

namespace {

using ds::sys3d::DebugAxis;
using ds::sys3d::DebugBox;
using ds::sys3d::DebugGrid;
using ds::sys3d::DebugLine;

struct FbVertex {
    float x, y, z;
    float r, g, b, a;
};
using Polygon = std::vector<FbVertex>;

// Runs `draw` in feedback mode and returns the polygons the library was given.
template <typename F>
std::vector<Polygon> Capture(F draw)
{
    std::vector<GLfloat> buf(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D_COLOR, buf.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<Polygon> out;
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buf[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(buf[i++]);
            Polygon p;
            for (GLint k = 0; k < count; ++k, i += 7)
                p.push_back({buf[i], buf[i + 1], buf[i + 2], buf[i + 3], buf[i + 4], buf[i + 5], buf[i + 6]});
            out.push_back(p);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += 7;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 14;
        } else {
            ADD_FAILURE() << "unknown feedback token " << token;
            break;
        }
    }
    return out;
}

// Window position (rows bottom to top) of a world point in the front view (from +z).
std::array<double, 2> Front(double x, double y) { return {240.0 + 15.0 * x, 160.0 + 10.0 * y}; }
// ... and in the top view (from +y, picture up along -z).
std::array<double, 2> Top(double x, double z) { return {240.0 + 15.0 * x, 160.0 - 10.0 * z}; }

void ExpectAt(const FbVertex& v, std::array<double, 2> want)
{
    EXPECT_NEAR(v.x, want[0], 0.02);
    EXPECT_NEAR(v.y, want[1], 0.02);
}

// A degenerate triangle (from, to, from) of one line.
void ExpectLine(const Polygon& p, std::array<double, 2> from, std::array<double, 2> to)
{
    ASSERT_EQ(p.size(), 3u);
    ExpectAt(p[0], from);
    ExpectAt(p[1], to);
    ExpectAt(p[2], from);
}

void ExpectColour(const Polygon& p, float r, float g, float b)
{
    for (const FbVertex& v : p) {
        EXPECT_NEAR(v.r, r, 0.01);
        EXPECT_NEAR(v.g, g, 0.01);
        EXPECT_NEAR(v.b, b, 0.01);
    }
}

class DebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ctx().ok());
        Ctx().BeginFrame();
        glDisable(GL_ALPHA_TEST);
    }
    static GlTestContext& Ctx()
    {
        static GlTestContext context;
        return context;
    }
    static void front()
    {
        ortho_view::Load({0, 0, 10 * 4096}, {0, 0, 0}, {0, 4096, 0});
        glDisable(GL_CULL_FACE);
    }
    static void top()
    {
        ortho_view::Load({0, 10 * 4096, 0}, {0, 0, 0}, {0, 0, -4096});
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(DebugDrawTest, BoxCoversItsScaledExtentInItsColour)
{
    front();
    DebugBox box;
    box.position = {3 * 4096, -2 * 4096, 0};
    box.scale = {2 * 4096, 4096, 3 * 4096};
    box.red = 31;
    box.green = 31;
    box.blue = 0;
    box.alpha = 31;
    drawDebugBox(box);
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 12u);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
    const std::vector<u8> image = Ctx().Read();
    // x 1..5, y -3..-1: pixels 255..315 across, 170..190 down.
    int bad = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const bool in = cx > 255 && cx < 315 && cy > 170 && cy < 190;
            const bool out = cx < 253.5 || cx > 316.5 || cy < 168.5 || cy > 191.5;
            if (!in && !out) continue;
            const std::array<u8, 4> want = in ? std::array<u8, 4>{255, 255, 0, 255} : std::array<u8, 4>{0, 0, 0, 255};
            const std::array<u8, 4> got = GlTestContext::At(image, 480, x, y);
            if (ColourDistance({got[0], got[1], got[2], 255}, want) > 4) ++bad;
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(DebugDrawTest, BoxFacesAreTheSixQuadsOfItsCorners)
{
    top();
    DebugBox box;
    box.position = {4096, 0, -4096};
    box.scale = {4096, 4096, 2 * 4096};
    std::vector<Polygon> polys = Capture([&] { drawDebugBox(box); });
    ASSERT_EQ(polys.size(), 12u);
    // Face 0 (7, 6, 5, 4) is the +z face: its first triangle runs (2, -1, 1), (2, 1, 1), (0, 1, 1).
    ExpectAt(polys[0][0], Top(2, 1));
    ExpectAt(polys[0][1], Top(2, 1));
    ExpectAt(polys[0][2], Top(0, 1));
    // Face 1 (0, 1, 2, 3) is the -z face at z = -3.
    ExpectAt(polys[2][0], Top(0, -3));
    ExpectAt(polys[2][2], Top(2, -3));
}

TEST_F(DebugDrawTest, PolygonIdsWrapAtSixtyFour)
{
    DebugBox box;
    ds::sys3d::setDebugBoxPolygonIds(&box, 62);
    const u16 want[6] = {62, 63, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box.polygonIds[i], want[i]);
}

TEST_F(DebugDrawTest, LineIsTheDegenerateTriangleFromToFrom)
{
    front();
    DebugLine line;
    line.from = {4096, 2 * 4096, 3 * 4096};
    line.to = {-4 * 4096, 2048, 4096};
    line.red = 31;
    line.blue = 16;
    std::vector<Polygon> polys = Capture([&] { drawDebugLine(line); });
    ASSERT_EQ(polys.size(), 1u);
    ExpectLine(polys[0], Front(1, 2), Front(-4, 0.5));
    ExpectColour(polys[0], 1.0f, 0.0f, (16 * 255 / 31) / 255.0f);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
}

TEST_F(DebugDrawTest, AxisMarkerDrawsThreeColouredAxesFromItsPosition)
{
    front();
    DebugAxis axis;
    EXPECT_EQ(axis.length, 0x10000);
    EXPECT_EQ(axis.texture->getTexture(), axis.texture);  // the null texture object
    axis.position = {-2 * 4096, 4096, 0};
    axis.length = 3 * 4096;
    std::vector<Polygon> polys = Capture([&] { axis.draw(); });
    ASSERT_EQ(polys.size(), 3u);
    ExpectLine(polys[0], Front(-2, 1), Front(1, 1));
    ExpectColour(polys[0], 1, 0, 0);
    ExpectLine(polys[1], Front(-2, 1), Front(-2, 4));
    ExpectColour(polys[1], 0, 1, 0);
    ExpectLine(polys[2], Front(-2, 1), Front(-2, 1));
    ExpectColour(polys[2], 0, 0, 1);
    EXPECT_GT(polys[2][0].z, polys[2][1].z);  // the z axis points at the viewer
}

TEST_F(DebugDrawTest, GridDrawsLinesAlongXThenAlongZ)
{
    top();
    DebugGrid grid;
    EXPECT_EQ(grid.halfLines, 8);
    EXPECT_EQ(grid.spacing, 16384);
    EXPECT_EQ(grid.red & grid.green & grid.blue, 31);
    grid.centre = {4096, 0, 2 * 4096};
    grid.halfLines = 1;
    std::vector<Polygon> polys = Capture([&] { grid.draw(); });
    ASSERT_EQ(polys.size(), 6u);
    const double zs[3] = {-2, 2, 6};
    for (int k = 0; k < 3; ++k) ExpectLine(polys[k], Top(-3, zs[k]), Top(5, zs[k]));
    const double xs[3] = {-3, 1, 5};
    for (int k = 0; k < 3; ++k) ExpectLine(polys[3 + k], Top(xs[k], -2), Top(xs[k], 6));
    ExpectColour(polys[0], 1, 1, 1);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
}

TEST_F(DebugDrawTest, GridOfNoHalfLinesDrawsOneLineEachWayThroughTheCentre)
{
    top();
    DebugGrid grid;
    grid.centre = {-4096, 0, 4096};
    grid.halfLines = 0;
    std::vector<Polygon> polys = Capture([&] { grid.draw(); });
    ASSERT_EQ(polys.size(), 2u);
    for (const Polygon& p : polys) ExpectLine(p, Top(-1, 1), Top(-1, 1));
}

TEST_F(DebugDrawTest, LineListsShareOneBatch)
{
    front();
    DebugLine lines[2];
    lines[0].to = {4096, 0, 0};
    lines[1].from = {0, 4096, 0};
    lines[1].to = {4096, 4096, 0};
    std::vector<Polygon> polys = Capture([&] { ds::sys3d::drawDebugLines(lines, 2); });
    ASSERT_EQ(polys.size(), 2u);
    ExpectLine(polys[1], Front(0, 1), Front(1, 1));
}

TEST(DebugMatrixTest, TranslationMatrixIsTheIdentityMoved)
{
    FixedMatrix43 m;
    ds::sys3d::makeTranslationMatrix(&m, {1, -2, 3});
    const FixedMatrix43 want = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {1, -2, 3}}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], want.m[r][c]);
}

}  // namespace
