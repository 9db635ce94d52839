// The ring burst drawn offscreen and read back. The rings are white squares of alpha 8/31
// over a 256-unit wide orthographic view of the 480 × 320 frame (1.875 pixels per unit),
// ring k from -(2k)²/2 to (2k)²/2 units around the centre; the expected grey levels come from
// the alpha rule: one layer 255 × 8/31, two layers that again over the first.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/world/state/user/flow/encount_ring.h"

namespace {

using Px = std::array<u8, 4>;

class RingPictureTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
        StagingTest::SetUp();
        put("ring.ntxp", stagetool::SolidTextureSet(0x7FFF));
    }
    static Px at(const std::vector<u8>& img, float unitsX, float unitsY)
    {
        return GlTestContext::At(img, 480, static_cast<int>(240 + 1.875f * unitsX), static_cast<int>(160 + 1.875f * unitsY));
    }
    static Px grey(double v)
    {
        const u8 c = static_cast<u8>(v + 0.5);
        return {c, c, c, 255};
    }
};

TEST_F(RingPictureTest, ThreeRingsLayerTheirAlphaFromTheCentre)
{
    ds::sys3d::CCamera camera;
    camera.setFovy(0x424, 0xF74);
    world::Encount ring;
    ring.initialize();
    ring.start(2, &camera, 128, 96);
    for (int i = 0; i < 5; ++i) ring.update();  // two frames of phase 1, three rings grown
    ASSERT_EQ(ring.phase, 2);
    ASSERT_EQ(ring.ringsToDraw(), 3u);

    GlTestContext::Shared().BeginFrame();
    glDisable(GL_ALPHA_TEST);
    Geo3dResetState();
    Emu3dGlobalReset();
    GxResetAllState();
    Set3dDrawEnabled(true);
    ring.draw();
    const std::vector<u8> img = GlTestContext::Shared().Read();

    const double a = 8.0 / 31.0;
    const double one = 255 * a, two = one * (1 - a) + 255 * a;
    EXPECT_LE(RgbDistance(at(img, 1, 1), grey(two)), 10);     // rings 1 and 2
    EXPECT_LE(RgbDistance(at(img, -5, 4), grey(one)), 10);    // ring 2 only
    EXPECT_LE(RgbDistance(at(img, 12, 0), grey(0)), 10);      // outside every ring
    EXPECT_LE(RgbDistance(at(img, 0, -12), grey(0)), 10);
}

// Nothing is drawn before the rings start.
TEST_F(RingPictureTest, NoRingsBeforeTheSecondPhase)
{
    world::Encount ring;
    ring.initialize();
    GlTestContext::Shared().BeginFrame();
    Geo3dResetState();
    Emu3dGlobalReset();
    Set3dDrawEnabled(true);
    ring.draw();
    EXPECT_EQ(Geo3dGetState().emittedTriangles, 0u);
}

}  // namespace
