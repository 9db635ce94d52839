// The 3D system library's global state: projections, camera, lights, the flush into the
// geometry state and the graphics library, and world-to-screen projection.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "tests/support/gl_test_context.h"

namespace {

// Camera, projection, lights and the 2D background matrix are process-wide state, so every test
// starts by resetting them and placing one default camera. The GL context is shared by the tests
// of this fixture.
class Global3dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ctx().ok());
        Geo3dResetState();
        Emu3dGlobalReset();
        GxResetAllState();
        // The flush applies the background matrix to the picture, so a turn left by one test would
        // change the view in the next.
        Main2dResetBgAffine();
        // Ten units out on +z, looking at the origin: the view axes equal the world axes and the
        // world origin lands at view z = -40960, which later expectations rely on.
        const FixedVec3 eye{0, 0, 10 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
        Emu3dGlobalLookAt(&eye, &up, &target);
    }
    // Made on first use, so that listing the tests needs no display.
    static GlTestContext& Ctx()
    {
        static GlTestContext context;
        return context;
    }
};

TEST_F(Global3dTest, PerspectiveAndFrustum)
{
    // Sine 2048 and cosine 3547 of a 30 degree half angle, then aspect, near 1 and far 10. The
    // cotangent, 7094, scales x; the 480 x 320 frame raises the y scale to 10641.
    Emu3dGlobalPerspective(2048, 3547, 4096, 4096, 40960);
    // A reference into the global state, so it shows the frustum's values after the second call
    // without being fetched again.
    const FixedMatrix44& p = *Emu3dGlobalGetProjectionMtx();
    EXPECT_EQ(p.m[0][0], 7094);                 // (3547 << 12) / 2048
    EXPECT_EQ(p.m[1][1], 7094 * 480 / 320);     // the frame's aspect
    EXPECT_EQ(p.m[2][2], -45056 * 4096 / 36864);
    EXPECT_EQ(p.m[2][3], -4096);
    EXPECT_EQ(p.m[3][2], -81920 * 4096 / 36864);
    EXPECT_EQ(p.m[3][3], 0);

    // Top and bottom are passed as 0: the height comes from the width and the frame. The x scale
    // is 2 x near / width = 8192 / 8192, one unit.
    Emu3dGlobalFrustum(0, 0, -4096, 4096, 4096, 40960);
    EXPECT_EQ(p.m[0][0], 4096);
    EXPECT_EQ(p.m[1][1], 8192 * 4096 / 5460);  // half height 8192 x 320 / 960 = 2730
    EXPECT_EQ(p.m[2][0], 0);
    EXPECT_EQ(p.m[2][1], 0);
    EXPECT_EQ(p.m[2][3], -4096);
    EXPECT_EQ(p.m[3][2], -81920 * 4096 / 36864);
}

TEST_F(Global3dTest, LookAtKeepsCameraAndItsInverse)
{
    // Both references follow the global matrices, so the second look-at below changes what they
    // read.
    const FixedMatrix43& cam = *Emu3dGlobalGetCameraMtx();
    const FixedMatrix43& inv = *Emu3dGlobalGetInvCameraMtx();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(cam.m[r][c], r == c ? 4096 : 0);
            EXPECT_EQ(inv.m[r][c], r == c ? 4096 : 0);
        }
    EXPECT_EQ(cam.m[3][2], -40960);
    // The inverse carries the eye position itself in row 3, while the camera matrix carries the
    // shift that brings the eye to the origin.
    EXPECT_EQ(inv.m[3][2], 40960);
    EXPECT_EQ(Emu3dGlobalGetCameraPos()->z, 40960);
    EXPECT_EQ(Emu3dGlobalGetCameraUp()->y, 4096);

    // Looking from +x: the camera's z axis is world +x, its x axis world -z.
    const FixedVec3 eye{8192, 0, 0}, up{0, 4096, 0}, target{0, 0, 0};
    Emu3dGlobalLookAt(&eye, &up, &target);
    // Rows of the inverse are the camera's axes in world space: row 2 is its z axis, row 0 its x
    // axis.
    EXPECT_EQ(inv.m[2][0], 4096);
    EXPECT_EQ(inv.m[0][2], -4096);
    FixedVec3 origin{0, 0, 0}, v;
    Matrix43MultVec(&origin, &cam, &v);
    EXPECT_EQ(v.z, -8192);
}

TEST_F(Global3dTest, PackedWords)
{
    Emu3dGlobalLightVector(1, 4095, -4096, 8);
    // Each component loses its low three bits and keeps ten: 4095 >> 3 = 0x1FF, -4096 >> 3 = -512
    // = 0x200, 8 >> 3 = 1. Unpacking shifts back, so 4095 returns as 4088.
    EXPECT_EQ(Emu3dGlobalGetState().lightVector[1], 0x1FFu | (0x200u << 10) | (1u << 20));
    const FixedVec3 v = Emu3dUnpackLightVector(Emu3dGlobalGetState().lightVector[1]);
    EXPECT_EQ(v.x, 4088);
    EXPECT_EQ(v.y, -4096);
    EXPECT_EQ(v.z, 8);
    Emu3dGlobalMaterialColorDiffAmb(0x1234, 0x4321);
    // Diffuse fills the low half of the word and ambient the high half.
    EXPECT_EQ(Emu3dGlobalGetState().diffAmb, 0x43211234u);
    Emu3dGlobalPolygonAttr(0xF, 2, 3, 5, 31, 0x800);
    EXPECT_EQ(Emu3dGlobalGetState().polygonAttr, 0xFu | (2u << 4) | (3u << 6) | (5u << 24) | (31u << 16) | 0x800u);
    EXPECT_EQ(Emu3dGlobalGetState().translucentThreshold, 16u);
}

TEST_F(Global3dTest, FlushLoadsProjectionCameraLightsAndBase)
{
    Emu3dGlobalPerspective(2048, 3547, 4096, 4096, 40960);
    Emu3dGlobalLightVector(0, 0, 0, 0);  // packs to 0: flushes as (0, 0, -1)
    Emu3dGlobalLightVector(1, 0, -4096, 0);
    const FixedVec3 trans{4096, 0, 0}, scale{8192, 8192, 8192};
    Emu3dGlobalSetBaseTrans(&trans);
    Emu3dGlobalSetBaseScale(&scale);
    Emu3dGlobalFlush();

    EXPECT_EQ(Geo3dGetState().projection.m[0][0], 7094);
    EXPECT_EQ(Geo3dGetState().mode, GEO3D_MTXMODE_POSITION);
    EXPECT_EQ(Emu3dGlobalGetState().viewLight[0].z, -4096);
    EXPECT_EQ(Emu3dGlobalGetState().viewLight[1].y, -4096);
    GLfloat pos[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, pos);
    // GL takes the position as pointing towards the light, the opposite of the travel direction
    // (0, 0, -1); w = 0 makes the light directional.
    EXPECT_FLOAT_EQ(pos[2], 1.0f);
    EXPECT_FLOAT_EQ(pos[3], 0.0f);
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // Elements 0, 5, 10 and 15 are the diagonal. The library's modelview stays identity; the
    // camera and base live in the fixed-point current matrix.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mv[i], (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // base (scale 2, then translate) first, then the camera.
    FixedVec3 p{4096, 0, 0}, v;
    Matrix43MultVec(&p, Geo3dCurrentMatrix(), &v);
    // x = 1 is doubled to 2 and then moved to 3; the camera adds only the -10 units in z.
    EXPECT_EQ(v.x, 3 * 4096);
    EXPECT_EQ(v.z, -40960);
}

TEST_F(Global3dTest, LightsTurnWithTheCamera)
{
    // Looking from +x: world -z is the camera's right (+x in view space).
    const FixedVec3 eye{8192, 0, 0}, up{0, 4096, 0}, target{0, 0, 0};
    Emu3dGlobalLookAt(&eye, &up, &target);
    Emu3dGlobalLightVector(0, 0, 0, -4096);
    Emu3dGlobalFlush();
    const FixedVec3& v = Emu3dGlobalGetState().viewLight[0];
    EXPECT_EQ(v.x, 4096);
    EXPECT_EQ(v.z, 0);
    GLfloat pos[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, pos);  // in view space: towards the light
    EXPECT_NEAR(pos[0], -1.0f, 1e-3);
    EXPECT_NEAR(pos[1], 0.0f, 1e-3);
    EXPECT_NEAR(pos[2], 0.0f, 1e-3);
}

TEST_F(Global3dTest, FlushTurnsThePictureByTheBgAffineMatrix)
{
    // Sends (x, y) to (-y, x), so a point on +x must appear on +y, with its depth unchanged.
    const FixedMatrix22 quarter{0, 4096, -4096, 0};
    Main2dSetBgAffine(&quarter, 0, 0, 0, 0);
    Emu3dGlobalFlush();
    FixedVec3 p{4096, 0, 0}, v;
    Matrix43MultVec(&p, Geo3dCurrentMatrix(), &v);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 4096);
    EXPECT_EQ(v.z, -40960);
}

TEST_F(Global3dTest, WorldToScreen)
{
    // No flush follows: the projection and the camera from SetUp are enough for the conversion.
    Emu3dGlobalPerspective(2048, 3547, 4096, 4096, 40960);
    struct Case {
        FixedVec3 pos;
        int x, y;
    } cases[] = {
        {{0, 0, 0}, 240, 160},
        {{4096, 0, 0}, 240 + 240 * 7094 / 40960, 160},
        {{0, 4096, 0}, 240, 160 - 160 * 10641 / 40960},
        {{0, 0, 10 * 4096}, 240, 160},  // on the camera plane: the centre
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(Emu3dWorldPosToScrPos(&c.pos, &x, &y), 0);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
