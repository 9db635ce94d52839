// Render objects, shadows and light parameters drawn offscreen and read back. The camera
// looks down -z with an orthographic projection of 30 pixels per unit, so the fixture's
// 2 x 2 textured quad (red left half, green right half) covers 60 x 60 pixels about the
// point its position puts it at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "system/ds/sys3d/model/ds_sys3d_shadow_object.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"
#include "tests/support/quad_view.h"

namespace {

using namespace ds::sys3d;
using Px = std::array<u8, 4>;

// Texels of 248 modulated by the white vertex colour (248 / 255).
const Px kRed{241, 0, 0, 255}, kGreen{0, 241, 0, 255}, kBlack{0, 0, 0, 255};

class RenderObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
        quad_view::Load();
        file = fixture_sys3d::QuadSet();
        testing::internal::CaptureStdout();
        set.load(file.data(), file.size(), "quad.nmdp");
        testing::internal::GetCapturedStdout();
    }
    // Pixel at view units (x, y) from the centre.
    static Px At(const std::vector<u8>& img, float x, float y)
    {
        return GlTestContext::At(img, 480, static_cast<int>(240 + 30 * x), static_cast<int>(160 - 30 * y));
    }
    // The quad's two halves seen about (x, y).
    static void ExpectQuadAt(const std::vector<u8>& img, float x, float y)
    {
        EXPECT_LE(ColourDistance(At(img, x - 0.5f, y), kRed), 3) << x << "," << y;
        EXPECT_LE(ColourDistance(At(img, x + 0.5f, y), kGreen), 3) << x << "," << y;
        EXPECT_LE(ColourDistance(At(img, x - 1.3f, y), kBlack), 3) << x << "," << y;
        EXPECT_LE(ColourDistance(At(img, x, y + 1.3f), kBlack), 3) << x << "," << y;
    }
    static int Lit(const std::vector<u8>& img)
    {
        int n = 0;
        for (std::size_t i = 0; i < img.size(); i += 4) n += (img[i] | img[i + 1] | img[i + 2]) != 0;
        return n;
    }

    std::vector<u8> file;
    CModelSet set;
};

TEST_F(RenderObjectTest, SetModelDefaults)
{
    CRenderObject r;
    EXPECT_FALSE(r.model);
    r.setModel(set.getModelResource());
    EXPECT_EQ(r.flags, 0x30u);
    EXPECT_EQ(r.alpha, -1);
    EXPECT_EQ(r.alphaPercent, 100u);
    EXPECT_EQ(r.materialCount, 1u);
    EXPECT_EQ(r.materialAlphas[0], 31);
    EXPECT_EQ(r.scale.x, 4096);
    EXPECT_EQ(r.shadowSize.y, 8192);
    EXPECT_EQ(r.shadowAlpha, 10);
    EXPECT_EQ(r.jointPeriod, 1u);
    EXPECT_EQ(r.jointBufferSize, 88u);  // one node
    EXPECT_EQ(r.getDrawOrder(), 0);
    r.setDrawOrder(7);
    EXPECT_EQ(static_cast<SceneRenderObject&>(r).getDrawOrder(), 7);
}

TEST_F(RenderObjectTest, DrawsAtItsPositionAndNotWhenHidden)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.setPosition({4 * 4096, 2 * 4096, 0});
    r.draw();
    ExpectQuadAt(GlTestContext::Shared().Read(), 4, 2);

    GlTestContext::Shared().BeginFrame();
    r.setHidden(true);
    EXPECT_TRUE(r.isHidden());
    r.draw();
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    r.setHidden(false);
    r.setDrawModel(false, {});
    r.draw();
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    r.setDrawModel(true, set.getModelResource());
    EXPECT_EQ(r.flags & CRenderObject::FLAG_DRAW_MODEL, CRenderObject::FLAG_DRAW_MODEL);
    r.draw();
    ExpectQuadAt(GlTestContext::Shared().Read(), 4, 2);
}

TEST_F(RenderObjectTest, ScaleAndRotationPlaceTheModel)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.setScale({2 * 4096, 2 * 4096, 4096});
    r.setRotation(0, 0, 32768);  // half a turn about z: green left, red right
    r.setPosition({-3 * 4096, 0, 0});
    r.draw();
    const auto img = GlTestContext::Shared().Read();
    EXPECT_LE(ColourDistance(At(img, -4.5f, 0), kGreen), 3);
    EXPECT_LE(ColourDistance(At(img, -1.5f, 0), kRed), 3);
    EXPECT_LE(ColourDistance(At(img, -5.3f, 0), kBlack), 3);
    u16 x, y, z;
    r.getAngles(&x, &y, &z);
    EXPECT_EQ(z, 32768);
}

TEST_F(RenderObjectTest, SetMatrixTakesScalePositionAndAngles)
{
    CRenderObject a, b;
    a.setModel(set.getModelResource());
    b.setModel(set.getModelResource());
    a.setScale({3 * 4096, 4096, 2 * 4096});
    a.setRotation(0, 16384, 0);
    a.setPosition({100, 200, 300});
    b.setMatrix(&a.modelMatrix);
    EXPECT_NEAR(b.scale.x, 3 * 4096, 2);
    EXPECT_NEAR(b.scale.z, 2 * 4096, 2);
    EXPECT_EQ(b.position.y, 200);
    u16 x, y, z;
    b.getAngles(&x, &y, &z);
    EXPECT_NEAR(y, 16384, 8);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(b.rotation.m[r][c], a.rotation.m[r][c], 8);
}

TEST_F(RenderObjectTest, AlphaAndMaterialAlpha)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    const G3dModel& m = set.getModelResource();
    r.setAlpha(5);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(m, 0), 5u);
    EXPECT_EQ(r.alphaPercent, 16u);  // 5 x 100 / 31
    r.setAlpha(-1);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(m, 0), 31u);
    EXPECT_EQ(r.alphaPercent, 100u);
    r.setAlphaPercent(50);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(m, 0), 15u);
    EXPECT_EQ(r.alpha, 15);
    r.setAlphaPercent(100);
    EXPECT_EQ(r.alpha, -1);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(m, 0), 31u);

    EXPECT_EQ(r.findMaterial("quad_mat"), 0);
    EXPECT_EQ(r.findMaterial("nothing"), -1);
    EXPECT_EQ(r.findMaterial("a_name_much_longer_than_sixteen"), -1);
    r.setMaterialAlpha("quad_mat", 9);
    EXPECT_EQ(r.getMaterialAlpha("quad_mat"), 9u);
    r.setMaterialAlpha("nothing", 3);
    EXPECT_EQ(r.getMaterialAlpha("nothing"), 0u);

    // Drawn at alpha 0 the quad leaves nothing.
    r.setAlpha(0);
    r.draw();
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    r.setAlpha(-1);
}

TEST_F(RenderObjectTest, FailedBoxTestCullsTheDraw)
{
    struct Counter : RenderDrawCallback {
        int n = 0;
        void onDraw(CRenderObject*) override { ++n; }
    } counter;
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.setDrawCallback(&counter);
    ModelBox box{-4096, -4096, -4096, 8192, 8192, 8192, 4096};  // about the quad
    r.setBox(&box);
    r.setPosition({40 * 4096, 0, 0});  // far outside the view volume
    r.draw();
    EXPECT_TRUE(r.isCulled());
    EXPECT_EQ(counter.n, 0);
    r.setPosition({0, 0, 0});
    r.draw();
    EXPECT_FALSE(r.isCulled());
    EXPECT_EQ(counter.n, 1);
    ExpectQuadAt(GlTestContext::Shared().Read(), 0, 0);
    // Without the test flag the box is not tried.
    GlTestContext::Shared().BeginFrame();
    r.setJointCallback(false);
    r.setPosition({40 * 4096, 0, 0});
    r.draw();
    EXPECT_FALSE(r.isCulled());
    EXPECT_EQ(counter.n, 2);
}

TEST_F(RenderObjectTest, JointPeriodRecordsEveryNthFrame)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.setJointPeriod(3);
    std::vector<bool> recorded;
    for (int frame = 0; frame < 7; ++frame) {
        r.draw();
        recorded.push_back((r.renderObj.obj.flags & RENDEROBJ_FLAG_RECORD_JOINTS) != 0);
        EXPECT_EQ(r.renderObj.obj.jointBuffer, r.jointBuffer);
    }
    EXPECT_EQ(recorded, (std::vector<bool>{true, false, false, true, false, false, true}));
    r.setJointPeriod(1);
    r.draw();
    EXPECT_EQ(r.renderObj.obj.jointBuffer, nullptr);
    EXPECT_EQ(r.jointFrame, 0u);
    r.setJointPeriod(0);  // nothing changes, and no division by zero
    r.draw();
}

TEST_F(RenderObjectTest, CapturedJointsGiveWorldMatrices)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(r.captureJoint("unused"));
    EXPECT_TRUE(r.captureJoint("root"));
    EXPECT_FALSE(r.captureJoint("root"));  // a 13th record
    r.setPosition({3 * 4096, -2 * 4096, 4096});
    FixedMatrix43 m;
    EXPECT_FALSE(r.getJointMatrix("root", &m, false));  // not captured yet
    EXPECT_TRUE(r.getJointMatrix("root", &m, true));
    EXPECT_NEAR(m.m[3][0], 3 * 4096, 4);
    EXPECT_NEAR(m.m[3][1], -2 * 4096, 4);
    EXPECT_NEAR(m.m[3][2], 4096, 4);
    EXPECT_NEAR(m.m[0][0], 4096, 4);
    EXPECT_FALSE(r.getJointMatrix("unused", &m, false));
    // A name longer than a record holds is cut, never overrun.
    r.clearJoints();
    EXPECT_TRUE(r.captureJoint("a_joint_name_far_longer_than_seventeen"));
    EXPECT_EQ(std::string(r.joints[0].name), "a_joint_name_far");
    r.setAttachJoint("another_very_long_joint_name", 1);
    EXPECT_EQ(std::string(r.attachJoint), "another_very_l");
}

TEST_F(RenderObjectTest, LightParameters)
{
    CLightParam l;
    EXPECT_EQ(l.lights[0].y, -4096);
    EXPECT_EQ(l.lights[0].red, 22);
    EXPECT_EQ(l.lights[2].z, -4096);
    l.material[0] = 0x0001;
    l.material[1] = 0x0002;
    l.material[2] = 0x0003;
    l.material[3] = 0x0004;
    l.setVector(1, 4096, 0, 0);
    l.setColor(1, 1, 2, 3);
    l.apply();
    const Global3dState& g = Emu3dGlobalGetState();
    EXPECT_EQ(g.lightColour[0], 22 | 22 << 5 | 22 << 10);
    EXPECT_EQ(g.lightColour[1], 1 | 2 << 5 | 3 << 10);
    EXPECT_EQ(g.lightVector[1], 0x200u);  // x = 4096 >> 3
    EXPECT_EQ(g.diffAmb, 0x0004u << 16 | 0x0003u);  // the second pair is in force
    l.setLight(2, {0, 4096, 0}, 0x7C1F);
    EXPECT_EQ(g.lightColour[2], 0x7C1F);  // loaded at once
    EXPECT_EQ(l.lights[2].blue, 31);
    l.setLight(7, {0, 0, 0}, 0);  // ignored
}

TEST_F(RenderObjectTest, ShadowModes)
{
    CRenderObject target;
    target.setModel(set.getModelResource());
    target.setPosition({4 * 4096, 0, 0});
    CShadowObject shadow;
    shadow.setTarget(&target, set.getModelResource());
    shadow.size = {4096, 4096, 4096};
    EXPECT_EQ(shadow.getAlphaPercent(), 32u);  // 10 x 100 / 31
    shadow.setAlphaPercent(100);
    EXPECT_EQ(shadow.alpha, 31);

    // Follow: drawn at the target's position raised by the offset.
    shadow.heightOffset = 2 * 4096;
    shadow.draw();
    ExpectQuadAt(GlTestContext::Shared().Read(), 4, 2);

    // Nothing at alpha 0, in mode -1, when disabled, or without a target.
    for (int k = 0; k < 4; ++k) {
        GlTestContext::Shared().BeginFrame();
        CShadowObject s;
        s.setTarget(&target, set.getModelResource());
        s.alpha = 31;
        if (k == 0) s.alpha = 0;
        if (k == 1) s.mode = CShadowObject::MODE_OFF;
        if (k == 2) s.enabled = 0;
        if (k == 3) s.target = nullptr;
        s.draw();
        EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0) << k;
    }

    // A ground under the target lifts the follow shadow to the ground plus 0x40.
    struct Ground : ShadowGround {
        s32 seen = 0;
        void getGroundHeight(s32* h) override
        {
            seen = *h;
            *h = -3 * 4096 - 0x40;
        }
    } ground;
    GlTestContext::Shared().BeginFrame();
    shadow.ground = &ground;
    shadow.heightOffset = 0;
    shadow.draw();
    EXPECT_EQ(ground.seen, CShadowObject::kGroundQueryStart);
    ExpectQuadAt(GlTestContext::Shared().Read(), 4, -3);

    // Fixed: at the origin whatever the target.
    GlTestContext::Shared().BeginFrame();
    shadow.mode = CShadowObject::MODE_FIXED;
    shadow.draw();
    u32 attr = 0;
    Emu3dMdlGetMaterial(set.getModelResource(), 0).bytes().readU32(12, attr);
    EXPECT_EQ((attr >> 4) & 3, 3u);  // shadow polygons
    EXPECT_EQ(attr & 15, 0u);        // lights off
}

TEST_F(RenderObjectTest, ShadowFollowsAnAttachJoint)
{
    CRenderObject target;
    target.setModel(set.getModelResource());
    target.setPosition({-2 * 4096, 4096, 0});
    target.captureJoint("root");
    target.setAttachJoint("root", 1);
    target.attachAdd = 1;
    FixedMatrix43 m;
    ASSERT_TRUE(target.getJointMatrix("root", &m, true));
    CShadowObject shadow;
    shadow.setTarget(&target, set.getModelResource());
    shadow.size = {4096, 4096, 4096};
    shadow.alpha = 31;
    shadow.draw();
    // The joint's translation (the target's own position here) is added to the position.
    ExpectQuadAt(GlTestContext::Shared().Read(), -4, 2);
    // The joint offset comes on top of the joint: (-4, 2) + (3, -5).
    GlTestContext::Shared().BeginFrame();
    shadow.jointOffset = {3 * 4096, -5 * 4096, 0};
    shadow.draw();
    ExpectQuadAt(GlTestContext::Shared().Read(), -1, -3);
    // Without attachAdd the joint gives x and z alone and the offset is not used: the height is
    // the height offset plus 0x29 (a fraction of a pixel here).
    GlTestContext::Shared().BeginFrame();
    target.attachAdd = 0;
    shadow.draw();
    ExpectQuadAt(GlTestContext::Shared().Read(), -2, 0);
    target.attachAdd = 1;
    // A joint that was never captured ends the draw.
    GlTestContext::Shared().BeginFrame();
    target.setAttachJoint("elsewhere", 1);
    shadow.draw();
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
}

TEST_F(RenderObjectTest, LightsCanBeSwitchedOffForEveryObject)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.lights.setColor(1, 7, 8, 9);
    const Global3dState& g = Emu3dGlobalGetState();
    Emu3dGlobalLightColor(1, 0x1234);
    SetRenderLightsOff(true);
    EXPECT_TRUE(GetRenderLightsOff());
    r.draw();
    EXPECT_EQ(g.lightColour[1], 0x1234) << "the object's lights stay out while switched off";
    ExpectQuadAt(GlTestContext::Shared().Read(), 0, 0);
    SetRenderLightsOff(false);
    EXPECT_FALSE(GetRenderLightsOff());
    r.draw();
    EXPECT_EQ(g.lightColour[1], 7 | 8 << 5 | 9 << 10);
}

// The second drawing pass draws only the pass its argument selects, at the object's place,
// and leaves the matrix and the pass selector as it found them.
TEST_F(RenderObjectTest, SecondPassDrawsTheSelectedPassInPlace)
{
    CRenderObject r;
    r.setModel(set.getModelResource());
    r.setPosition({-3 * 4096, 1 * 4096, 0});
    EXPECT_EQ(Emu3dGlobalGetState().pass, 0u);
    Emu3dGlobalFlush();  // the frame's camera, loaded before the passes
    r.drawExtra(1);      // the opaque pass holds the opaque quad
    r.drawExtra(1);  // a second time in the same frame: no matrix was left behind
    EXPECT_EQ(Emu3dGlobalGetState().pass, 0u);
    std::vector<u8> img = GlTestContext::Shared().Read();
    ExpectQuadAt(img, -3, 1);
    EXPECT_LE(ColourDistance(At(img, -6.5f, 2), kBlack), 3);

    GlTestContext::Shared().BeginFrame();
    Emu3dGlobalFlush();
    r.drawExtra(2);  // the translucent pass has nothing of it
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    EXPECT_EQ(Emu3dGlobalGetState().pass, 0u);

    GlTestContext::Shared().BeginFrame();
    Emu3dGlobalFlush();
    r.drawExtra(0);
    ExpectQuadAt(GlTestContext::Shared().Read(), -3, 1);
    GlTestContext::Shared().BeginFrame();
    Emu3dGlobalFlush();
    r.setHidden(true);
    r.drawExtra(0);
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    r.setHidden(false);
    r.setDrawModel(false, {});
    r.drawExtra(0);
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);

    // A shadow keeps the render object base's second pass, which draws nothing.
    CRenderObject target;
    target.setModel(set.getModelResource());
    CShadowObject shadow;
    shadow.setTarget(&target, set.getModelResource());
    shadow.alpha = 31;
    static_cast<SceneRenderObject&>(shadow).drawExtra(0);
    EXPECT_EQ(Lit(GlTestContext::Shared().Read()), 0);
    shadow.draw();
    EXPECT_GT(Lit(GlTestContext::Shared().Read()), 0);
}

}  // namespace
