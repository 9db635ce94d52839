// Debug aids drawn offscreen: the box read back as pixels; lines, axis markers and grids
// (degenerate triangles, which the geometry engine draws as one-pixel lines) both captured as
// the transformed vertices and colours the graphics library receives, in feedback mode, and
// read back as pixels compared with lines worked out from their end points (the tolerance is
// stated in reference_lines.h).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"
#include "tests/platform/nitro/gfx3d/reference_lines.h"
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

// A line between two window positions (rows bottom to top) for the pixel check.
reflines::Segment Seg(std::array<double, 2> from, std::array<double, 2> to, reflines::Rgb rgb)
{
    return {from[0], 320.0 - from[1], to[0], 320.0 - to[1], rgb};
}

std::string Describe(const reflines::LineCheck& r)
{
    return std::to_string(r.columns) + " columns, " + std::to_string(r.missing) + " missing, " +
           std::to_string(r.thick) + " thick, " + std::to_string(r.wrongColour) + " off colour, " +
           std::to_string(r.stray) + " stray";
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
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
        glDisable(GL_ALPHA_TEST);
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
    // Clears the picture, sets the view, draws opaque and reads the picture back.
    template <typename View, typename F>
    static std::vector<u8> Draw(View view, F draw)
    {
        GlTestContext::Shared().BeginFrame();
        glDisable(GL_ALPHA_TEST);
        view();
        Geo3dPolygonAttr(0, 0, GEO3D_CULL_BACK, 0, 31, 0);
        draw();
        return GlTestContext::Shared().Read();
    }
    static reflines::LineCheck Check(const std::vector<u8>& image, const std::vector<reflines::Segment>& segs)
    {
        return reflines::CheckLines(image, 480, 320, segs, {0, 0, 0}, 4);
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
    const std::vector<u8> image = GlTestContext::Shared().Read();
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

    const auto image = Draw(front, [&] { drawDebugLine(line); });
    EXPECT_EQ(Geo3dGetState().drawnLines, 1u);
    const reflines::LineCheck r = Check(image, {Seg(Front(1, 2), Front(-4, 0.5), {255, 0, 16 * 255 / 31})});
    EXPECT_TRUE(r.ok()) << Describe(r);
    EXPECT_GE(r.columns, 70);
}

TEST_F(DebugDrawTest, LineUnderATurnedViewStaysALine)
{
    // Turned 30 degrees about y, a step of an odd number of units along x meets a matrix entry of
    // exactly one half: translating back by the opposite step would round one unit away from
    // the first corner, and the triangle would no longer be a line.
    const auto view = [] {
        front();
        FixedMatrix43 turn;
        Matrix43RotY(&turn, 2048, 3547);
        Geo3dMultMatrix43(&turn);
    };
    DebugLine line;
    line.to = {3 * 4096 + 1, 2 * 4096, 0};
    line.green = 31;
    const auto image = Draw(view, [&] { drawDebugLine(line); });
    EXPECT_EQ(Geo3dGetState().drawnLines, 1u);
    // View x = x cos 30 + z sin 30 with the engine's cosine 3547 / 4096.
    const double x = (3 * 4096 + 1) / 4096.0 * (3547 / 4096.0);
    const reflines::LineCheck r = Check(image, {Seg(Front(0, 0), Front(x, 2), {0, 255, 0})});
    EXPECT_TRUE(r.ok()) << Describe(r);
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

    // The z axis runs along the view direction: it covers at most the pixel where the axes meet.
    const auto image = Draw(front, [&] { axis.draw(); });
    const reflines::LineCheck r =
        Check(image, {Seg(Front(-2, 1), Front(1, 1), {255, 0, 0}), Seg(Front(-2, 1), Front(-2, 4), {0, 255, 0})});
    EXPECT_TRUE(r.ok()) << Describe(r);
    EXPECT_GE(r.columns, 60);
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

    const auto image = Draw(top, [&] { grid.draw(); });
    EXPECT_EQ(Geo3dGetState().drawnLines, 6u);
    std::vector<reflines::Segment> segs;
    for (double z : zs) segs.push_back(Seg(Top(-3, z), Top(5, z), {255, 255, 255}));
    for (double x : xs) segs.push_back(Seg(Top(x, -2), Top(x, 6), {255, 255, 255}));
    const reflines::LineCheck r = Check(image, segs);
    EXPECT_TRUE(r.ok()) << Describe(r);
    EXPECT_GE(r.columns, 300);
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
    // Lines of no length: nothing is drawn away from the centre.
    const auto image = Draw(top, [&] { grid.draw(); });
    EXPECT_EQ(Check(image, {Seg(Top(-1, 1), Top(-1, 1), {255, 255, 255})}).stray, 0);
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

    lines[0].from = {-4 * 4096, -4096, 0};
    lines[0].red = 31;
    lines[1].blue = 31;
    const auto image = Draw(front, [&] { ds::sys3d::drawDebugLines(lines, 2); });
    const reflines::LineCheck r =
        Check(image, {Seg(Front(-4, -1), Front(1, 0), {255, 0, 0}), Seg(Front(0, 1), Front(1, 1), {0, 0, 255})});
    EXPECT_TRUE(r.ok()) << Describe(r);
    EXPECT_GE(r.columns, 80);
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
