// A particle burst drawn offscreen through the effect library's scene object and read back;
// the expected picture is a set of rectangles worked out by hand from the record: three
// groups launched a frame apart at two units a frame, half a unit each way in size, in world
// space and in the emitter's own space.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "efcfords/particle/eld_imp_particle.h"
#include "platform/nitro/math/angle.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/scene/ortho_view.h"

namespace {

using namespace eldtest;

struct Rect {
    double x0, y0, x1, y1;
};

// Rectangles centred on view-space points, half a unit each way unless told.
Rect Square(double x, double y, double halfX = 0.5)
{
    return {ortho_view::PixelX(x - halfX), ortho_view::PixelY(y + 0.5), ortho_view::PixelX(x + halfX),
            ortho_view::PixelY(y - 0.5)};
}

// Pixels further than 1.5 from every edge: red inside a rectangle, black elsewhere.
void ExpectRedSquares(const std::vector<u8>& image, const std::vector<Rect>& rects)
{
    const int w = GlTestContext::Shared().width(), h = GlTestContext::Shared().height();
    int bad = 0, red = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool inside = false, near = false;
            for (const Rect& r : rects) {
                if (cx > r.x0 + 1.5 && cx < r.x1 - 1.5 && cy > r.y0 + 1.5 && cy < r.y1 - 1.5) inside = true;
                else if (cx > r.x0 - 1.5 && cx < r.x1 + 1.5 && cy > r.y0 - 1.5 && cy < r.y1 + 1.5) near = true;
            }
            if (near && !inside) continue;
            const std::array<u8, 4> want = inside ? std::array<u8, 4>{255, 0, 0, 255} : std::array<u8, 4>{0, 0, 0, 255};
            const std::array<u8, 4> got = GlTestContext::At(image, w, x, y);
            if (inside) ++red;
            if (RgbDistance(got, want) > 8 && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got[0]) << "," << int(got[1]) << ","
                              << int(got[2]);
        }
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(red, 0);
}

class ParticlePictureTest : public KindsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        KindsTest::SetUp();
        efptool::ParticleParams p;
        p.flags = recordFlags();
        p.groups = 3;
        p.heads = 1;
        p.interval = 1;
        p.duration = 3;
        p.life = 10;
        p.direction[0] = 4096;
        p.speedBase = 2 * 4096;
        add({ParticleRecord(0, p, SolidAnim(31, 0, 0, 31, 2048))});
        emitter = server.createObject(0, 0);
        ASSERT_NE(emitter, nullptr);
    }
    void draw()
    {
        GlTestContext::Shared().BeginFrame();
        ortho_view::Load({0, 0, 10 * 4096}, {0, 0, 0}, {0, 4096, 0});
        gl.draw(nullptr);
    }
    virtual u32 recordFlags() const { return 0; }
    eld::IObject* emitter = nullptr;
};

// The same burst with its particles in the emitter's own space.
class LocalParticlePictureTest : public ParticlePictureTest {
protected:
    u32 recordFlags() const override { return 8; }
};

TEST_F(ParticlePictureTest, ABurstOfThreeGroupsLinesUpAlongTheLaunchDirection)
{
    for (int i = 0; i < 3; ++i) frame();
    draw();
    ExpectRedSquares(GlTestContext::Shared().Read(), {Square(2, 0), Square(4, 0), Square(6, 0)});
}

TEST_F(ParticlePictureTest, TheEmittersRotationAndPositionCarryTheBurst)
{
    const AngleIndex x = 0, y = 0, z = 0x4000;  // a quarter turn about z: +x becomes +y
    emitter->setRotation(&x, &y, &z);
    const Fixed32 px = -5 * 4096, py = -3 * 4096, pz = 0;
    emitter->setPosition(&px, &py, &pz);
    for (int i = 0; i < 3; ++i) frame();
    draw();
    ExpectRedSquares(GlTestContext::Shared().Read(), {Square(-5, -1), Square(-5, 1), Square(-5, 3)});
}


// In its own space the burst is scaled, turned and moved as a whole: the launch points 2, 4
// and 6 along x become 3, 6 and 9, then a quarter turn puts them on +y and the position moves
// them to (-5, 0), (-5, 3) and (-5, 6); each particle is half as wide again.
TEST_F(LocalParticlePictureTest, AScaledTurnedAndMovedEmitterCarriesItsWholeBurst)
{
    const Fixed32 sx = 6144, sy = 4096, sz = 4096;
    emitter->setScale(&sx, &sy, &sz);
    const AngleIndex x = 0, y = 0, z = 0x4000;
    emitter->setRotation(&x, &y, &z);
    const Fixed32 px = -5 * 4096, py = -3 * 4096, pz = 0;
    emitter->setPosition(&px, &py, &pz);
    for (int i = 0; i < 3; ++i) frame();
    draw();
    ExpectRedSquares(GlTestContext::Shared().Read(), {Square(-5, 0, 0.75), Square(-5, 3, 0.75), Square(-5, 6, 0.75)});
}

}  // namespace
