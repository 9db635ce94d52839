// The collision debug view drawn offscreen: off draws nothing; on, every triangle is drawn
// translucent in its material's colour, and its normal as a degenerate triangle.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/dgs/mcl/mcl_fixture.h"

using namespace mcltest;

namespace {

}  // namespace

TEST(RestrictorDrawTest, DebugViewDrawsEveryTriangleInItsMaterialColour)
{
    ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
    // One triangle facing the camera, material 2 (blue), lifted 0.25 on y by the view.
    orvtool::MclSet set;
    set.vertices = {V(-3, -3.25, -2), V(3, -3.25, -2), V(0, 2.75, -2)};
    set.triangles = {{0, 1, 2, 2, {}}};
    set.materials = {{0, 0}};
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, V(-4, -4, -4), V(4, 4, 4), 1, 1, 1);
    std::vector<u8> bytes = orvtool::MclWrite({set});
    MapCollisionData data;
    data.load(bytes.data(), bytes.size(), "view");
    dgs::CRestrictor restrictor;
    restrictor.setCollision(&data);

    GlTestContext::Shared().BeginFrame();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    Geo3dResetState();
    Set3dDrawEnabled(true);
    FixedMatrix44 projection;
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dOrtho(F(4), F(-4), F(-6), F(6), 0, F(10), &projection);
    Matrix43Identity(Emu3dGlobalGetCameraMtx());

    DGSRestrictorSetDebugView(false);
    EXPECT_FALSE(DGSRestrictorGetDebugView());
    DGSRestrictorDrawAll();
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 0u);
    DGSRestrictorSetDebugView(true);
    DGSRestrictorDrawAll();
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 2u);  // the face and the normal

    const auto image = GlTestContext::Shared().Read();
    const int w = GlTestContext::Shared().width(), h = GlTestContext::Shared().height();
    // Centre of the triangle: blue at alpha 8 of 31 over black.
    const auto centre = GlTestContext::At(image, w, w / 2, h / 2);
    EXPECT_NEAR(centre[2], 255 * 8 / 31, 6);
    EXPECT_LE(centre[0], 2);
    EXPECT_LE(centre[1], 2);
    // A corner stays black.
    const auto corner = GlTestContext::At(image, w, 5, 5);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
    DGSRestrictorSetDebugView(false);
}
